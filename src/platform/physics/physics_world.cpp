// The physics world's records and its life: install, step, recording. How it builds bodies,
// steps them and answers queries is in physics_world_building.cpp, physics_world_step.cpp
// and physics_world_queries.cpp, parts of the same class.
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

// An engine's world, once installed: a service of the engine, so it outlives every object.
struct WorldSlot {
  std::unique_ptr<PhysicsWorld> world;
};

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

}  // namespace engine
