#pragma once
// A camera that trails its target at a fixed offset in world axes, eased once per physics step,
// always aimed at the target (the arrest cameras). Frames between steps draw it blended between
// its last two steps, aimed at the target as drawn.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class camera_follow : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> target;
  float smoot_speed = 0.125f;
  glm::vec3 offset{0.f};

  void on_physics_step() override;
  void on_late_frame() override;

 private:
  bool warned_ = false;
  bool stepped_ = false;
  glm::vec3 step_from_{0.f};  // where the last step found it
};
