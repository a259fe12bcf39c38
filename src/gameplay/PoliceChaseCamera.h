#pragma once
// The driving camera: behind and above the car in the car's own frame, looking ahead of it,
// easing after it so that turns and bumps read smoothly. It follows the player's active vehicle.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class PoliceChaseCamera : public engine::Behaviour {
 public:
  glm::vec3 offset{0.f, 4.f, -9.f};  // in the car's frame
  float look_ahead = 6.f;            // metres in front of the car that the camera aims at
  float follow_rate = 6.f;           // per second: how quickly it closes on its place

  void on_late_frame() override;

 private:
  bool placed_ = false;
};
