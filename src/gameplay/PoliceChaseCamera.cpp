#include "gameplay/PoliceChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/active_vehicle.h"

namespace {

// How far along `dir` (unit) from `from` the way is clear of scenery, up to `length`.
float clear_run(engine::PhysicsWorld* world, glm::vec3 from, glm::vec3 dir, float length, float radius) {
  if (!world || length <= 0.f) return length;
  engine::CastOptions scenery;
  scenery.static_only = true;  // cars and walkers pass in front of the lens; walls do not
  if (auto hit = world->sphere_cast(from, radius, dir, length, scenery)) return std::max(0.f, hit->distance - 0.05f);
  return length;
}

}  // namespace

void PoliceChaseCamera::on_late_frame() {
  engine::Object* car = engine::ActiveVehicle::get();
  if (!car) return;
  const engine::Transform& t = car->transform;
  // Only the car's heading turns the offset: a car that rolls or pitches does not swing the view.
  glm::vec3 fwd = t.forward();
  fwd.y = 0.f;
  if (glm::length(fwd) < 1e-3f) fwd = {0.f, 0.f, 1.f};
  fwd = glm::normalize(fwd);
  const glm::vec3 right{fwd.z, 0.f, -fwd.x};
  const glm::vec3 want = t.position() + right * offset.x + glm::vec3(0.f, offset.y, 0.f) + fwd * offset.z;
  const float dt = engine().real_delta_time();
  const float k = placed_ ? std::clamp(1.f - std::exp(-follow_rate * dt), 0.f, 1.f) : 1.f;
  placed_ = true;
  engine::Transform& cam = transform();
  glm::vec3 at = glm::mix(cam.position(), want, k);

  // Pulled in along the line from the car at once: easing from there is what brings it back out.
  engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine());
  const glm::vec3 pivot = t.position() + glm::vec3(0.f, 1.f, 0.f);
  const glm::vec3 out = at - pivot;
  const float reach = glm::length(out);
  if (reach > 1e-4f) at = pivot + out / reach * clear_run(world, pivot, out / reach, reach, clearance);
  cam.set_position(at);

  // The aim stops short of a wall ahead, and falls back to the car itself when a corner stands
  // between the camera and it (the line camera–car is clear: the cast above swept it).
  glm::vec3 aim = pivot + fwd * clear_run(world, pivot, fwd, look_ahead, 0.1f);
  if (world) {
    engine::CastOptions scenery;
    scenery.static_only = true;
    const glm::vec3 view = aim - at;
    if (glm::length(view) > 1e-4f && world->raycast(at, view, glm::length(view), scenery)) aim = pivot;
  }
  aim_ = aim;
  if (auto* c = object().get<engine::Camera>()) {
    c->has_focus = true;
    c->focus = aim;
  }
  // As look_at would, from where it was just put (no need to read that back).
  const glm::vec3 dir = aim - at;
  if (glm::length(dir) >= 1e-6f) cam.set_rotation(glm::quatLookAt(-glm::normalize(dir), glm::vec3(0.f, 1.f, 0.f)));
}
