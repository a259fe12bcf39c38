#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/bullet_bridge.h"

namespace engine {

CharacterController::CharacterController() = default;

CharacterController::~CharacterController() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().forget(this);
}

void CharacterController::refresh_state() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().mark_dirty(this);
}

void CharacterController::move(glm::vec3 delta) {
  Transform& t = transform();
  PhysicsWorld* world = PhysicsWorld::of(engine());
  if (world) world->impl().sync_dirty();
  if (!world || !rec_ || !rec_->world || rec_->shapes.empty()) {
    // Nothing to collide with: move freely, never standing.
    t.translate(delta);
    grounded_ = false;
    const float dt = engine().delta_time();
    velocity_ = dt > 0.f ? delta / dt : glm::vec3(0.f);
    return;
  }
  auto& w = world->impl();
  const auto& shape = static_cast<const btConvexShape&>(*rec_->shapes.front());
  const btCollisionObject* self = rec_->body.get();
  const float skin = std::max(0.001f, skin_width);
  const float walkable = std::cos(glm::radians(slope_limit));

  const glm::vec3 start = t.position() + center;
  glm::vec3 p = start;
  // Moves p toward `target`, stopping `skin` short of whatever it meets.
  auto sweep_to = [&](glm::vec3 target, glm::vec3* normal) {
    const glm::vec3 d = target - p;
    const float len = glm::length(d);
    if (len < 1e-6f) return false;
    const glm::vec3 dir = d / len;
    const auto s = w.sweep(shape, p, target + dir * skin, self);
    if (!s.hit) {
      p = target;
      return false;
    }
    p += dir * std::max(0.f, s.fraction * (len + skin) - skin);
    if (normal) *normal = s.normal;
    return true;
  };

  const glm::vec3 horizontal(delta.x, 0.f, delta.z);
  const bool walking = glm::length(horizontal) > 1e-6f;
  bool grounded = false;

  // Up by the step height first, so a ledge lower than that is walked over.
  float lifted = 0.f;
  if (walking && step_offset > 0.f) {
    sweep_to(p + glm::vec3(0.f, step_offset, 0.f), nullptr);
    lifted = p.y - start.y;
  }
  if (delta.y > 0.f) sweep_to(p + glm::vec3(0.f, delta.y, 0.f), nullptr);

  // Across, sliding along walls and up walkable slopes.
  glm::vec3 rest = horizontal;
  for (int i = 0; i < 4 && glm::length(rest) > 1e-5f; ++i) {
    const glm::vec3 before = p;
    glm::vec3 n(0.f);
    if (!sweep_to(p + rest, &n)) break;
    rest -= p - before;
    if (n.y < walkable) {
      n.y = 0.f;
      if (glm::length(n) < 1e-4f) break;
      n = glm::normalize(n);
    }
    rest -= n * glm::dot(rest, n);
  }

  // Down: back off the step, plus the fall asked for.
  const float down = lifted + std::max(0.f, -delta.y);
  if (down > 0.f) {
    glm::vec3 n(0.f);
    if (sweep_to(p - glm::vec3(0.f, down, 0.f), &n) && n.y >= walkable) grounded = true;
  }

  t.set_position(p - center);
  grounded_ = grounded;
  const float dt = engine().delta_time();
  velocity_ = dt > 0.f ? (p - start) / dt : glm::vec3(0.f);
}

}  // namespace engine
