/*
 * Merges the driver's sources into one set of controls. The setters store clamped values that stay
 * in force until they are set again or cleared. read starts from a copy of the direct input,
 * layers the player's sources over it and clamps the result, leaving the stored values unchanged.
 */
#include "platform/vehicle/driver_input.h"

#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/vehicle/vehicle_settings.h"

namespace engine {

void DriverInput::set(float throttle, float brake, float steer, bool handbrake) {
  direct_.throttle = std::clamp(throttle, 0.f, 1.f);
  direct_.brake = std::clamp(brake, 0.f, 1.f);
  direct_.steer = std::clamp(steer, -1.f, 1.f);
  direct_.handbrake = handbrake;
}

void DriverInput::set_script(float throttle, float steer) {
  script_ = true;
  // The sign is kept here; read splits it into throttle and brake.
  script_throttle_ = std::clamp(throttle, -1.f, 1.f);
  script_steer_ = std::clamp(steer, -1.f, 1.f);
}

void DriverInput::clear_script() {
  script_ = false;
  script_throttle_ = script_steer_ = 0.f;
}

DriverInput::Controls DriverInput::read(bool player) const {
  Controls c = direct_;
  if (player) {
    // A pressed control holds its action fully, a stick past its press point too.
    if (engine::Controls::held(Action::accelerate)) c.throttle = 1.f;
    if (engine::Controls::held(Action::brake)) c.brake = 1.f;
    // Steering sources add up, so left and right held together cancel. A direct 0.5 with right
    // held makes 1.5, which the final clamp brings to 1.
    if (engine::Controls::held(Action::steer_left)) c.steer -= 1.f;
    if (engine::Controls::held(Action::steer_right)) c.steer += 1.f;
    if (engine::Controls::held(Action::handbrake)) c.handbrake = true;
    if (VehicleSettings::instance().mobile_controller) {
      // The larger value wins for the pedals, so a light touch cannot weaken a control that is
      // fully held.
      c.throttle = std::max(c.throttle, engine::Controls::touch(Action::accelerate));
      c.brake = std::max(c.brake, engine::Controls::touch(Action::brake));
      c.steer += engine::Controls::touch(Action::steer_right) - engine::Controls::touch(Action::steer_left);
      c.handbrake = c.handbrake || engine::Controls::touch(Action::handbrake) > 0.5f;
    }
    if (script_) {
      // A script throttle of -0.4 becomes a brake of at least 0.4 and leaves the throttle as the
      // other sources set it.
      if (script_throttle_ > 0.f) c.throttle = std::max(c.throttle, script_throttle_);
      else c.brake = std::max(c.brake, -script_throttle_);
      c.steer += script_steer_;
    }
  }
  c.throttle = std::clamp(c.throttle, 0.f, 1.f);
  c.brake = std::clamp(c.brake, 0.f, 1.f);
  c.steer = std::clamp(c.steer, -1.f, 1.f);
  return c;
}

}  // namespace engine
