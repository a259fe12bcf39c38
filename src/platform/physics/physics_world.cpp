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
#include "platform/physics/rigid_body.h"

namespace engine {

using namespace physics_detail;

namespace {

// An engine's world, once installed: a service of the engine, so it outlives every object.
struct WorldSlot {
  std::unique_ptr<PhysicsWorld> world;
};

int mask_of(Kind k) {
  switch (k) {
    case Kind::dynamic: return -1;
    case Kind::fixed: return group_dynamic;
    case Kind::kinematic: return group_dynamic | group_trigger;
    case Kind::trigger: return group_dynamic | group_kinematic | group_character;
    case Kind::character: return group_dynamic | group_trigger;
  }
  return -1;
}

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
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The collider's shape at the object's world scale; null for an unknown collider type.
std::unique_ptr<btCollisionShape> make_shape(const Collider& c, glm::vec3 s) {
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    const glm::vec3 h = glm::max(glm::abs(b->size * s) * 0.5f, glm::vec3(0.005f));
    return std::make_unique<btBoxShape>(bt(h));
  }
  if (auto* sp = dynamic_cast<const SphereCollider*>(&c))
    return std::make_unique<btSphereShape>(std::max(0.005f, sp->radius * std::max({s.x, s.y, s.z})));
  if (auto* pl = dynamic_cast<const PlaneCollider*>(&c))
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), pl->center.y * s.y);
  if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    const float r = std::max(0.005f, cap->radius * std::max(s.x, s.z));
    return std::make_unique<btCapsuleShape>(r, std::max(0.f, cap->height * s.y - 2.f * r));
  }
  return nullptr;
}

btTransform pose(glm::vec3 p, glm::quat q) { return btTransform(bt(q), bt(p)); }

// A body is built at the origin and then put in its place: Bullet would take that for motion
// (a kinematic body's first step at thousands of km/h, hurling what it touches).
void arrive_still(btRigidBody& b) { b.setInterpolationWorldTransform(b.getWorldTransform()); }

// The centre of mass in the world, from the object's pose: most bodies have it at their origin,
// and the sync of every moved body each step need not turn a zero.
glm::vec3 mass_centre(const BodyRec& r, glm::vec3 p, glm::quat q) {
  return r.off_centre ? p + q * r.com : p;
}

bool restable(const BodyRec& r) { return r.kind == Kind::kinematic && r.wake_distance > 0.f; }

bool is_under(const Object* o, const Object* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

}  // namespace

// --- records ---------------------------------------------------------------------------------

BodyRec::~BodyRec() { clear(); }

void BodyRec::transform_moved() {
  if (world && !writing_back) world->queue_pose(*this);
}

void PhysicsWorld::Impl::queue_pose(BodyRec& r) {
  if (r.pose_queued) return;
  r.pose_queued = true;
  to_read.push_back(&r);
}

void BodyRec::clear() {
  if (world) world->take_out(*this);
  body.reset();
  compound.reset();
  shapes.clear();
}

std::unique_ptr<BodyRec>& PhysicsWorld_Access::rec(Collider& c) { return c.own_; }
std::unique_ptr<BodyRec>& PhysicsWorld_Access::rec(RigidBody& b) { return b.rec_; }
std::unique_ptr<BodyRec>& PhysicsWorld_Access::rec(CharacterController& c) { return c.rec_; }
void PhysicsWorld_Access::set_velocity(CharacterController& c, glm::vec3 v) { c.velocity_ = v; }

// --- the world -------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& e) : engine(&e) {
  world.setGravity(btVector3(0, -9.81f, 0));
  // Static bodies only move when the game moves them; their boxes are refreshed then.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (BodyRec* r : live) {
    world.removeRigidBody(r->body.get());
    r->object->transform.unwatch(*r);
    r->world = nullptr;
    r->pose_queued = false;
  }
  live.clear();
  movers.clear();
  to_read.clear();
  restable_bodies.clear();
  waking_bodies.clear();
}

PhysicsWorld::PhysicsWorld(Engine& e) : impl_(std::make_unique<Impl>(e)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::install(Engine& e) {
  if (PhysicsWorld* w = of(e)) return *w;
  WorldSlot& slot = e.services().get<WorldSlot>();
  slot.world.reset(new PhysicsWorld(e));
  PhysicsWorld* w = slot.world.get();
  e.add_hook(Engine::Hook::physics, [w](float dt) { w->step(dt); });
  e.add_hook(Engine::Hook::drawn_poses, [w](float fraction) { w->blend_drawn_poses(fraction); });
  return *w;
}

PhysicsWorld* PhysicsWorld::of(const Engine& e) {
  const WorldSlot* slot = e.services().find<WorldSlot>();
  return slot ? slot->world.get() : nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
  Engine* e = Engine::current_or_null();
  return e ? of(*e) : nullptr;
}

glm::vec3 PhysicsWorld::gravity() const { return gl(impl_->world.getGravity()); }
void PhysicsWorld::set_gravity(glm::vec3 g) { impl_->world.setGravity(bt(g)); }
std::size_t PhysicsWorld::body_count() const { return impl_->live.size(); }

StepWork PhysicsWorld::work() const {
  const Impl& w = *impl_;
  StepWork s;
  s.bodies = w.live.size();
  for (const BodyRec* r : w.movers) s.awake += r->body->isActive() ? 1 : 0;
  s.touching = w.touching.size();
  return s;
}

int PhysicsWorld::add_pre_step(PreStep fn) {
  const int id = impl_->next_pre_step++;
  impl_->pre_steps.push_back({id, false, std::move(fn)});
  return id;
}

void PhysicsWorld::remove_pre_step(int id) {
  Impl& w = *impl_;
  auto& p = w.pre_steps;
  const auto it = std::lower_bound(p.begin(), p.end(), id, [](const Impl::PreStepEntry& e, int x) { return e.id < x; });
  if (it == p.end() || it->id != id || it->removed) return;
  it->removed = true;
  ++w.pre_steps_removed;
  // Swept at once when no pass is walking the list, unless many go at once (a district of cars
  // switched off): then once they outnumber the rest, so removing n handlers stays linear.
  if (w.pre_step_passes == 0 && w.pre_steps_removed * 2 > p.size()) w.sweep_pre_steps();
}

void PhysicsWorld::Impl::sweep_pre_steps() {
  if (pre_steps_removed == 0) return;
  pre_steps.erase(std::remove_if(pre_steps.begin(), pre_steps.end(), [](const PreStepEntry& e) { return e.removed; }),
                  pre_steps.end());
  pre_steps_removed = 0;
}

void PhysicsWorld::Impl::run_pre_steps(float dt) {
  // Handlers may add or remove handlers: those removed before their turn do not run, those
  // added run from the next step. Nothing leaves the list during the pass, so indices hold.
  const int added_before = next_pre_step;
  ++pre_step_passes;
  for (std::size_t i = 0; i < pre_steps.size() && pre_steps[i].id < added_before; ++i) {
    if (pre_steps[i].removed) continue;
    // A copy: the list may grow (and move) while the handler runs.
    PreStep fn = pre_steps[i].fn;
    fn(dt);
  }
  if (--pre_step_passes == 0) sweep_pre_steps();
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  w.last_dt = dt;
  w.sync_dirty();
  w.sync_poses(dt);
  w.update_rest();
  w.run_pre_steps(dt);
  for (BodyRec* r : w.movers) r->prev_velocity = r->body->getLinearVelocity();
  if (w.recording || w.timing) {
    if (w.recording) w.record_state();
    const auto t0 = std::chrono::steady_clock::now();
    w.world.stepSimulation(dt, 0);
    w.bullet_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } else {
    w.world.stepSimulation(dt, 0);
  }
  w.write_back();
  w.report_contacts();
}

void PhysicsWorld::step_bare(float dt) { impl_->world.stepSimulation(dt, 0); }
void PhysicsWorld::blend_drawn_poses(float fraction) { impl_->draw_poses(fraction); }
void PhysicsWorld::record_steps(bool on, std::size_t steps) {
  Impl& w = *impl_;
  w.recording = on;
  if (!on) return;
  // Room for them all, written once now, so that recording costs the timed steps next to nothing.
  const std::size_t more = steps * w.movers.size();
  w.recorded.reserve(w.recorded.size() + more);
  w.recorded_from.reserve(w.recorded_from.size() + steps);
  const std::size_t had = w.recorded.size();
  w.recorded.resize(had + more);
  w.recorded.resize(had);
}
void PhysicsWorld::time_steps(bool on) { impl_->timing = on; }
void PhysicsWorld::drop_recorded() {
  impl_->recorded.clear();
  impl_->recorded_from.clear();
}
double PhysicsWorld::recorded_bullet_seconds() const { return impl_->bullet_seconds; }
std::size_t PhysicsWorld::recorded_steps() const { return impl_->recorded_from.size(); }

void PhysicsWorld::Impl::record_state() {
  recorded_from.push_back(recorded.size());
  for (BodyRec* r : movers) {
    const btRigidBody& b = *r->body;
    recorded.push_back({r, r->id, b.getWorldTransform(), b.getInterpolationWorldTransform(), b.getLinearVelocity(),
                        b.getAngularVelocity(), b.getActivationState()});
  }
}

void PhysicsWorld::replay(std::size_t step) {
  Impl& w = *impl_;
  if (step >= w.recorded_from.size()) return;
  const std::size_t end = step + 1 < w.recorded_from.size() ? w.recorded_from[step + 1] : w.recorded.size();
  for (std::size_t i = w.recorded_from[step]; i < end; ++i) {
    const Impl::BodyState& s = w.recorded[i];
    if (std::find(w.movers.begin(), w.movers.end(), s.rec) == w.movers.end() || s.rec->id != s.id) continue;
    btRigidBody& b = *s.rec->body;
    b.setWorldTransform(s.pose);
    b.setInterpolationWorldTransform(s.interpolated);
    b.setLinearVelocity(s.linear);
    b.setAngularVelocity(s.angular);
    b.forceActivationState(s.activation);
  }
}

// --- building --------------------------------------------------------------------------------

void PhysicsWorld::Impl::mark_dirty(Component* c) {
  if (std::find(dirty.begin(), dirty.end(), c) == dirty.end()) dirty.push_back(c);
}

void PhysicsWorld::Impl::forget(Component* c) { dirty.erase(std::remove(dirty.begin(), dirty.end(), c), dirty.end()); }

void PhysicsWorld::Impl::insert(BodyRec& r) {
  r.id = next_id++;
  ++r.generation;
  r.body->setUserPointer(&r);
  world.addRigidBody(r.body.get(), group_of(r.kind), mask_of(r.kind) & ~r.unmet);
  if (r.kind == Kind::fixed) r.body->forceActivationState(ISLAND_SLEEPING);
  if (r.kind == Kind::trigger || r.kind == Kind::kinematic || r.kind == Kind::character)
    r.body->forceActivationState(DISABLE_DEACTIVATION);
  r.world = this;
  r.synced_version = 0;
  r.resting = false;
  r.woke = false;
  r.nearest_waker = 0.f;
  r.stepped_version = 0;
  list_for_rest(r);
  live.push_back(&r);
  if (r.kind != Kind::fixed) movers.push_back(&r);
  else statics.add(r);
  r.object->transform.watch(r);
  queue_pose(r);
}

static bool wakes_others(const BodyRec& r) { return r.kind == Kind::dynamic || r.kind == Kind::character; }

void PhysicsWorld::Impl::list_for_rest(BodyRec& r) {
  if (restable(r)) restable_bodies.push_back(&r);
  if (wakes_others(r)) waking_bodies.push_back(&r);
}

void PhysicsWorld::Impl::unlist_for_rest(BodyRec& r) {
  if (restable(r)) restable_bodies.erase(std::remove(restable_bodies.begin(), restable_bodies.end(), &r), restable_bodies.end());
  if (wakes_others(r)) waking_bodies.erase(std::remove(waking_bodies.begin(), waking_bodies.end(), &r), waking_bodies.end());
}

void PhysicsWorld::Impl::take_out(BodyRec& r) {
  if (r.world != this) return;
  world.removeRigidBody(r.body.get());
  r.world = nullptr;
  unlist_for_rest(r);
  live.erase(std::remove(live.begin(), live.end(), &r), live.end());
  movers.erase(std::remove(movers.begin(), movers.end(), &r), movers.end());
  statics.remove(r);
  r.object->transform.unwatch(r);
  if (r.drawn) r.object->transform.clear_draw_pose();
  r.drawn = false;
  r.stepped_version = 0;
  if (r.pose_queued) to_read.erase(std::remove(to_read.begin(), to_read.end(), &r), to_read.end());
  r.pose_queued = false;
  // Pairs with a body that left end quietly; coming back is a fresh contact.
  touching.erase(std::remove_if(touching.begin(), touching.end(),
                                [&](const Touch& t) { return std::uint32_t(t.key >> 32) == r.id || std::uint32_t(t.key) == r.id; }),
                 touching.end());
}

RigidBody* PhysicsWorld::Impl::owning_body(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* b = p->get<RigidBody>()) return b;
  return nullptr;
}

void PhysicsWorld::Impl::sync_dirty() {
  // Rebuilding one may dirty another (a collider joins its body); loop until settled.
  for (int guard = 0; !dirty.empty() && guard < 8; ++guard) {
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
  RigidBody* owner = c.is_trigger ? nullptr : owning_body(c.object());
  if (owner) {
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
    r.compound = std::make_unique<btCompoundShape>(false, 1);
    r.compound->addChildShape(pose(c.center * s, glm::quat(1, 0, 0, 0)), shape.get());
    body_shape = r.compound.get();
  }
  r.shapes.push_back(std::move(shape));
  r.pose_pos = o.transform.position();
  r.pose_rot = o.transform.rotation();
  r.placements = o.transform.placements();
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, body_shape, btVector3(0, 0, 0));
  info.m_friction = c.friction;
  info.m_restitution = c.restitution;
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setWorldTransform(pose(r.pose_pos, r.pose_rot));
  arrive_still(*r.body);
  if (r.kind == Kind::trigger)
    r.body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  else
    r.body->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  insert(r);
}

void PhysicsWorld::Impl::build_rigid(RigidBody& b) {
  auto& rec = PhysicsWorld_Access::rec(b);
  if (rec) rec->clear();
  if (!b.active_and_enabled()) return;
  if (!rec) rec = std::make_unique<BodyRec>();
  BodyRec& r = *rec;
  r.kind = b.kinematic() ? Kind::kinematic : Kind::dynamic;
  r.unmet = b.seen_by_triggers ? 0 : group_trigger;
  r.wake_distance = std::max(0.f, b.wake_distance);
  r.owner = &b;
  r.object = &b.object();
  const Object& o = b.object();
  const glm::vec3 pos = o.transform.position();
  const glm::quat rot = o.transform.rotation();
  r.com = b.center_of_mass;
  r.off_centre = r.com != glm::vec3(0.f);
  const glm::vec3 origin = pos + rot * b.center_of_mass;
  const glm::quat inv = glm::inverse(rot);

  r.compound = std::make_unique<btCompoundShape>(true, 4);
  // Colliders of this object and of children that have no body of their own.
  std::vector<const Object*> stack{&o};
  while (!stack.empty()) {
    const Object* x = stack.back();
    stack.pop_back();
    if (!x->active()) continue;
    const glm::vec3 s = world_scale(*x);
    const glm::vec3 xp = x->transform.position();
    const glm::quat xr = x->transform.rotation();
    for (auto& comp : x->components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || c->is_trigger || !c->enabled() || dynamic_cast<PlaneCollider*>(c)) continue;
      auto shape = make_shape(*c, s);
      if (!shape) continue;
      const glm::vec3 local = inv * (xp + xr * (c->center * s) - origin);
      r.compound->addChildShape(pose(local, inv * xr), shape.get());
      r.shapes.push_back(std::move(shape));
    }
    for (const Object* child : x->children())
      if (!child->get<RigidBody>()) stack.push_back(child);
  }
  if (r.shapes.empty()) {
    // A body with no collider still moves; give it a small sphere so Bullet has a shape.
    auto s = std::make_unique<btSphereShape>(0.05f);
    r.compound->addChildShape(btTransform::getIdentity(), s.get());
    r.shapes.push_back(std::move(s));
  }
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
  auto cap = std::make_unique<btCapsuleShape>(c.radius, std::max(0.f, c.height - 2.f * c.radius));
  r.compound = std::make_unique<btCompoundShape>(false, 1);
  r.compound->addChildShape(pose(c.center, glm::quat(1, 0, 0, 0)), cap.get());
  r.shapes.push_back(std::move(cap));
  r.pose_pos = o.transform.position();
  r.pose_rot = glm::quat(1, 0, 0, 0);
  r.placements = o.transform.placements();
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, r.compound.get(), btVector3(0, 0, 0));
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
  r.body->setWorldTransform(pose(r.pose_pos, r.pose_rot));
  arrive_still(*r.body);
  insert(r);
}

void PhysicsWorld::Impl::set_kinematic(RigidBody& b, bool on) {
  auto& rec = PhysicsWorld_Access::rec(b);
  if (!rec || rec->world != this) return;
  BodyRec& r = *rec;
  world.removeRigidBody(r.body.get());
  unlist_for_rest(r);
  r.kind = on ? Kind::kinematic : Kind::dynamic;
  r.resting = false;
  r.woke = false;
  r.nearest_waker = 0.f;
  r.wake_distance = std::max(0.f, b.wake_distance);
  r.stepped_version = 0;  // starts afresh: no blend from a pose of the other kind
  list_for_rest(r);
  btRigidBody& body = *r.body;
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
  body.setInterpolationWorldTransform(body.getWorldTransform());
  world.addRigidBody(&body, group_of(r.kind), mask_of(r.kind) & ~r.unmet);
  body.forceActivationState(on ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.activate(true);
  r.synced_version = 0;
  queue_pose(r);
  ++r.generation;
}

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
                                [&](const Touch& t) { return std::uint32_t(t.key >> 32) == r.id || std::uint32_t(t.key) == r.id; }),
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

// --- queries ---------------------------------------------------------------------------------

namespace {

bool skip_object(const btCollisionObject* co, const CastOptions& o) {
  auto* r = static_cast<const BodyRec*>(co->getUserPointer());
  if (!r) return true;
  if (r->kind == Kind::trigger && !o.hit_triggers) return true;
  if (o.static_only && r->kind != Kind::fixed) return true;
  return o.ignore && is_under(r->object, o.ignore);
}

struct CastCallback : btCollisionWorld::ClosestConvexResultCallback {
  CastCallback(const btVector3& a, const btVector3& b, const CastOptions& o, const btVector3& dir)
      : ClosestConvexResultCallback(a, b), options(o), direction(dir) {}
  const CastOptions& options;
  btVector3 direction;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    return !skip_object(static_cast<const btCollisionObject*>(proxy->m_clientObject), options);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    // A sphere that starts inside a collider does not hit it (the camera behind the player).
    if (r.m_hitFraction <= 1e-5f) return m_closestHitFraction;
    const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) >= 0.f) return m_closestHitFraction;  // moving away from it
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& a, const btVector3& b, const CastOptions& o) : ClosestRayResultCallback(a, b), options(o) {}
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
  if (len < 1e-6f || max_distance <= 0.f || radius <= 0.f) return std::nullopt;
  const glm::vec3 dir = direction / len;
  const btVector3 a = bt(origin), b = bt(origin + dir * max_distance);
  btSphereShape sphere(radius);
  CastCallback cb(a, b, options, bt(dir));
  const btTransform from(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b);
  if (options.static_only) {
    // As Bullet's sweep does it per collider, over only the scenery near the path.
    impl_->statics.each_near(a, b, radius, [&](BodyRec& r) {
      btRigidBody* body = r.body.get();
      if (cb.m_closestHitFraction == 0.f || !cb.needsCollision(body->getBroadphaseHandle())) return;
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
  h.distance = cb.m_closestHitFraction * max_distance;
  return h;
}

std::optional<float> PhysicsWorld::mover_ahead(glm::vec3 origin, glm::vec3 forward, float reach, float half_width,
                                               const Object* ignore) const {
  glm::vec2 fwd{forward.x, forward.z};
  const float len = glm::length(fwd);
  if (len < 1e-6f || !(reach > 0.f)) return std::nullopt;
  fwd /= len;
  std::optional<float> nearest;
  for (const BodyRec* r : impl_->waking_bodies) {
    if (ignore && is_under(r->object, ignore)) continue;
    const glm::vec2 d{r->pose_pos.x - origin.x, r->pose_pos.z - origin.z};
    const float along = glm::dot(d, fwd);
    if (along < 0.f || along > reach || (nearest && along >= *nearest)) continue;
    if (std::abs(d.x * fwd.y - d.y * fwd.x) > half_width) continue;
    nearest = along;
  }
  return nearest;
}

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

PhysicsWorld::Impl::Sweep PhysicsWorld::Impl::sweep(const btConvexShape& shape, glm::vec3 from, glm::vec3 to,
                                                    const btCollisionObject* self) {
  struct Cb : btCollisionWorld::ClosestConvexResultCallback {
    Cb(const btVector3& a, const btVector3& b, const btCollisionObject* s, const btVector3& d)
        : ClosestConvexResultCallback(a, b), self(s), dir(d) {}
    const btCollisionObject* self;
    btVector3 dir;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (co == self || !co->hasContactResponse()) return false;
      return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
      const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (n.dot(dir) >= 0.f) return m_closestHitFraction;  // sliding off a surface, not into it
      return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
    }
  };
  Sweep s;
  const glm::vec3 d = to - from;
  if (glm::length(d) < 1e-7f) return s;
  const btVector3 a = bt(from), b = bt(to);
  Cb cb(a, b, self, bt(d));
  world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), a), btTransform(btQuaternion::getIdentity(), b),
                        cb);
  if (cb.hasHit()) {
    s.hit = true;
    s.fraction = cb.m_closestHitFraction;
    s.normal = gl(cb.m_hitNormalWorld);
  }
  return s;
}

}  // namespace engine
