#pragma once
// Keeps a camera's view as wide as at 16:9 on narrower screens (4:3): a fixed vertical view would
// show the stage's car larger than the menu laid over it, under the garage's arrows.
#include "platform/core/behaviour.h"

class ScreenWidthLens : public engine::Behaviour {
 public:
  static constexpr float reference_aspect = 16.f / 9.f;
  float field_of_view = 60.f;  // vertical, at 16:9 and on wider screens

  void on_late_frame() override;
  // The vertical view, in degrees, that shows at `aspect` what `fov` shows across 16:9.
  static float vertical_for(float fov, float aspect);
};
