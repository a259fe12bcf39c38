#pragma once
// The play scene's actions bound to keys and pads (engine::Controls): pause pauses and resumes
// as the pause button does, horn sounds while held, reload puts the car back on its wheels (on
// foot too, by an overturned police car),
// repair and siren press their buttons' operations. The on-screen buttons stay the way in;
// these only press the same operations.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class PCPlayUI;

class PCKeyboardControls : public engine::Behaviour {
 public:
  engine::Ref<PCPlayUI> playUI;

  void on_frame() override;

 private:
  bool driving() const;  // the driving controls are up: the player is in his car
  bool horn_ = false;
};
