/*
 * Computes brake forces from the parameters and arguments alone, keeping no state between steps.
 */
#include "platform/vehicle/brakes.h"

#include <algorithm>

#include "platform/vehicle/gravity.h"

namespace engine {

float Brakes::wheel_force(int wheel, float pedal, float peak, bool abs, bool handbrake) const {
  const bool front = wheel < 2;
  float f = pedal * params.force * (front ? params.front_wheel_share : params.rear_wheel_share);
  // Full pedal asks 7800 N of a front wheel; with a peak of 8000 N, ABS caps it at 7200 N. The
  // handbrake is added after this cap.
  if (abs) f = std::min(f, params.abs_limit * peak);
  if (!front && handbrake) f += params.handbrake_force * 0.5f;  // its half of it
  return f;
}

float Brakes::parked_hold(float speed, float mass, float dt) const {
  // Negated so that a NaN speed also gives 0.
  if (!(speed < params.parked_speed)) return 0.f;
  return params.parking_hold * mass * gravity * dt;
}

}  // namespace engine
