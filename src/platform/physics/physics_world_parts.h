#pragma once
// Internal to the physics world's own files (physics_world.cpp and its physics_world_<part>.cpp):
// the helpers more than one part of it uses.
#include "platform/physics/bullet_bridge.h"

namespace engine::physics_detail {

inline int mask_of(Kind k) {
  switch (k) {
    case Kind::dynamic: return -1;
    case Kind::fixed: return group_dynamic;
    case Kind::kinematic: return group_dynamic | group_trigger;
    case Kind::trigger: return group_dynamic | group_kinematic | group_character;
    case Kind::character: return group_dynamic | group_trigger;
  }
  return -1;
}

inline btTransform pose(glm::vec3 p, glm::quat q) { return btTransform(bt(q), bt(p)); }

// A body is built at the origin and then put in its place: Bullet would take that for motion
// (a kinematic body's first step at thousands of km/h, hurling what it touches).
inline void arrive_still(btRigidBody& b) { b.setInterpolationWorldTransform(b.getWorldTransform()); }

inline bool restable(const BodyRec& r) { return r.kind == Kind::kinematic && r.wake_distance > 0.f; }

}  // namespace engine::physics_detail
