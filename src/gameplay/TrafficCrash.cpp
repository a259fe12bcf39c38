/*
 * Turns a kinematic traffic car into a dynamic wreck on a hard hit and back into a driven car when
 * it is disabled. The collision callback filters the hits, `wreck` works out both cars' new
 * velocities and stops the path follower, and `on_disable` undoes this. `wrecked_` guards both
 * ends, so one crash is handled once and an unhurt car is left alone.
 */
#include "gameplay/TrafficCrash.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "gameplay/pathFollower.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

void TrafficCrash::on_collision(engine::Object& other) {
  if (wrecked_) return;
  auto* self = object().get<engine::RigidBody>();
  auto* hitter = other.get<engine::RigidBody>();
  // Only a moving body can hit it; two kinematic cars never meet.
  if (!self || !self->kinematic() || !hitter || hitter->kinematic()) return;
  if (self->last_impact_speed() < hardHitSpeed) return;
  wreck(*self, *hitter);
}

void TrafficCrash::wreck(engine::RigidBody& self, engine::RigidBody& hitter) {
  const engine::Transform& t = object().transform;
  const glm::vec3 at = t.position(), from = hitter.object().transform.position();
  const glm::vec3 v1 = hitter.velocity_before_step(), v2 = self.velocity_before_step();

  // The blow acts along the line between the cars, level with the road.
  glm::vec3 n = at - from;
  n.y = 0.f;
  // With the cars on the same spot there is no line between them, so the relative velocity and
  // then this car's heading stand in. If all are too short, the return below comes before any
  // state changes.
  if (glm::length(n) < 1e-3f) n = v1 - v2, n.y = 0.f;
  if (glm::length(n) < 1e-3f) n = t.forward(), n.y = 0.f;
  if (glm::length(n) < 1e-3f) return;
  n = glm::normalize(n);
  const float m1 = std::max(1.f, hitter.mass), m2 = std::max(1.f, self.mass);
  // Closing speed times the reduced mass, plus the bounce. Two 1000 kg cars at 10 m/s with bounce
  // 0.1 give 1.1 * 500 * 10 = 5500, which changes each car's speed by 5.5 m/s.
  const float impulse = (1.f + bounce) * m1 * m2 / (m1 + m2) * self.last_impact_speed();

  // Where it struck: the point of this car's box nearest the other car; off its middle, it spins.
  glm::vec3 half{0.95f, 0.7f, 2.25f};
  if (const auto* box = object().get<engine::BoxCollider>()) half = box->size * 0.5f;
  glm::vec3 local = t.inverse_transform_point(from);
  local = glm::clamp(local, -half, half);
  glm::vec3 arm = t.transform_point(local) - at;
  arm.y = 0.f;
  const glm::vec3 push = n * impulse;
  // A solid box about its vertical axis: mass times the sum of the squared full sides over 12,
  // each full side being twice a half.
  const float yaw_inertia = m2 * (4.f * half.x * half.x + 4.f * half.z * half.z) / 12.f;
  // The vertical part of arm cross push; it is zero when the blow passes through the middle.
  const float spin = (arm.z * push.x - arm.x * push.z) / yaw_inertia;

  wrecked_ = true;
  // Kept before it is zeroed below, since `on_disable` puts it back.
  wake_distance_ = self.wake_distance;
  if (auto* driver = object().get<pathFollower>()) driver->set_enabled(false);
  self.wake_distance = 0.f;
  self.set_kinematic(false);
  self.set_velocity(v2 + push / m2);
  self.set_angular_velocity({0.f, spin, 0.f});
  hitter.set_velocity(v1 - push / m1);
}

void TrafficCrash::on_disable() {
  if (!wrecked_) return;
  wrecked_ = false;
  auto* self = object().get<engine::RigidBody>();
  auto* driver = object().get<pathFollower>();
  if (self) {
    self->set_kinematic(true);
    self->wake_distance = wake_distance_;
  }
  if (!driver) return;
  // Towed back to the last point it passed, facing the next, to drive on from there.
  const auto& path = driver->path;
  const int count = int(path.size());
  if (count > 0 && driver->currentPoint >= 0 && driver->currentPoint < count) {
    const engine::Object* next = path[std::size_t(driver->currentPoint)].get();
    // Adding `count` before the remainder wraps point 0 back to the end: with 5 points, (0 + 4) %
    // 5 is 4.
    const engine::Object* last = path[std::size_t((driver->currentPoint + count - 1) % count)].get();
    if (next && last) {
      object().transform.set_position(last->transform.position());
      object().transform.look_at(next->transform.position());
    }
  } else {
    engine::log_error("TrafficCrash on " + object().name + ": no path point " + std::to_string(driver->currentPoint) +
                      " to tow it to; it drives on from the wreck");
  }
  driver->set_enabled(true);
}
