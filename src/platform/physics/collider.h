#pragma once
// Collision shapes. A collider on an object with a RigidBody, or under one, is part of that
// body (a compound); a collider with no RigidBody above it is a static body of its own.
// A trigger collider is always a volume of its own: it never blocks, it reports who enters
// and leaves (on_trigger_enter/exit on both objects' behaviours) and follows its Transform.
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

namespace physics_detail {
struct BodyRec;
}

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  glm::vec3 center{0.f};  // in the object's frame
  bool is_trigger = false;
  float friction = 0.6f;  // used when the collider is a body of its own
  float restitution = 0.f;

  // Call after changing the size, center or trigger flag of a collider already in the world.
  void mark_changed();

 protected:
  void refresh_state() override { mark_changed(); }

 private:
  friend struct PhysicsWorld_Access;
  std::unique_ptr<physics_detail::BodyRec> own_;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(glm::vec3 size_, glm::vec3 center_ = glm::vec3(0.f)) : size(size_) { center = center_; }
  glm::vec3 size{1.f};  // full extents
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius_) : radius(radius_) {}
  float radius = 0.5f;
};

// An endless flat ground through the object, facing its up axis; static only. Prefer it to a
// huge box for the ground: Bullet's casts lose precision against boxes kilometres wide.
class PlaneCollider : public Collider {};

// Upright (along the object's y axis); `height` includes both caps.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius_, float height_) : radius(radius_), height(height_) {}
  float radius = 0.5f;
  float height = 2.f;
};

}  // namespace engine
