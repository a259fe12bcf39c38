#include "gameplay/PoliceChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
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

// Whether `p` is within `margin` of the car's body box (the light bar and mirrors stand out of it).
bool in_body(const engine::Object& car, glm::vec3 p, float margin) {
  const auto* body = car.get<engine::BoxCollider>();
  if (!body) return false;
  const glm::vec3 local = car.transform.inverse_transform_point(p) - body->center;
  return glm::all(glm::lessThan(glm::abs(local), body->size * 0.5f + glm::vec3(margin)));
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
  // A wall close behind the car would pull the lens into its roof or light bar: the nearer the
  // wall lets it come, the higher it rises over the roof, so that it looks down on the whole car.
  float lift = 0.f;
  if (reach > 1e-4f) {
    const float run = clear_run(world, pivot, out / reach, reach, clearance);
    at = pivot + out / reach * run;
    const float want_lift = std::min(std::max(0.f, std::min(min_reach, reach) - run) * 3.f, offset.y * 1.5f);
    if (want_lift > 0.f) {
      lift = clear_run(world, at, glm::vec3(0.f, 1.f, 0.f), want_lift, clearance);
      at.y += lift;
    }
  }
  if (in_body(*car, at, body_margin)) {
    // Still in it (a low ceiling over a wall): straight over the roof as far as there is room.
    lift = clear_run(world, pivot, glm::vec3(0.f, 1.f, 0.f), offset.y, clearance);
    at = pivot + glm::vec3(0.f, lift, 0.f);
  }
  cam.set_position(at);

  // The aim, when a wall or a corner hides it, stops short of the wall ahead, or else falls back
  // to the car itself (the line camera–car is clear: the cast above swept it).
  // Lifted over the car it looks down nearer, so that the car stays in the frame.
  const float near = std::clamp(2.f * lift / std::max(offset.y, 1.f), 0.f, 1.f);
  glm::vec3 aim = pivot + fwd * (look_ahead * (1.f - near));
  if (world && blocked(*world, at, aim)) {
    aim = pivot + fwd * clear_run(world, pivot, fwd, look_ahead, 0.1f);
    if (blocked(*world, at, aim)) aim = pivot;
  }
  aim_ = aim;
  if (lens) {
    lens->has_focus = true;
    lens->focus = aim;
    // The car itself is what must stay in sight: thin props on the way to it fade.
    const auto* body = car->get<engine::BoxCollider>();
    lens->has_subject = true;
    lens->subject = car_at + car_turn * (body ? body->center : glm::vec3(0.f, 0.8f, 0.f));
    lens->subject_rise = body ? body->size.y * 0.5f : 0.8f;
  }
  // As look_at would, from where it was just put (no need to read that back).
  const glm::vec3 dir = aim - at;
  if (glm::length(dir) >= 1e-6f) cam.set_rotation(glm::quatLookAt(-glm::normalize(dir), glm::vec3(0.f, 1.f, 0.f)));
}
