/*
 * Aims the car at its current waypoint each physics step and hands throttle, brake and steering to
 * the controller on the same object. A step that moves on to the next waypoint returns early and
 * sets no input.
 */
#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

void AiDriver::on_physics_step() {
  auto* car = object().get<VehicleController>();
  if (!car || waypoints.empty()) return;
  if (current < 0 || current >= int(waypoints.size())) current = 0;
  Object* wp = waypoints[std::size_t(current)].get();
  if (!wp) {
    current = (current + 1) % int(waypoints.size());
    return;
  }
  const glm::vec3 to = wp->transform.position() - transform().position();
  // In the car's own frame z is ahead and x sideways, so the angle below is 0 straight ahead;
  // height is ignored.
  const glm::vec3 local = glm::inverse(transform().rotation()) * to;
  const float dist = std::hypot(local.x, local.z);
  if (dist < reach_distance) {
    current = (current + 1) % int(waypoints.size());
    return;
  }
  const float angle = glm::degrees(std::atan2(local.x, local.z));
  const float steer = std::clamp(angle / std::max(1.f, car->steering.params.max_angle), -1.f, 1.f);
  const float wanted = std::abs(angle) > slow_turn_angle ? target_speed_kmh * 0.5f : target_speed_kmh;
  const float kmh = car->forward_speed_kmh();
  const float throttle = std::clamp((wanted - kmh) / 10.f, 0.f, 1.f);
  // For a wanted 60 km/h, 55 gives half throttle, 60 to 68 coasts, and 78 gives half brake. The
  // gap keeps the two pedals from alternating.
  const float brake = kmh > wanted + 8.f ? std::clamp((kmh - wanted - 8.f) / 20.f, 0.f, 1.f) : 0.f;
  car->set_input(throttle, brake, steer);
}

}  // namespace engine
