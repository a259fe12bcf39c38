#pragma once
// A control that acts for as long as it is held: the horn. It runs one operation of `target`
// when its button goes down and another when it comes up, also when the finger slides off the
// button before lifting or the control is hidden while held, so the horn never sounds on.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

class PlaySceneHoldButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Behaviour> target;
  std::string on_press;
  std::string on_release;

  void on_frame() override;
  void on_disable() override;

  bool held() const { return held_; }

 private:
  void let_go();
  bool held_ = false;
  engine::Ref<engine::ui::Button> button_;  // found once, not looked up every frame
};
