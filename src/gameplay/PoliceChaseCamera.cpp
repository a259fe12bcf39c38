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

// Whether the scenery stands on the straight line from `from` to `to`.
bool blocked(engine::PhysicsWorld& world, glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  if (length < 1e-4f) return false;
  engine::CastOptions scenery;
  scenery.static_only = true;
  return world.raycast(from, d, length, scenery).has_value();
}

}  // namespace

void PoliceChaseCamera::on_late_frame() {
  engine::Object* car = engine::ActiveVehicle::get();
  if (!car) return;
  // The car as drawn this frame (between its physics steps): easing after where the last step
  // left it instead would pull the view back and forth against the car on screen.
  glm::vec3 car_at;
  glm::quat car_turn;
  car->transform.draw_pose(car_at, car_turn);
  // Only the car's heading turns the offset: a car that rolls or pitches does not swing the view.
  glm::vec3 fwd = car_turn * glm::vec3(0.f, 0.f, 1.f);
  fwd.y = 0.f;
  if (glm::length(fwd) < 1e-3f) fwd = {0.f, 0.f, 1.f};
  fwd = glm::normalize(fwd);
  const glm::vec3 right{fwd.z, 0.f, -fwd.x};
  const glm::vec3 want = car_at + right * offset.x + glm::vec3(0.f, offset.y, 0.f) + fwd * offset.z;
  const float dt = engine().real_delta_time();
  const float k = placed_ ? std::clamp(1.f - std::exp(-follow_rate * dt), 0.f, 1.f) : 1.f;
  placed_ = true;
  engine::Transform& cam = transform();
  glm::vec3 at = glm::mix(cam.position(), want, k);

  // Pulled in along the line from the car at once: easing from there is what brings it back out.
  // A camera that draws nothing (the policeman's is on) needs no clear view, and casts none.
  engine::Camera* lens = object().get<engine::Camera>();
  engine::PhysicsWorld* world = lens && !lens->active_and_enabled() ? nullptr : engine::PhysicsWorld::of(engine());
  const glm::vec3 pivot = car_at + glm::vec3(0.f, 1.f, 0.f);
  const glm::vec3 out = at - pivot;
  const float reach = glm::length(out);
  if (reach > 1e-4f) at = pivot + out / reach * clear_run(world, pivot, out / reach, reach, clearance);
  cam.set_position(at);

  // The aim, when a wall or a corner hides it, stops short of the wall ahead, or else falls back
  // to the car itself (the line camera–car is clear: the cast above swept it).
  glm::vec3 aim = pivot + fwd * look_ahead;
  if (world && blocked(*world, at, aim)) {
    aim = pivot + fwd * clear_run(world, pivot, fwd, look_ahead, 0.1f);
    if (blocked(*world, at, aim)) aim = pivot;
  }
  aim_ = aim;
  if (lens) {
    lens->has_focus = true;
    lens->focus = aim;
  }
  // As look_at would, from where it was just put (no need to read that back).
  const glm::vec3 dir = aim - at;
  if (glm::length(dir) >= 1e-6f) cam.set_rotation(glm::quatLookAt(-glm::normalize(dir), glm::vec3(0.f, 1.f, 0.f)));
}
