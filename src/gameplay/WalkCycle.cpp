#include "gameplay/WalkCycle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

void WalkCycle::on_start() {
  last_ = object().transform.position();
  pose(0.f);
}

void WalkCycle::on_late_frame() {
  const float dt = engine().delta_time();
  if (dt <= 0.f) return;  // paused: the figure holds its pose
  const glm::vec3 at = object().transform.position();
  const glm::vec2 moved{at.x - last_.x, at.z - last_.z};
  last_ = at;
  const float distance = glm::length(moved);
  // A jump no walker could make is a placement (a scene start, a teleport), not a step.
  const float speed = distance / dt > 15.f ? 0.f : distance / dt;
  const float target = std::min(speed / full_walk, 1.f);
  amount_ += (target - amount_) * std::min(dt * 8.f, 1.f);
  if (amount_ < 0.01f && target == 0.f) {
    if (!resting_) pose(0.f);
    resting_ = true;
    amount_ = 0.f;
    return;
  }
  resting_ = false;
  // Backwards or sideways the legs swing as well; which way the figure faces does not matter.
  phase_ = std::fmod(phase_ + distance / stride, 1.f);
  pose(std::sin(phase_ * 6.2831853f) * amount_);
}

void WalkCycle::pose(float swing) {
  auto turn = [](const engine::Ref<engine::Object>& pivot, float degrees) {
    if (engine::Object* p = pivot.get()) p->transform.set_local_euler_angles({degrees, 0.f, 0.f});
  };
  // Each leg against its own arm, the two sides against each other.
  turn(left_leg, leg_swing * swing);
  turn(right_leg, -leg_swing * swing);
  turn(left_arm, -arm_swing * swing);
  turn(right_arm, arm_swing * swing);
}
