#pragma once
// A body that moves under forces: its colliders are those of its object and its children.
// Dynamic bodies write their pose back to the Transform after every step; a Transform moved by
// the game in between teleports the body (its velocity is kept). A kinematic body is frozen in
// place by physics and follows only its Transform, with the velocity of that motion; a pose the
// game places (Transform::place) is no motion and leaves it at rest. An inactive object's body
// leaves the world.
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

namespace physics_detail {
struct BodyRec;
}

class RigidBody : public Component {
 public:
  RigidBody();
  explicit RigidBody(float mass_);
  ~RigidBody() override;

  float mass = 1.f;
  float friction = 0.6f;
  float restitution = 0.f;
  float linear_damping = 0.f;
  float angular_damping = 0.05f;
  glm::vec3 center_of_mass{0.f};  // in the object's frame (cars keep it low)
  // False: trigger volumes neither see it come nor go, and Bullet spends nothing on the pair
  // (city traffic, which no zone or checkpoint waits for). Set before the body is built, or
  // call mark_changed().
  bool seen_by_triggers = true;
  // Above 0, a kinematic body rests while no dynamic body and no walker is within this many
  // metres: its object goes on moving, while its Bullet body waits where it was, meeting nothing
  // (no contacts, triggers or casts) and costing nothing per step; when one comes within reach it
  // catches up with its object first. Choose it beyond the reach of the casts made near them.
  float wake_distance = 0.f;
  // While its body rests, how many metres the nearest dynamic body or walker still is from
  // waking it, as of the latest step; 0 while awake or out of the world. Whatever drives a
  // resting body may catch up on its moves less often while this is large.
  float rest_clearance() const;

  bool kinematic() const { return kinematic_; }
  void set_kinematic(bool on);

  glm::vec3 velocity() const;
  void set_velocity(glm::vec3 v);
  glm::vec3 angular_velocity() const;  // radians per second, world axes
  void set_angular_velocity(glm::vec3 w);
  void add_force(glm::vec3 f);  // for the next step, at the centre of mass

  bool sleeping() const;
  void wake();
  bool in_world() const;
  // Closing speed along the normal of the latest contact that began (for damage).
  float last_impact_speed() const;
  // Its velocity as the latest step began: what it had before that step's contacts changed it.
  glm::vec3 velocity_before_step() const;

  // Mass, damping or colliders changed after the body was built.
  void mark_changed();

 protected:
  void refresh_state() override { mark_changed(); }

 private:
  friend struct PhysicsWorld_Access;
  bool kinematic_ = false;
  std::unique_ptr<physics_detail::BodyRec> rec_;
};

}  // namespace engine
