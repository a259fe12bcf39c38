#pragma once
// The in-play screen: the pause panel and its buttons, the level label, the instruction panel's
// first showing, and the siren button's two icons.
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class PCPlayUI : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> pause_panel;
  engine::Ref<engine::Object> instructional_panel;

 private:
  std::int32_t CurrentLevel = 0;

 public:
  engine::Ref<engine::ui::Text> t_level;

 private:
  std::int32_t CurrentMode = 0;

 public:
  engine::Ref<engine::Object> PCSirenOnIcon;
  engine::Ref<engine::Object> PCSirenOffIcon;

  void on_start() override;
  void publish(engine::Operations& ops) override;

  void pause();
  void resume();
  void retry();
  void menu();
  void GoToGerage();
  void PCPoliceCarSirenOff();

  std::int32_t siren_counter() const { return PCSirenCounter; }

 private:
  std::int32_t PCSirenCounter = 0;  // 0 siren on, 1 siren off
};
