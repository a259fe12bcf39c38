/*
 * Moves the camera in physics steps and smooths what is drawn in between. Each step stores its
 * starting position before easing towards the goal, and the late frame blends from there to the
 * new position without touching the real transform.
 */
#include "gameplay/camera_follow.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

void camera_follow::on_physics_step() {
  engine::Object* tgt = target.get();
  if (!tgt) {
    if (!warned_) engine::log_error("camera_follow on " + object().name + ": no target");
    warned_ = true;
    return;
  }
  engine::Transform& t = transform();
  step_from_ = t.position();
  stepped_ = true;
  const glm::vec3 goal = tgt->transform.position();
  t.look_at(goal);  // aimed from where the camera stood before this step's move
  const glm::vec3 desired = goal + offset;
  // The share of the gap closed per step: at 0.125, 8 m becomes 7 m. Clamping prevents overshoot.
  const float k = std::clamp(smoot_speed, 0.f, 1.f);
  const glm::vec3 current = t.position();
  t.set_position(current + (desired - current) * k);
}

void camera_follow::on_late_frame() {
  engine::Object* tgt = target.get();
  engine::Transform& t = transform();
  if (!tgt || !stepped_) {
    t.clear_draw_pose();
    return;
  }
  const glm::vec3 at = glm::mix(step_from_, t.position(), engine().physics_fraction());
  const glm::vec3 dir = tgt->transform.draw_position() - at;
  if (glm::length(dir) < 1e-6f) {
    t.set_draw_pose(at, t.rotation());
    return;
  }
  // `quatLookAt` points the negative z axis along its argument, so the negated direction turns
  // positive z to the target.
  t.set_draw_pose(at, glm::quatLookAt(-glm::normalize(dir), glm::vec3(0.f, 1.f, 0.f)));
}
