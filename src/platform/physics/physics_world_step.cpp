// Part of PhysicsWorld (see physics_world.cpp): what each step does to the bodies.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_bridge.h"

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_parts.h"
#include "platform/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;

namespace {

// The centre of mass in the world, from the object's pose: most bodies have it at their origin,
// and the sync of every moved body each step need not turn a zero.
glm::vec3 mass_centre(const BodyRec& r, glm::vec3 p, glm::quat q) { return r.off_centre ? p + q * r.com : p; }

}  // namespace

// --- each step -------------------------------------------------------------------------------

void PhysicsWorld::Impl::sync_poses(float dt) {
  // In the order the bodies came into the world (their ids), as when every body was visited;
  // most steps they were queued in that order already.
  const auto by_id = [](const BodyRec* a, const BodyRec* b) { return a->id < b->id; };
  if (!std::is_sorted(to_read.begin(), to_read.end(), by_id)) std::sort(to_read.begin(), to_read.end(), by_id);
  for (BodyRec* r : to_read) r->pose_queued = false;
  // Reading a version below may queue its body again (a change seen while reading, or a rebuild):
  // those wait for the next step, as they would have had they changed after this pass.
  syncing.swap(to_read);
  to_read.clear();
  for (BodyRec* r : syncing) {
    const Transform& t = r->object->transform;
    if (t.version() == r->synced_version) continue;
    r->synced_version = t.version();
    glm::vec3 p;
    glm::quat q;
    t.world_pose(p, q);
    if (r->kind == Kind::character) q = glm::quat(1, 0, 0, 0);
    const std::uint64_t placements = t.placements();
    const bool placed = placements != r->placements;
    r->placements = placements;
    const bool moved = p != r->pose_pos || q != r->pose_rot;
    if (!moved) continue;
    if (r->resting) {  // caught up when it wakes
      r->pose_pos = p;
      r->pose_rot = q;
      continue;
    }
    const glm::quat was_q = r->pose_rot;
    r->pose_pos = p;
    r->pose_rot = q;
    const glm::vec3 at = mass_centre(*r, p, q);
    btRigidBody& body = *r->body;
    if (r->kind == Kind::kinematic && q == was_q) {
      // Driving straight on: its basis is the one made from that same rotation (nothing but
      // the game moves a kinematic body).
      btTransform tr = body.getWorldTransform();
      tr.setOrigin(bt(at));
      body.setWorldTransform(tr);
    } else {
      body.setWorldTransform(pose(at, q));
    }
    switch (r->kind) {
      case Kind::dynamic:
        // The game placed it: a teleport, not a push.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
        break;
      case Kind::fixed:
        body.setInterpolationWorldTransform(body.getWorldTransform());
        world.updateSingleAabb(&body);
        statics.moved(*r);
        break;
      default:
        // Kinematic: Bullet derives its velocity from the move, which is what pushes what it
        // meets. A placement by the game is no move: the body arrives standing still, however
        // near or far it went. So does the first move after resting: its object may have been
        // catching up on several frames at once.
        if (r->woke || placed) body.setInterpolationWorldTransform(body.getWorldTransform());
        r->woke = false;
        break;
    }
  }
  syncing.clear();
}

void PhysicsWorld::Impl::update_rest() {
  if (restable_bodies.empty()) return;  // a world of loose boxes pays nothing for this
  wakers.clear();
  for (const BodyRec* r : waking_bodies)
    wakers.push_back(r->kind == Kind::dynamic ? gl(r->body->getWorldTransform().getOrigin()) : r->pose_pos);
  for (BodyRec* r : restable_bodies) {
    const float reach = r->wake_distance * r->wake_distance;
    bool near = false;
    float nearest = std::numeric_limits<float>::max();
    for (const glm::vec3& p : wakers) {
      const glm::vec3 d = p - r->pose_pos;
      const float d2 = glm::dot(d, d);
      if (d2 < reach) {
        near = true;
        break;
      }
      nearest = std::min(nearest, d2);
    }
    if (near && r->resting) wake(*r);
    else if (!near && !r->resting) rest(*r);
    r->nearest_waker = near ? 0.f : nearest;
  }
}

void PhysicsWorld::Impl::rest(BodyRec& r) {
  r.resting = true;
  btRigidBody& body = *r.body;
  // Meets nothing where it waits: no pairs, no casts, no Bullet work while it sleeps.
  body.getBroadphaseHandle()->m_collisionFilterMask = 0;
  world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &dispatcher);
  body.forceActivationState(ISLAND_SLEEPING);
  // Its contacts end quietly, as for a body leaving the world; waking, it meets things anew.
  touching.erase(std::remove_if(touching.begin(), touching.end(),
                                [&](const Touch& t) {
                                  return std::uint32_t(t.key >> 32) == r.id || std::uint32_t(t.key) == r.id;
                                }),
                 touching.end());
}

void PhysicsWorld::Impl::wake(BodyRec& r) {
  r.resting = false;
  r.woke = true;
  btRigidBody& body = *r.body;
  body.setWorldTransform(pose(r.pose_pos + r.pose_rot * r.com, r.pose_rot));
  arrive_still(body);
  body.getBroadphaseHandle()->m_collisionFilterMask = mask_of(r.kind) & ~r.unmet;
  body.forceActivationState(DISABLE_DEACTIVATION);
  world.updateSingleAabb(&body);
}

void PhysicsWorld::Impl::write_back() {
  for (BodyRec* r : movers) {
    if (r->kind != Kind::dynamic) continue;
    Transform& t = r->object->transform;
    if (!r->body->isActive()) {  // asleep: stands where it is, nothing to blend
      r->step_from_pos = r->pose_pos;
      r->step_from_rot = r->pose_rot;
      r->stepped_version = t.version();
      continue;
    }
    const btTransform& tr = r->body->getWorldTransform();
    const glm::quat q = gl(tr.getRotation());
    const glm::vec3 p = gl(tr.getOrigin()) - q * r->com;
    // Where this step found it: as last written back, or where the game placed it since.
    r->step_from_pos = r->pose_pos;
    r->step_from_rot = r->pose_rot;
    // Its own pose, not a move to read back at the next step (its parts still hear of it).
    r->writing_back = true;
    t.set_position(p);
    t.set_rotation(q);
    r->writing_back = false;
    // What the Transform reads back, so only a real move by the game counts as a teleport.
    r->pose_pos = t.position();
    r->pose_rot = t.rotation();
    r->synced_version = t.version();
    r->stepped_version = r->synced_version;
  }
}

void PhysicsWorld::Impl::draw_poses(float fraction) {
  const float f = std::clamp(fraction, 0.f, 1.f);
  for (BodyRec* r : movers) {
    Transform& t = r->object->transform;
    // Moved by the game since its step (a teleport), or not a blended kind: drawn as it stands.
    const bool blend = r->kind == Kind::dynamic && r->stepped_version != 0 && t.version() == r->stepped_version &&
                       (r->step_from_pos != r->pose_pos || r->step_from_rot != r->pose_rot);
    if (blend) {
      t.set_draw_pose(glm::mix(r->step_from_pos, r->pose_pos, f), glm::slerp(r->step_from_rot, r->pose_rot, f));
      r->drawn = true;
    } else if (r->drawn) {
      t.clear_draw_pose();
      r->drawn = false;
    }
  }
}

void PhysicsWorld::Impl::report_contacts() {
  struct Event {
    int kind;  // 0 contact, 1 enter, 2 exit
    Ref<Object> a, b;
  };
  found.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btManifoldPoint* touch = nullptr;
    for (int j = 0; j < m->getNumContacts(); ++j)
      if (m->getContactPoint(j).getDistance() <= 0.01f) {
        touch = &m->getContactPoint(j);
        break;
      }
    if (!touch) continue;
    auto* ra = static_cast<BodyRec*>(m->getBody0()->getUserPointer());
    auto* rb = static_cast<BodyRec*>(m->getBody1()->getUserPointer());
    if (!ra || !rb || ra == rb) continue;
    if (ra->kind == Kind::trigger && rb->kind == Kind::trigger) continue;
    const std::uint32_t lo = std::min(ra->id, rb->id), hi = std::max(ra->id, rb->id);
    found.push_back({(std::uint64_t(lo) << 32) | hi, int(found.size()), ra, rb, touch});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
  found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
              found.end());

  // Both lists are sorted by key: walk them together. Pairs still touching keep their entry;
  // pairs no longer touching end, trigger ones with an exit, in key order.
  std::vector<Event> events;
  std::vector<Event> exits;
  next_touching.clear();
  fresh.clear();
  std::size_t old = 0;
  for (std::size_t k = 0; k < found.size(); ++k) {
    const Found& f = found[k];
    for (; old < touching.size() && touching[old].key < f.key; ++old)
      if (touching[old].trigger) exits.push_back({2, touching[old].trigger_obj, touching[old].other_obj});
    if (old < touching.size() && touching[old].key == f.key) {
      next_touching.push_back(std::move(touching[old++]));
      continue;
    }
    const bool ta = f.a->kind == Kind::trigger, tb = f.b->kind == Kind::trigger;
    Touch t{f.key, ta || tb, {}, {}};
    if (t.trigger) {
      t.trigger_obj = ta ? f.a->object : f.b->object;
      t.other_obj = ta ? f.b->object : f.a->object;
    }
    next_touching.push_back(std::move(t));
    fresh.push_back(int(k));
  }
  for (; old < touching.size(); ++old)
    if (touching[old].trigger) exits.push_back({2, touching[old].trigger_obj, touching[old].other_obj});
  touching.swap(next_touching);

  // New pairs report in manifold order, as Bullet found them.
  std::sort(fresh.begin(), fresh.end(), [&](int x, int y) { return found[x].order < found[y].order; });
  for (int k : fresh) {
    const Found& f = found[std::size_t(k)];
    const bool ta = f.a->kind == Kind::trigger, tb = f.b->kind == Kind::trigger;
    if (ta || tb) {
      events.push_back({1, ta ? f.a->object : f.b->object, ta ? f.b->object : f.a->object});
    } else {
      const btVector3 rel = f.a->prev_velocity - f.b->prev_velocity;
      const float closing = std::abs(rel.dot(f.touch->m_normalWorldOnB));
      f.a->impact_speed = f.b->impact_speed = closing;
      events.push_back({0, f.a->object, f.b->object});
    }
  }
  for (Event& x : exits) events.push_back(std::move(x));

  for (auto& e : events) {
    Object* a = e.a.get();
    Object* b = e.b.get();
    if (!a || !b || a->destroying() || b->destroying()) continue;
    if (e.kind == 0) engine->dispatch_collision(*a, *b);
    else if (e.kind == 1) engine->dispatch_trigger_enter(*a, *b);
    else engine->dispatch_trigger_exit(*a, *b);
  }
}

}  // namespace engine
