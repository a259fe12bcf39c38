#pragma once
// The menu's ad triggers: the three banners at scene start, and the full-screen ads on demand.
#include "platform/core/behaviour.h"

class MainMenu : public engine::Behaviour {
 public:
  void on_start() override;
  void publish(engine::Operations& ops) override;

  void ShowInter();
  void ShowOpenAd();
};
