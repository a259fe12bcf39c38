#include "gameplay/TrafficYield.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "gameplay/pathFollower.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace {
// What moves by itself is a car or a walker; a car's half length covers both.
constexpr float other_half_length = 2.5f;
}  // namespace

void TrafficYield::on_start() {
  follower_ = object().get<pathFollower>();
  body_ = object().get<engine::RigidBody>();
  world_ = engine::PhysicsWorld::of(engine());
  if (const engine::Object* l = leader.get()) leader_yield_ = l->get<TrafficYield>();
  if (pathFollower* f = follower_.get()) {
    cruise_ = speed_ = wanted_ = f->speed;
    f->ride(*this);
  }
  // The cars of a loop look on different frames, the same ones on every run.
  const glm::vec3 at = transform().position();
  look_in_ = int(std::abs(std::floor(at.x + at.z))) % look_every;
}

float TrafficYield::room_ahead(float look) const {
  const engine::Transform& t = transform();
  const glm::vec3 at = t.position();
  glm::vec3 fwd = t.forward();
  fwd.y = 0.f;
  if (glm::length(fwd) < 1e-4f) return look;
  fwd = glm::normalize(fwd);
  float room = look;
  // The car ahead on the loop, while it is slower: at the same speed it only keeps its distance.
  if (const engine::Object* l = leader.get(); l && l->active()) {
    const TrafficYield* y = leader_yield_.get();
    if (!y || y->speed() < speed_ || y->waiting()) {
      const glm::vec3 d = l->transform.position() - at;
      const float along = glm::dot(glm::vec3(d.x, 0.f, d.z), fwd);
      const float off = std::abs(d.x * fwd.z - d.z * fwd.x);
      if (along > 0.f && off < half_width) room = std::min(room, along - 2.f * half_length);
    }
  }
  if (world_)
    if (auto ahead = world_->mover_ahead(at, fwd, look + half_length + other_half_length, half_width, &object()))
      room = std::min(room, *ahead - half_length - other_half_length);
  return room;
}

void TrafficYield::after_follower_frame(pathFollower& follower) {
  pathFollower* f = &follower;
  if (!f->enabled()) return;  // a wreck, or no path to drive
  const engine::RigidBody* body = body_.get();
  // A resting body has nobody within its wake distance: nothing to wait for.
  if (body && body->rest_clearance() > 0.f) {
    wanted_ = cruise_;
    look_in_ = 0;
  } else if (--look_in_ <= 0) {
    look_in_ = look_every;
    const float stopping = cruise_ * cruise_ / (2.f * braking);
    const float room = room_ahead(gap + stopping + 2.f);
    // As fast as it can still stop short of the gap.
    wanted_ = std::min(cruise_, std::sqrt(2.f * braking * std::max(0.f, room - gap)));
  }
  if (wanted_ == speed_) return;  // cruising, as nearly always
  const float dt = engine().delta_time();
  if (wanted_ < speed_) speed_ = std::max(wanted_, speed_ - 2.f * braking * dt);
  else speed_ = std::min(wanted_, speed_ + pulling * dt);
  f->speed = speed_;
}
