/*
 * Turns a wheel's load into longitudinal force and side friction. The grip found from the load
 * feeds the lock and spin updates, which change the caller's Wheel; contact() and side_grip() then
 * read that state, so the updates must come first in a step.
 */
#include "platform/vehicle/tyre_model.h"

#include <algorithm>

#include "platform/vehicle/gravity.h"

namespace engine {
namespace {

float sign(float x) { return x > 0.f ? 1.f : (x < 0.f ? -1.f : 0.f); }

}  // namespace

TyreModel::Grip TyreModel::grip(float load) const {
  const float peak = params.grip * load;
  return {peak, params.slide_grip * peak};
}

// Above unlock_speed, with 4000 N of load, a brake between 2940 and 4200 N keeps whichever state
// the wheel has.
void TyreModel::update_lock(Wheel& w, float brake, Grip g, float speed) const {
  if (!w.grounded) w.locked = false;
  else if (!w.locked && speed > params.lock_speed && brake > g.peak) w.locked = true;
  else if (w.locked && (brake < g.slide || speed < params.unlock_speed)) w.locked = false;
}

void TyreModel::update_spin(Wheel& w, float drive, Grip g, float wheel_radius, float dt) const {
  if (w.spin == 0.f && drive > g.peak) w.spin = params.spin_onset;
  if (w.spin > 0.f) {
    // Torque over inertia, times the radius again, is tread acceleration; drive under the sliding
    // grip makes it negative, and the clamp at 0 restores grip.
    w.spin += (drive - g.slide) * wheel_radius * wheel_radius / params.wheel_inertia * dt;
    w.spin = std::clamp(w.spin, 0.f, params.max_spin);
  }
}

TyreModel::Contact TyreModel::contact(const Wheel& w, Grip g, float drive, float brake, float forward_speed,
                                      float speed, float dt) const {
  Contact c;
  if (!w.grounded) {
    c.force = 0.f;
  } else if (w.locked) {
    c.force = -sign(forward_speed) * g.slide;
  } else if (w.spin > 0.f) {
    c.force = sign(drive) * g.slide;
  } else if (brake > 0.f && speed < params.standstill_speed && drive == 0.f) {
    c.hold = brake * dt;  // Bullet's rolling brake, an impulse: it stops without rocking the car
  } else {
    // At rest sign() is 0, so the brake alone cannot push the car.
    c.force = std::clamp(drive - sign(forward_speed) * brake, -g.peak, g.peak);
  }
  return c;
}

float TyreModel::side_grip(const Wheel& w) const {
  return params.side_grip * ((w.locked || w.spin > 0.f) ? params.slipping_side_grip : 1.f);
}

glm::vec3 TyreModel::rolling_resistance(glm::vec3 forward, float forward_speed, float speed, int wheels_down,
                                        float mass) const {
  if (!(wheels_down > 0 && speed > params.rolling_min_speed)) return glm::vec3(0.f);
  return forward * sign(forward_speed) * params.rolling_resistance * mass * gravity;
}

}  // namespace engine
