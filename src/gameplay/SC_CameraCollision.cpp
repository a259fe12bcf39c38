/*
 * Saves the starting local offset once, then on each physics step sweeps a sphere from the
 * reference point toward that place and eases the local position to the result. on_start has to
 * run first, as the step relies on the offset, direction and length it stores.
 */
#include "gameplay/SC_CameraCollision.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

void SC_CameraCollision::on_start() {
  engine::Transform& t = transform();
  defaultPos = t.local_position();
  const float len = glm::length(defaultPos);
  // An offset of almost no length gets a zero direction, which avoids dividing by zero.
  directionNormalized = len > 0.00001f ? defaultPos / len : glm::vec3(0.f);
  parentTransform = object().parent();
  defaultDistance = len;
}

void SC_CameraCollision::on_physics_step() {
  engine::Transform& t = transform();
  glm::vec3 target = defaultPos;

  engine::Object* ref = referenceTransform.get();
  if (!ref) {
    // Logged once, not on each step; the camera then simply eases to its default offset.
    if (!warned_) engine::log_error("SC_CameraCollision on " + object().name + ": no reference point");
    warned_ = true;
  } else if (engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine())) {
    const engine::Object* parent = parentTransform.get();
    const glm::vec3 desired = parent ? parent->transform.transform_point(defaultPos) : defaultPos;
    const glm::vec3 origin = ref->transform.position();
    if (auto hit = world->sphere_cast(origin, collisionOffset, desired - origin, defaultDistance))
      target = directionNormalized * (hit->distance - collisionOffset);
  }

  // A 0.02 s step covers 0.3 of the remaining gap; the clamp stops a step longer than 1/15 s from
  // overshooting.
  const float k = std::clamp(engine().delta_time() * 15.f, 0.f, 1.f);
  t.set_local_position(t.local_position() + (target - t.local_position()) * k);
}
