#pragma once
// The splash scene's controller: the main menu follows five seconds after the start.
#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"

class SplashManager : public engine::Behaviour {
 public:
  void on_start() override;

 private:
  engine::Sequence LoadNextScene();
};
