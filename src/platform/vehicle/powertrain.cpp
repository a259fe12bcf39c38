/*
 * Stateless arithmetic from pedals to wheel force: demand picks drive or brake, drive_force sizes
 * the total, and wheel_force splits it evenly over the driven wheels.
 */
#include "platform/vehicle/powertrain.h"

#include <algorithm>

namespace engine {

Powertrain::Demand Powertrain::demand(float throttle, float brake, float forward_speed) const {
  Demand d;
  // The brake pedal wins when both are pressed.
  if (brake > 0.f) {
    if (forward_speed > params.gear_change_speed) d.brake = brake;
    else d.drive = -brake;
  } else if (throttle > 0.f) {
    if (forward_speed < -params.gear_change_speed) d.brake = throttle;
    else d.drive = throttle;
  }
  return d;
}

float Powertrain::drive_force(float drive, float speed, float max_speed_kmh, float damage) const {
  if (drive == 0.f) return 0.f;
  const float kmh = speed * 3.6f;
  const float performance = 1.f - damage;
  // With a maximum of 200 km/h, damage 0.5 and a loss of 0.5, the limit is 150; at 148.5 the taper
  // is then 0.5.
  const float limit = drive > 0.f ? max_speed_kmh * (1.f - params.damage_top_speed_loss * damage)
                                  : params.reverse_speed_kmh;
  const float taper = std::clamp((limit - kmh) / params.limiter_band_kmh, 0.f, 1.f);
  // By default power takes over from force at 210000 / 9000, about 23.3 m/s.
  return drive * std::min(params.force, params.power / std::max(speed, params.min_power_speed)) * performance * taper;
}

bool Powertrain::driven(int wheel) const {
  const bool front = wheel < 2;
  return front ? params.drive != Drive::rear : params.drive != Drive::front;
}

float Powertrain::wheel_force(int wheel, float total) const {
  if (!driven(wheel)) return 0.f;
  return total / float(params.drive == Drive::all ? 4 : 2);
}

}  // namespace engine
