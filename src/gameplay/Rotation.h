#pragma once
// Spins a prop (gift boxes, signs) by whole degrees every frame about its own axes. The step is
// per frame on purpose: the props keep turning while the game is paused.
#include <cstdint>

#include "platform/core/behaviour.h"

class Rotation : public engine::Behaviour {
 public:
  std::int32_t xAngle = 0;
  std::int32_t yAngle = 0;
  std::int32_t zAngle = 0;

  void on_frame() override;
};
