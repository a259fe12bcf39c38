#pragma once
// The desktop's keys for the play scene: Esc pauses and resumes as the pause button does,
// H sounds the horn while held, R puts the car back on its wheels. The on-screen buttons stay
// the way in; these only press the same operations.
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
