#pragma once
// The trigger the policeman walks into to get into his car, kept standing on the ground beside
// the car's door whichever way up the car lies: a car knocked onto its side or roof can still be
// entered (the hand-over puts it back on its wheels). It sits on the trigger's own object, a
// child of the car, at `offset` from the car in the car's heading.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class CarEntry : public engine::Behaviour {
 public:
  glm::vec3 offset{0.f};  // from the car's origin, in its frame as it stands upright
  float ground = 0.f;     // the height of the ground the city stands on

  void on_start() override;
  void on_late_frame() override;

 private:
  void place();
};
