// Part of PhysicsWorld (see physics_world.cpp): building bodies from their components.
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

// Turns Collider, RigidBody and CharacterController components into Bullet bodies, each held in a
// BodyRec. Changed components wait in the dirty queue until sync_dirty hands them to a build
// function, which clears the old record, fills it again and ends in insert. That function enters
// the body in the Bullet world and in the lists the step and query code walk; take_out undoes it.
// A collider under a RigidBody gets no body of its own but marks that owner dirty, so the owner
// gathers its shapes afresh. set_kinematic changes a live body in place instead of rebuilding it.
int group_of(Kind k) {
  switch (k) {
    case Kind::dynamic: return group_dynamic;
    case Kind::fixed: return group_static;
    case Kind::kinematic: return group_kinematic;
    case Kind::trigger: return group_trigger;
    case Kind::character: return group_character;
  }
  return group_dynamic;
}

glm::vec3 world_scale(const Object& o) {
  const glm::mat4 m = o.transform.world_matrix();
  // Column lengths give the scale without the rotation, and without its sign: an unrotated scale
  // of (2, 1, -3) comes out as (2, 1, 3).
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The collider's shape at the object's world scale; null for an unknown collider type.
std::unique_ptr<btCollisionShape> make_shape(const Collider& c, glm::vec3 s) {
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    // Bullet wants half extents, and the floor keeps a flat box from having no thickness: size (2,
    // 0, 1) at scale 1 gives (1, 0.005, 0.5).
    const glm::vec3 h = glm::max(glm::abs(b->size * s) * 0.5f, glm::vec3(0.005f));
    return std::make_unique<btBoxShape>(bt(h));
  }
  // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  if (auto* sp = dynamic_cast<const SphereCollider*>(&c))
    return std::make_unique<btSphereShape>(std::max(0.005f, sp->radius * std::max({s.x, s.y, s.z})));
  // The plane carries its own height along its normal, which is why build_collider uses it without
  // a compound to offset it.
  if (auto* pl = dynamic_cast<const PlaneCollider*>(&c))
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), pl->center.y * s.y);
  if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    // Bullet's capsule height leaves out the round ends: height 2 and radius 0.5 at scale 1 give a
    // middle of 1. When the ends alone are taller than the collider, the middle is 0 and a sphere
    // remains.
    const float r = std::max(0.005f, cap->radius * std::max(s.x, s.z));
    return std::make_unique<btCapsuleShape>(r, std::max(0.f, cap->height * s.y - 2.f * r));
  }
  return nullptr;
}

}  // namespace

// --- building --------------------------------------------------------------------------------

void PhysicsWorld::Impl::mark_dirty(Component* c) {
  // Queued once however often it changes, so one pass of sync_dirty doesn't build it twice.
  if (std::find(dirty.begin(), dirty.end(), c) == dirty.end()) dirty.push_back(c);
}

// The queue holds raw pointers, so a component that is going away must be dropped before
// sync_dirty follows it.
void PhysicsWorld::Impl::forget(Component* c) { dirty.erase(std::remove(dirty.begin(), dirty.end(), c), dirty.end()); }

// Expects the body, kind, unmet, object and pose to be filled in already, along with wake_distance
// for a RigidBody.
void PhysicsWorld::Impl::insert(BodyRec& r) {
  // A fresh id on each insertion makes a rebuilt body a new one to the contact pairs, and ids also
  // set the order in which sync_poses works.
  r.id = next_id++;
  ++r.generation;
  // Casts and contact reports get from Bullet's object back to the record through this pointer, so
  // the record must not move while its body is in the world.
  r.body->setUserPointer(&r);
  // Bullet pairs two bodies only if each one's mask accepts the other's group, so taking a bit out
  // on this side is enough to refuse the pair.
  world.addRigidBody(r.body.get(), group_of(r.kind), mask_of(r.kind) & ~r.unmet);
  if (r.kind == Kind::fixed) r.body->forceActivationState(ISLAND_SLEEPING);
  // Bullet skips a pair when both bodies are asleep, so a trigger allowed to doze off could miss a
  // sleeping body inside it.
  if (r.kind == Kind::trigger || r.kind == Kind::kinematic || r.kind == Kind::character)
    r.body->forceActivationState(DISABLE_DEACTIVATION);
  r.world = this;
  r.synced_version = 0;
  r.resting = false;
  r.woke = false;
  r.nearest_waker = 0.f;
  // Zero keeps draw_poses from blending until write_back has recorded a step.
  r.stepped_version = 0;
  list_for_rest(r);
  live.push_back(&r);
  // Casts with static_only search statics, while write_back and draw_poses walk movers.
  if (r.kind != Kind::fixed) movers.push_back(&r);
  else statics.add(r);
  r.object->transform.watch(r);
  queue_pose(r);
}

static bool wakes_others(const BodyRec& r) { return r.kind == Kind::dynamic || r.kind == Kind::character; }

// Both tests read the record's present kind, and restable its wake_distance too, so set those
// first.
void PhysicsWorld::Impl::list_for_rest(BodyRec& r) {
  if (restable(r)) restable_bodies.push_back(&r);
  if (wakes_others(r)) waking_bodies.push_back(&r);
}

// Must run before kind or wake_distance changes: the same tests choose the lists, and a changed
// answer would leave a stale pointer in one of them.
void PhysicsWorld::Impl::unlist_for_rest(BodyRec& r) {
  if (restable(r))
    restable_bodies.erase(std::remove(restable_bodies.begin(), restable_bodies.end(), &r), restable_bodies.end());
  if (wakes_others(r))
    waking_bodies.erase(std::remove(waking_bodies.begin(), waking_bodies.end(), &r), waking_bodies.end());
}

void PhysicsWorld::Impl::take_out(BodyRec& r) {
  // Does nothing for a body that isn't in this world, so a second call is harmless.
  if (r.world != this) return;
  world.removeRigidBody(r.body.get());
  r.world = nullptr;
  unlist_for_rest(r);
  live.erase(std::remove(live.begin(), live.end(), &r), live.end());
  movers.erase(std::remove(movers.begin(), movers.end(), &r), movers.end());
  statics.remove(r);
  r.object->transform.unwatch(r);
  // Otherwise the object would go on being drawn at its last blended pose.
  if (r.drawn) r.object->transform.clear_draw_pose();
  r.drawn = false;
  r.stepped_version = 0;
  if (r.pose_queued) to_read.erase(std::remove(to_read.begin(), to_read.end(), &r), to_read.end());
  r.pose_queued = false;
  // Pairs with a body that left end quietly; coming back is a fresh contact.
  touching.erase(std::remove_if(touching.begin(), touching.end(),
                                [&](const Touch& t) {
                                  // The key packs the lower id in the high half and the higher id
                                  // in the low half. For bodies 3 and 7 it is 3 << 32 | 7, so
                                  // either id has to be looked for in both halves.
                                  return std::uint32_t(t.key >> 32) == r.id || std::uint32_t(t.key) == r.id;
                                }),
                 touching.end());
}

// Starts at the object itself and climbs, so the nearest RigidBody wins.
RigidBody* PhysicsWorld::Impl::owning_body(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* b = p->get<RigidBody>()) return b;
  return nullptr;
}

void PhysicsWorld::Impl::sync_dirty() {
  // Rebuilding one may dirty another (a collider joins its body); loop until settled.
  for (int guard = 0; !dirty.empty() && guard < 8; ++guard) {
    // The queue is emptied before the walk because builds push into it. A changed collider marks
    // its RigidBody in the first pass, and the second pass builds that body; whatever is left
    // after eight passes waits for the next call.
    std::vector<Component*> now = std::exchange(dirty, {});
    for (Component* c : now) {
      if (auto* col = dynamic_cast<Collider*>(c)) build_collider(*col);
      else if (auto* rb = dynamic_cast<RigidBody*>(c)) build_rigid(*rb);
      else if (auto* cc = dynamic_cast<CharacterController*>(c)) build_character(*cc);
    }
  }
}

void PhysicsWorld::Impl::build_collider(Collider& c) {
  auto& rec = PhysicsWorld_Access::rec(c);
  if (rec) rec->clear();
  // Triggers don't join a RigidBody; they get a body of their own even when they sit under one.
  RigidBody* owner = c.is_trigger ? nullptr : owning_body(c.object());
  if (owner) {
    // Comes before the enabled check below, since a collider that was just switched off must also
    // make its owner drop the shape.
    mark_dirty(owner);
    return;
  }
  if (!c.active_and_enabled()) return;
  if (!rec) rec = std::make_unique<BodyRec>();
  BodyRec& r = *rec;
  r.kind = c.is_trigger ? Kind::trigger : Kind::fixed;
  r.unmet = 0;
  r.owner = &c;
  r.object = &c.object();
  const Object& o = c.object();
  const glm::vec3 s = world_scale(o);
  auto shape = make_shape(c, s);
  if (!shape) {
    log_error("physics: " + o.name + " has a collider of no known shape");
    return;
  }
  r.com = glm::vec3(0.f);
  r.off_centre = false;
  btCollisionShape* body_shape = shape.get();
  if (!dynamic_cast<const PlaneCollider*>(&c)) {
    // A body's shape sits at the body's origin, so a one-child compound is what moves it out to
    // the collider's centre.
    r.compound = std::make_unique<btCompoundShape>(false, 1);
    r.compound->addChildShape(pose(c.center * s, glm::quat(1, 0, 0, 0)), shape.get());
    body_shape = r.compound.get();
  }
  // Bullet keeps only raw pointers to shapes; the record owns them and must outlive their use.
  // Moving the unique_ptr leaves the shape's address as it was.
  r.shapes.push_back(std::move(shape));
  r.pose_pos = o.transform.position();
  r.pose_rot = o.transform.rotation();
  // Remembered so that sync_poses doesn't take a placement made before the build for a new one.
  r.placements = o.transform.placements();
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, body_shape, btVector3(0, 0, 0));
  info.m_friction = c.friction;
  info.m_restitution = c.restitution;
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setWorldTransform(pose(r.pose_pos, r.pose_rot));
  arrive_still(*r.body);
  // No contact response lets a trigger report what overlaps it without pushing it, and the
  // kinematic flag lets it follow a moving object.
  if (r.kind == Kind::trigger)
    r.body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  else r.body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  insert(r);
}

void PhysicsWorld::Impl::build_rigid(RigidBody& b) {
  auto& rec = PhysicsWorld_Access::rec(b);
  if (rec) rec->clear();
  if (!b.active_and_enabled()) return;
  if (!rec) rec = std::make_unique<BodyRec>();
  BodyRec& r = *rec;
  r.kind = b.kinematic() ? Kind::kinematic : Kind::dynamic;
  // These bits are taken out of the mask wherever it is set: in insert, wake and set_kinematic.
  r.unmet = b.seen_by_triggers ? 0 : group_trigger;
  r.wake_distance = std::max(0.f, b.wake_distance);
  r.owner = &b;
  r.object = &b.object();
  const Object& o = b.object();
  const glm::vec3 pos = o.transform.position();
  const glm::quat rot = o.transform.rotation();
  r.com = b.center_of_mass;
  r.off_centre = r.com != glm::vec3(0.f);
  // Bullet puts a body's origin at its centre of mass. With the object at y 1, unrotated, and a
  // centre of mass of y -0.5, the body sits at y 0.5 and a collider centred on the object gets
  // local y +0.5. write_back takes the offset off again.
  const glm::vec3 origin = pos + rot * b.center_of_mass;
  const glm::quat inv = glm::inverse(rot);

  r.compound = std::make_unique<btCompoundShape>(true, 4);
  // Colliders of this object and of children that have no body of their own.
  std::vector<const Object*> stack{&o};
  while (!stack.empty()) {
    const Object* x = stack.back();
    stack.pop_back();
    // Its children aren't pushed either, so an inactive object leaves out its whole subtree.
    if (!x->active()) continue;
    const glm::vec3 s = world_scale(*x);
    const glm::vec3 xp = x->transform.position();
    const glm::quat xr = x->transform.rotation();
    for (auto& comp : x->components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || c->is_trigger || !c->enabled() || dynamic_cast<PlaneCollider*>(c)) continue;
      auto shape = make_shape(*c, s);
      if (!shape) continue;
      // The collider's centre is taken to world space, then measured from the body's origin and
      // turned into the body's frame.
      const glm::vec3 local = inv * (xp + xr * (c->center * s) - origin);
      r.compound->addChildShape(pose(local, inv * xr), shape.get());
      r.shapes.push_back(std::move(shape));
    }
    // A child with its own RigidBody ends the descent here, matching owning_body, which gives its
    // colliders to that nearer body.
    for (const Object* child : x->children())
      if (!child->get<RigidBody>()) stack.push_back(child);
  }
  if (r.shapes.empty()) {
    // A body with no collider still moves; give it a small sphere so Bullet has a shape.
    auto s = std::make_unique<btSphereShape>(0.05f);
    r.compound->addChildShape(btTransform::getIdentity(), s.get());
    r.shapes.push_back(std::move(s));
  }
  // Bullet reads zero mass as immovable, so a dynamic body is kept just above it.
  const float mass = b.kinematic() ? 0.f : std::max(0.001f, b.mass);
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic()) r.compound->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.compound.get(), inertia);
  info.m_friction = b.friction;
  info.m_restitution = b.restitution;
  info.m_linearDamping = b.linear_damping;
  info.m_angularDamping = b.angular_damping;
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setWorldTransform(pose(origin, rot));
  arrive_still(*r.body);
  if (b.kinematic()) r.body->setCollisionFlags(r.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  // The object's own position, not the shifted origin, because sync_poses compares it with the
  // Transform.
  r.pose_pos = pos;
  r.pose_rot = rot;
  r.placements = o.transform.placements();
  insert(r);
}

void PhysicsWorld::Impl::build_character(CharacterController& c) {
  auto& rec = PhysicsWorld_Access::rec(c);
  if (rec) rec->clear();
  if (!c.active_and_enabled()) return;
  if (!rec) rec = std::make_unique<BodyRec>();
  BodyRec& r = *rec;
  r.kind = Kind::character;
  r.unmet = 0;
  r.owner = &c;
  r.object = &c.object();
  const Object& o = c.object();
  // Radius and height are used as given, without the world scale that colliders get. Height 1.8
  // and radius 0.3 leave a middle of 1.2 between the round ends.
  auto cap = std::make_unique<btCapsuleShape>(c.radius, std::max(0.f, c.height - 2.f * c.radius));
  r.compound = std::make_unique<btCompoundShape>(false, 1);
  r.compound->addChildShape(pose(c.center, glm::quat(1, 0, 0, 0)), cap.get());
  r.shapes.push_back(std::move(cap));
  r.pose_pos = o.transform.position();
  // Characters stay upright: the object's rotation is ignored here and again in sync_poses.
  r.pose_rot = glm::quat(1, 0, 0, 0);
  r.placements = o.transform.placements();
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, r.compound.get(), btVector3(0, 0, 0));
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
  r.body->setWorldTransform(pose(r.pose_pos, r.pose_rot));
  arrive_still(*r.body);
  insert(r);
}

// Keeps the body, its shapes and its id, so pairs that go on touching don't report as new
// contacts.
void PhysicsWorld::Impl::set_kinematic(RigidBody& b, bool on) {
  auto& rec = PhysicsWorld_Access::rec(b);
  // With no body in the world there is nothing to switch; build_rigid reads the kind when it next
  // builds.
  if (!rec || rec->world != this) return;
  BodyRec& r = *rec;
  // Bullet sorts bodies and fixes their filters as they are added, so the body leaves before its
  // flags and mass change and comes back after.
  world.removeRigidBody(r.body.get());
  // Has to come before the new kind and wake_distance are written, or the body would be looked for
  // in the wrong list.
  unlist_for_rest(r);
  r.kind = on ? Kind::kinematic : Kind::dynamic;
  r.resting = false;
  r.woke = false;
  r.nearest_waker = 0.f;
  r.wake_distance = std::max(0.f, b.wake_distance);
  r.stepped_version = 0;  // starts afresh: no blend from a pose of the other kind
  list_for_rest(r);
  btRigidBody& body = *r.body;
  // Old speed would otherwise carry over into the new kind.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.clearForces();
  if (on) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0.f, btVector3(0, 0, 0));
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    const float mass = std::max(0.001f, b.mass);
    btVector3 inertia(0, 0, 0);
    r.compound->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  // Keep the pose the object has now.
  r.pose_pos = b.object().transform.position();
  r.pose_rot = b.object().transform.rotation();
  r.placements = b.object().transform.placements();
  body.setWorldTransform(pose(r.pose_pos + r.pose_rot * r.com, r.pose_rot));
  // Without this Bullet would read the jump to the new pose as speed.
  body.setInterpolationWorldTransform(body.getWorldTransform());
  world.addRigidBody(&body, group_of(r.kind), mask_of(r.kind) & ~r.unmet);
  // Forced because a plain state change can't leave DISABLE_DEACTIVATION, which a body turning
  // dynamic must do to be able to sleep again.
  body.forceActivationState(on ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.activate(true);
  r.synced_version = 0;
  queue_pose(r);
  ++r.generation;
}

}  // namespace engine
