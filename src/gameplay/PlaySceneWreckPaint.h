#pragma once
// Sits on a career criminal's wreck (the smoke and flames shown at the arrest): when the wreck
// appears it runs the criminal's repaint, so the car under the smoke looks burnt out.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class PlaySceneWreckPaint : public engine::Behaviour {
 public:
  engine::Ref<engine::Behaviour> target;  // the criminal's EnemyVahicle
  std::string operation = "ChangeMaterial";

  void on_enable() override;
};
