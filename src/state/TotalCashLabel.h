#pragma once
// Goes on every label that shows the coin balance: whatever changed "TotalCash" (a purchase, an
// upgrade, a rewarded video, a daily reward, a level's pay), the label shows the balance as it is
// now by the end of that frame, so no screen has to remember to refresh it.
#include <optional>

#include "platform/core/behaviour.h"

class TotalCashLabel : public engine::Behaviour {
 public:
  void on_enable() override;
  void on_late_frame() override;

 private:
  void show(bool always);
  std::optional<int> shown_;
};
