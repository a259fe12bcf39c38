#include "gameplay/PoliceChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/vehicle/active_vehicle.h"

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
  const glm::vec3 at = glm::mix(cam.position(), want, k);
  cam.set_position(at);
  // As look_at would, from where it was just put (no need to read that back).
  const glm::vec3 dir = car_at + fwd * look_ahead + glm::vec3(0.f, 1.f, 0.f) - at;
  if (glm::length(dir) >= 1e-6f) cam.set_rotation(glm::quatLookAt(-glm::normalize(dir), glm::vec3(0.f, 1.f, 0.f)));
}
