#include "platform/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/core/angles.h"

namespace engine {

namespace {

// The world Euler y of `q` (see euler_from_quat), without the pitch and roll it would also work out.
float heading_of(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sp = std::clamp(-m[2][1], -1.f, 1.f);
  const float yaw = std::abs(sp) < 0.9999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
  return wrap_degrees(glm::degrees(yaw));
}

// quat_from_euler({0, degrees, 0}): its pitch and roll are exact identities.
glm::quat yaw_rotation(float degrees) {
  const glm::quat none(1.f, 0.f, 0.f, 0.f);
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * none * none;
}

}  // namespace

void NavAgent::set_destination(glm::vec3 target) {
  destination_ = target;
  has_destination_ = true;
}

float NavAgent::remaining_distance() const {
  if (!has_destination_) return 0.f;
  const glm::vec3 d = destination_ - transform().position();
  return std::hypot(d.x, d.z);
}

void NavAgent::on_frame() {
  const float dt = engine().delta_time();
  velocity_ = glm::vec3(0.f);
  if (!has_destination_ || is_stopped || dt <= 0.f) return;
  Transform& t = transform();
  const bool turned_by_us = t.version() == turned_at_;
  const glm::vec3 start = t.position();
  glm::vec3 pos = start;
  glm::vec3 to = destination_ - pos;
  to.y = 0.f;
  const float dist = glm::length(to);
  const float left = dist - stopping_distance;
  if (left <= 1e-4f) {
    current_speed_ = 0.f;
    return;
  }
  const glm::vec3 dir = to / dist;
  // Slow down over the last stretch so it does not overshoot.
  const float brake_speed = std::sqrt(2.f * acceleration * left);
  current_speed_ = std::min({current_speed_ + acceleration * dt, speed, std::max(brake_speed, 0.2f)});
  const float step = std::min(current_speed_ * dt, left);
  pos += dir * step;
  if (follow_ground) {
    // Pavements are flat for metres on end: probe again only after half a metre of walking.
    const glm::vec2 moved(pos.x - probe_at_.x, pos.z - probe_at_.z);
    if (!probed_ || glm::dot(moved, moved) > 0.25f) {
      if (PhysicsWorld* w = PhysicsWorld::of(engine()))
        if (auto hit = w->raycast(pos + glm::vec3(0.f, 1.5f, 0.f), {0.f, -1.f, 0.f}, 4.f, {&object(), false})) {
          ground_y_ = hit->point.y;
          probed_ = true;
          probe_at_ = pos;
        }
    }
    if (probed_) pos.y = ground_y_ + base_offset;
  }
  velocity_ = (pos - start) / dt;
  t.set_position(pos);

  // Face the way it walks, turning at its own rate.
  const float want = glm::degrees(std::atan2(dir.x, dir.z));
  const float have = turned_by_us ? heading_ : heading_of(t.rotation());
  float diff = wrap_signed_degrees(want - have);
  const float turn = angular_speed * dt;
  diff = std::clamp(diff, -turn, turn);
  // Walking straight on, the last thousandth of a degree is not worth a new rotation.
  if (!turned_by_us || std::abs(diff) >= 1e-3f) {
    t.set_rotation(yaw_rotation(have + diff));
    heading_ = wrap_degrees(have + diff);
  }
  turned_at_ = t.version();
}

}  // namespace engine
