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
  const float r = radius;
  const float foot = std::max(0.f, height - 2.f * r) * 0.5f;  // capsule centre to foot sphere centre
  const float start_sole = start.y - foot - r;
  // A corner the round foot rests on counts as a step no higher than this above where it started;
  // a walkable contact on the foot's side can be that much above its sole anyway.
  const float step_reach = std::max(0.f, step_offset) + r * (1.f - walkable);

  // Whether a contact met on the way down holds the capsule up. The normal at an edge is the
  // foot's own curve, steep even on a kerb; the surface just past the edge, under a short ray,
  // tells a kerb top from a bank.
  auto supports = [&](glm::vec3 n) {
    if (n.y >= walkable) return true;
    if (n.y <= 1e-4f) return false;
    const glm::vec3 contact = p - glm::vec3(0.f, foot, 0.f) - n * r;
    if (contact.y - start_sole > step_reach) return false;
    glm::vec3 out(-n.x, 0.f, -n.z);
    if (glm::length(out) < 1e-5f) return false;
    out = glm::normalize(out);
    constexpr float inset = 0.01f, rise = 0.1f;
    CastOptions o;
    o.ignore = &object();
    const auto hit = world->raycast(contact + out * inset + glm::vec3(0.f, rise, 0.f), {0.f, -1.f, 0.f}, 2.f * rise, o);
    return hit && hit->normal.y >= walkable;
  };

  // One try at the move, lifted by `lift` first; true when it ends on ground that holds it.
  auto attempt = [&](float lift) {
    p = start;
    // Up by the step height first, so a ledge lower than that is walked over.
    float lifted = 0.f;
    if (lift > 0.f) {
      sweep_to(p + glm::vec3(0.f, lift, 0.f), nullptr);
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

    // Down: back off the step, plus the fall asked for, sliding off anything too steep to stand on.
    rest = glm::vec3(0.f, -(lifted + std::max(0.f, -delta.y)), 0.f);
    for (int i = 0; i < 4 && rest.y < -1e-5f; ++i) {
      const glm::vec3 before = p;
      glm::vec3 n(0.f);
      if (!sweep_to(p + rest, &n)) break;
      rest -= p - before;
      if (supports(n)) return true;
      rest -= n * glm::dot(rest, n);
    }
    return false;
  };

  bool grounded = attempt(walking ? step_offset : 0.f);
  // A step is kept only where it ends standing; one left hanging on an edge or a bank would be
  // lifted again next frame and climb anything a little at a time.
  if (!grounded && walking && step_offset > 0.f && p.y > start.y + std::max(0.f, delta.y) + 1e-3f)
    grounded = attempt(0.f);

  t.set_position(p - center);
  grounded_ = grounded;
  const float dt = engine().delta_time();
  velocity_ = dt > 0.f ? (p - start) / dt : glm::vec3(0.f);
}

}  // namespace engine
