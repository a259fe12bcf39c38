#pragma once
// Picks where the arrest camera films the caught car from, each time that camera comes on: the
// first of a few spots round the car (its own side first) with a clear view of the car and room
// for the lens, so the shot is never taken from inside a wall or an awning. It sets the
// camera_follow's offset and puts the camera there at once, so it never eases through a wall.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class ArrestCameraSpot : public engine::Behaviour {
 public:
  float clearance = 0.5f;  // metres of room kept round the lens

  void on_enable() override;
  void on_late_frame() override;  // the lens's aim point: the car

  // The spots tried, in world axes from the car, given the offset the scene set.
  static std::vector<glm::vec3> candidates(glm::vec3 preferred);

 private:
  bool have_preferred_ = false;
  glm::vec3 preferred_{0.f};
};
