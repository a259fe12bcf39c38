// Part of PhysicsWorld (see physics_world.cpp): casts, rays and sweeps.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_parts.h"
#include "platform/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;

// --- queries ---------------------------------------------------------------------------------

namespace {

// Answers what lies along a path, as the nearest hit or nothing. sphere_cast and raycast first
// build waiting components through sync_dirty, then run a Bullet query whose callback filters
// bodies with skip_object, over the whole world or, for static_only, just the scenery near the
// path. They don't read moved Transforms; that is left to sync_poses. mover_ahead needs no Bullet
// query and measures the waking bodies on the ground plane. sweep moves a convex shape for a body
// that must not hit itself.
bool is_under(const Object* o, const Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// True means the cast passes through. An object without a record is skipped, so a hit can be
// turned back into its BodyRec without a null check.
bool skip_object(const btCollisionObject* co, const CastOptions& o) {
  auto* r = static_cast<const BodyRec*>(co->getUserPointer());
  if (!r) return true;
  if (r->kind == Kind::trigger && !o.hit_triggers) return true;
  // Wins over hit_triggers: with both set, triggers are still left out.
  if (o.static_only && r->kind != Kind::fixed) return true;
  // Ignoring an object ignores everything below it too, so a cast from a vehicle can pass its
  // separately built parts.
  return o.ignore && is_under(r->object, o.ignore);
}

struct CastCallback : btCollisionWorld::ClosestConvexResultCallback {
  CastCallback(const btVector3& a, const btVector3& b, const CastOptions& o, const btVector3& dir)
      : ClosestConvexResultCallback(a, b), options(o), direction(dir) {}
  // Held by reference, so the callback must not outlive the cast's options.
  const CastOptions& options;
  btVector3 direction;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Bullet's own group and mask test comes first. It also drops resting bodies, whose mask
    // rest() sets to 0.
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    return !skip_object(static_cast<const btCollisionObject*>(proxy->m_clientObject), options);
  }
  // Returning the closest fraction unchanged refuses a hit and lets the sweep go on looking behind
  // it.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    // A sphere that starts inside a collider does not hit it (the camera behind the player).
    if (r.m_hitFraction <= 1e-5f) return m_closestHitFraction;
    // Some shapes report the normal in their own frame; it must be in world space before it is
    // compared with the direction.
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) >= 0.f) return m_closestHitFraction;  // moving away from it
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& a, const btVector3& b, const CastOptions& o)
      : ClosestRayResultCallback(a, b), options(o) {}
  const CastOptions& options;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    return !skip_object(static_cast<const btCollisionObject*>(proxy->m_clientObject), options);
  }
};

}  // namespace

std::optional<CastHit> PhysicsWorld::sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                 float max_distance, const CastOptions& options) {
  impl_->sync_dirty();
  const float len = glm::length(direction);
  // A direction with no length can't be normalised, and an empty path or sphere has nothing to
  // hit.
  if (len < 1e-6f || max_distance <= 0.f || radius <= 0.f) return std::nullopt;
  // Unit length makes max_distance a world distance, however long the caller's direction is.
  const glm::vec3 dir = direction / len;
  const btVector3 a = bt(origin), b = bt(origin + dir * max_distance);
  btSphereShape sphere(radius);
  CastCallback cb(a, b, options, bt(dir));
  const btTransform from(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b);
  if (options.static_only) {
    // As Bullet's sweep does it per collider, over only the scenery near the path.
    impl_->statics.each_near(a, b, radius, [&](BodyRec& r) {
      btRigidBody* body = r.body.get();
      // Testing a single body bypasses the broadphase filter, so needsCollision is asked by hand.
      // At fraction 0 nothing can be nearer.
      if (cb.m_closestHitFraction == 0.f || !cb.needsCollision(body->getBroadphaseHandle())) return;
      // One callback serves all the bodies: each accepted hit lowers its closest fraction, so the
      // nearest survives in whatever order they come.
      btCollisionWorld::objectQuerySingle(&sphere, from, to, body, body->getCollisionShape(), body->getWorldTransform(),
                                          cb, 0.f);
    });
  } else {
    impl_->world.convexSweepTest(&sphere, from, to, cb);
  }
  if (!cb.hasHit()) return std::nullopt;
  CastHit h;
  h.object = static_cast<BodyRec*>(cb.m_hitCollisionObject->getUserPointer())->object;
  h.point = gl(cb.m_hitPointWorld);
  h.normal = gl(cb.m_hitNormalWorld);
  // How far the sphere's centre travels, not the distance to the touching point: fraction 0.25 of
  // a 20 long cast gives 5.
  h.distance = cb.m_closestHitFraction * max_distance;
  return h;
}

// Finds how far ahead the nearest dynamic or character body is, with height ignored: one on a
// bridge above counts as well.
std::optional<float> PhysicsWorld::mover_ahead(glm::vec3 origin, glm::vec3 forward, float reach, float half_width,
                                               const Object* ignore) const {
  glm::vec2 fwd{forward.x, forward.z};
  const float len = glm::length(fwd);
  // Written as a negated test so that a NaN reach is refused too.
  if (len < 1e-6f || !(reach > 0.f)) return std::nullopt;
  fwd /= len;
  std::optional<float> nearest;
  for (const BodyRec* r : impl_->waking_bodies) {
    if (ignore && is_under(r->object, ignore)) continue;
    // Measures to the object's position, not to its shape, so half_width has to allow for the size
    // of what is met.
    const glm::vec2 d{r->pose_pos.x - origin.x, r->pose_pos.z - origin.z};
    const float along = glm::dot(d, fwd);
    // Drops what is behind, out of reach or no nearer than the best so far.
    if (along < 0.f || along > reach || (nearest && along >= *nearest)) continue;
    // With a unit forward this cross product is the sideways distance. For forward (0, 1) and an
    // offset of (1.5, 8), the body is 8 ahead and 1.5 aside, so a half_width of 1 passes it by and
    // 2 returns 8.
    if (std::abs(d.x * fwd.y - d.y * fwd.x) > half_width) continue;
    nearest = along;
  }
  return nearest;
}

// Works as sphere_cast does, but its callback has no rule against hits at the very start or on
// surfaces facing away.
std::optional<CastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                             const CastOptions& options) {
  impl_->sync_dirty();
  const float len = glm::length(direction);
  if (len < 1e-6f || max_distance <= 0.f) return std::nullopt;
  const glm::vec3 dir = direction / len;
  const btVector3 a = bt(origin), b = bt(origin + dir * max_distance);
  RayCallback cb(a, b, options);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // precise on big boxes
  if (options.static_only) {
    const btTransform from(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b);
    // A ray has no thickness, so the search for nearby scenery gets no margin.
    impl_->statics.each_near(a, b, 0.f, [&](BodyRec& r) {
      btRigidBody* body = r.body.get();
      if (cb.m_closestHitFraction == 0.f || !cb.needsCollision(body->getBroadphaseHandle())) return;
      btCollisionWorld::rayTestSingle(from, to, body, body->getCollisionShape(), body->getWorldTransform(), cb);
    });
  } else {
    impl_->world.rayTest(a, b, cb);
  }
  if (!cb.hasHit()) return std::nullopt;
  CastHit h;
  h.object = static_cast<BodyRec*>(cb.m_collisionObject->getUserPointer())->object;
  h.point = gl(cb.m_hitPointWorld);
  h.normal = gl(cb.m_hitNormalWorld);
  h.distance = cb.m_closestHitFraction * max_distance;
  return h;
}

// Reports how much of the way from one point to the other is free, as a fraction, with the normal
// of what stops it. It doesn't call sync_dirty, so it sees the bodies already built.
PhysicsWorld::Impl::Sweep PhysicsWorld::Impl::sweep(const btConvexShape& shape, glm::vec3 from, glm::vec3 to,
                                                    const btCollisionObject* self) {
  struct Cb : btCollisionWorld::ClosestConvexResultCallback {
    Cb(const btVector3& a, const btVector3& b, const btCollisionObject* s, const btVector3& d)
        : ClosestConvexResultCallback(a, b), self(s), dir(d) {}
    const btCollisionObject* self;
    btVector3 dir;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      // The moving body would otherwise hit itself at once, and triggers, which have no contact
      // response, must not block it.
      if (co == self || !co->hasContactResponse()) return false;
      return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
      const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      // Only the sign matters, so the direction needs no normalising. Unlike CastCallback, this
      // keeps hits at fraction 0, so a shape already against a wall is stopped when it moves into
      // it.
      if (n.dot(dir) >= 0.f) return m_closestHitFraction;  // sliding off a surface, not into it
      return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
    }
  };
  Sweep s;
  const glm::vec3 d = to - from;
  // Too short a move has no usable direction, and the Sweep goes back as it was made.
  if (glm::length(d) < 1e-7f) return s;
  const btVector3 a = bt(from), b = bt(to);
  Cb cb(a, b, self, bt(d));
  // Both ends have no rotation, so the shape is swept upright whatever way its object faces.
  world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), a),
                        btTransform(btQuaternion::getIdentity(), b), cb);
  if (cb.hasHit()) {
    s.hit = true;
    s.fraction = cb.m_closestHitFraction;
    s.normal = gl(cb.m_hitNormalWorld);
  }
  return s;
}

}  // namespace engine
