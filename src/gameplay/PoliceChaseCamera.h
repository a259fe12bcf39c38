#pragma once
// The driving camera: behind and above the car in the car's own frame, looking ahead of it,
// easing after it so that turns and bumps read smoothly. It follows the player's active vehicle.
// Where the scenery stands between the car and that place the camera pulls in along the line to
// the car at once, and eases back out as the way clears; its aim point is kept out of walls too.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class PoliceChaseCamera : public engine::Behaviour {
 public:
  glm::vec3 offset{0.f, 4.f, -9.f};  // in the car's frame
  float look_ahead = 6.f;            // metres in front of the car that the camera aims at
  float follow_rate = 6.f;           // per second: how quickly it closes on its place
  float clearance = 0.35f;           // metres kept between the camera and the scenery
  float body_margin = 0.8f;          // metres kept outside the car's body box
  float min_reach = 4.f;             // pulled in nearer than this, it rises over the car

  void on_late_frame() override;

  glm::vec3 aim() const { return aim_; }  // where it looked this frame

 private:
  bool placed_ = false;
  glm::vec3 aim_{0.f};
};
