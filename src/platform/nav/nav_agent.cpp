#include "platform/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

glm::vec3 NavAgent::position() const {
  const Transform& t = transform();
  return t.version() == turned_at_ ? at_ : t.position();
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
  if (!turned_by_us) {
    // Moved or turned by something else, or its parents moved: everything is read anew.
    at_ = t.position();
    plain_parent_ = true;
    parent_at_ = glm::vec3(0.f);
    parent_back_ = glm::quat(1.f, 0.f, 0.f, 0.f);
    if (const Object* p = object().parent()) {
      glm::quat turn;
      p->transform.world_pose(parent_at_, turn);
      parent_back_ = glm::inverse(turn);
    }
    for (const Object* p = object().parent(); p && plain_parent_; p = p->parent())
      plain_parent_ = p->transform.local_scale() == glm::vec3(1.f);
    flat_ahead_ = false;
    settled_ = false;
  }
  const glm::vec3 start = at_;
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
  // Slow down over the last stretch so it does not overshoot (before it, braking leaves its
  // speed alone: no square root needed).
  const float brake_room = 2.f * acceleration * left;
  const float brake_speed = brake_room >= speed * speed ? speed : std::sqrt(brake_room);
  current_speed_ = std::min({current_speed_ + acceleration * dt, speed, std::max(brake_speed, 0.2f)});
  const float step = std::min(current_speed_ * dt, left);
  pos += dir * step;
  if (follow_ground) probe_ground(pos, glm::vec2(dir.x, dir.z));
  velocity_ = (pos - start) / dt;
  if (plain_parent_) t.set_local_position(parent_back_ * (pos - parent_at_));
  else t.set_position(pos);
  at_ = pos;

  // Face the way it walks, turning at its own rate; walking straight on once it faces that
  // way, there is nothing to turn.
  if (!turned_by_us || !settled_ || destination_ != settled_for_) {
    const float want = glm::degrees(std::atan2(dir.x, dir.z));
    const float have = turned_by_us ? heading_ : heading_of(t.rotation());
    const float off = wrap_signed_degrees(want - have);
    const float turn = angular_speed * dt;
    const float diff = std::clamp(off, -turn, turn);
    // The last thousandth of a degree is not worth a new rotation.
    if (!turned_by_us || std::abs(diff) >= 1e-3f) {
      t.set_rotation(yaw_rotation(have + diff));
      heading_ = wrap_degrees(have + diff);
    }
    settled_ = std::abs(off) < 1e-3f;
    settled_for_ = destination_;
  }
  turned_at_ = t.version();
}

void NavAgent::probe_ground(glm::vec3& pos, glm::vec2 dir) {
  constexpr float ahead = 2.f;  // how far ahead flat ground is looked for
  const float from_y = pos.y + 1.5f;
  auto down = [&](glm::vec2 at) -> std::optional<CastHit> {
    PhysicsWorld* w = PhysicsWorld::of(engine());
    if (!w) return std::nullopt;
    return w->raycast({at.x, from_y, at.y}, {0.f, -1.f, 0.f}, 4.f, {&object(), false});
  };
  auto as_here = [&](const CastHit& h) { return h.normal.y > 0.9999f && std::abs(h.point.y - ground_y_) < 1e-4f; };
  const glm::vec2 here(pos.x, pos.z);
  // Flat ground found ahead while heading for this destination: the way there is known.
  auto look_ahead = [&] {
    const glm::vec2 there = here + dir * ahead;
    if (auto hit = down(there); hit && as_here(*hit)) {
      flat_ahead_ = true;
      flat_to_ = there;
      flat_for_ = destination_;
      ahead_failed_ = false;
      return;
    }
    ahead_failed_ = true;  // the ground changes ahead: probed as it comes, every half metre
    ahead_tried_at_ = pos;
  };

  bool now = false;
  if (flat_ahead_) {
    if (destination_ == flat_for_ && glm::dot(flat_to_ - here, dir) > 0.f) {
      pos.y = ground_y_ + base_offset;
      return;
    }
    flat_ahead_ = false;
    if (destination_ == flat_for_) {
      // At the end of that stretch, on the ground found there: the next one.
      look_ahead();
      if (flat_ahead_) {
        probe_at_ = pos;
        pos.y = ground_y_ + base_offset;
        return;
      }
    }
    now = true;
  }
  const glm::vec2 moved(pos.x - probe_at_.x, pos.z - probe_at_.z);
  if (now || !probed_ || glm::dot(moved, moved) > 0.25f) {
    if (auto hit = down(here)) {
      const bool flat_on = probed_ && as_here(*hit);
      ground_y_ = hit->point.y;
      probed_ = true;
      probe_at_ = pos;
      const glm::vec2 since(pos.x - ahead_tried_at_.x, pos.z - ahead_tried_at_.z);
      if (flat_on && (!ahead_failed_ || glm::dot(since, since) >= ahead * ahead)) look_ahead();
    }
  }
  if (probed_) pos.y = ground_y_ + base_offset;
}

}  // namespace engine
