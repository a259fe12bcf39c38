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
  // How near the cameras are changes slowly: measured a few times a second. Out of their sight
  // the figure costs nothing more; back in it, it strides on from where it is.
  if (--until_look_ <= 0) {
    const bool was_near = near_;
    near_ = seen(object().transform.position());
    until_look_ = 15;
    if (near_ && !was_near) last_ = object().transform.position();
  }
  if (!near_) return;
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

bool WalkCycle::seen(glm::vec3 at) const {
  if (viewers.empty()) return true;
  for (const auto& ref : viewers)
    if (const engine::Camera* c = ref.get(); c && c->active_and_enabled()) {
      const glm::vec3 d = c->transform().position() - at;
      if (glm::dot(d, d) < seen_within * seen_within) return true;
    }
  return false;
}

void WalkCycle::pose(float swing) {
  // Turns about x only: the half angle's sine and cosine are the whole quaternion.
  const float leg = glm::radians(leg_swing * swing) * 0.5f, arm = glm::radians(arm_swing * swing) * 0.5f;
  const float lc = std::cos(leg), ls = std::sin(leg), ac = std::cos(arm), as = std::sin(arm);
  auto turn = [](const engine::Ref<engine::Object>& pivot, float c, float s) {
    if (engine::Object* p = pivot.get()) p->transform.set_local_rotation(glm::quat(c, s, 0.f, 0.f));
  };
  // Each leg against its own arm, the two sides against each other.
  turn(left_leg, lc, ls);
  turn(right_leg, lc, -ls);
  turn(left_arm, ac, -as);
  turn(right_arm, ac, as);
}
