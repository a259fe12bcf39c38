/*
 * Passes calls on the component through to the Bullet body held in its record. live_body decides
 * whether there is one to talk to: without a record, world or body, the getters that need it
 * return zero or false and the setters do nothing. Changes that need the body rebuilt or refreshed
 * are queued with the physics world through mark_changed.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/physics/bullet_bridge.h"

namespace engine {

using physics_detail::bt;
using physics_detail::gl;

namespace {
btRigidBody* live_body(const std::unique_ptr<physics_detail::BodyRec>& r) {
  return r && r->world && r->body ? r->body.get() : nullptr;
}
}  // namespace

RigidBody::RigidBody() = default;
RigidBody::RigidBody(float mass_) : mass(mass_) {}

RigidBody::~RigidBody() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().forget(this);
}

void RigidBody::mark_changed() {
  if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().mark_dirty(this);
}

void RigidBody::set_kinematic(bool on) {
  if (kinematic_ == on) return;
  // Stored before the branch: a live body is switched at once, otherwise the world is only told
  // that this component changed.
  kinematic_ = on;
  if (live_body(rec_)) rec_->world->set_kinematic(*this, on);
  else mark_changed();
}

glm::vec3 RigidBody::velocity() const {
  auto* b = live_body(rec_);
  return b ? gl(b->getLinearVelocity()) : glm::vec3(0.f);
}

void RigidBody::set_velocity(glm::vec3 v) {
  if (auto* b = live_body(rec_); b && !kinematic_) {
    b->setLinearVelocity(bt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // velocity would have no effect.
    b->activate(true);
  }
}

glm::vec3 RigidBody::angular_velocity() const {
  auto* b = live_body(rec_);
  return b ? gl(b->getAngularVelocity()) : glm::vec3(0.f);
}

void RigidBody::set_angular_velocity(glm::vec3 w) {
  if (auto* b = live_body(rec_); b && !kinematic_) {
    b->setAngularVelocity(bt(w));
    b->activate(true);
  }
}

void RigidBody::add_force(glm::vec3 f) {
  if (auto* b = live_body(rec_); b && !kinematic_) {
    b->applyCentralForce(bt(f));
    b->activate(true);
  }
}

bool RigidBody::sleeping() const {
  auto* b = live_body(rec_);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wake() {
  if (auto* b = live_body(rec_)) b->activate(true);
}

float RigidBody::rest_clearance() const {
  if (!live_body(rec_) || !rec_->resting) return 0.f;
  // nearest_waker is a squared distance, hence the root: 2500 with a wake_distance of 30 gives 50
  // - 30 = 20 metres.
  return std::max(0.f, std::sqrt(rec_->nearest_waker) - rec_->wake_distance);
}

bool RigidBody::in_world() const { return live_body(rec_) != nullptr; }

float RigidBody::last_impact_speed() const { return rec_ ? rec_->impact_speed : 0.f; }
glm::vec3 RigidBody::velocity_before_step() const { return rec_ ? gl(rec_->prev_velocity) : glm::vec3(0.f); }

}  // namespace engine
