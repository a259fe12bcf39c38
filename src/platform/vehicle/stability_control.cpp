/*
 * Works out the yaw rate the steering should give and the torque that pulls the car back to it.
 * The target feeds act(), whose result the caller applies; no state is kept between steps.
 */
#include "platform/vehicle/stability_control.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/vehicle/gravity.h"

namespace engine {

float StabilityControl::target_yaw_rate(float forward_speed, float speed, float steer_deg, float wheelbase,
                                        float grip) const {
  // At 20 m/s, 10 degrees and a 2.7 m wheelbase this asks for 1.31 rad/s, while a grip of 1.05
  // caps it at 0.44.
  const float wanted = forward_speed * std::tan(glm::radians(steer_deg)) / wheelbase;
  const float cap = params.yaw_grip_share * grip * gravity / std::max(speed, 1.f);  // no blow-up at a crawl
  return std::clamp(wanted, -cap, cap);
}

StabilityControl::Action StabilityControl::act(float yaw_rate, float target, float speed, int wheels_down,
                                               float yaw_inertia) const {
  Action a;
  // The negated test also sends a NaN speed out with no action, as the one below does for the
  // error.
  if (!(speed > params.min_speed && wheels_down >= params.min_wheels_down)) return a;
  const float err = yaw_rate - target;
  if (!(std::abs(err) > params.dead_band)) return a;
  a.acts = true;
  a.torque = -params.gain * err * yaw_inertia;
  a.cut_drive = std::abs(err) > params.drive_cut_error;
  return a;
}

}  // namespace engine
