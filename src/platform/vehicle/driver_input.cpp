#include "platform/vehicle/driver_input.h"

#include <algorithm>
#include <string_view>

#include "platform/input/input.h"
#include "platform/touch/touch_input.h"
#include "platform/vehicle/vehicle_settings.h"

namespace engine {
namespace {

// The driving keys, until the game maps its actions to keys itself: each control and the two
// keys that hold it.
struct Keys {
  std::string_view key, other;
  bool held() const { return Input::key(key) || Input::key(other); }
};
constexpr Keys throttle_keys{"W", "UpArrow"};
constexpr Keys brake_keys{"S", "DownArrow"};
constexpr Keys left_keys{"A", "LeftArrow"};
constexpr Keys right_keys{"D", "RightArrow"};
constexpr std::string_view handbrake_key = "Space";

// The on-screen pedals' axes.
constexpr std::string_view gas_axis = "Gas", brake_axis = "Brake", steer_axis = "Steer", handbrake_axis = "Handbrake";

}  // namespace

void DriverInput::set(float throttle, float brake, float steer, bool handbrake) {
  direct_.throttle = std::clamp(throttle, 0.f, 1.f);
  direct_.brake = std::clamp(brake, 0.f, 1.f);
  direct_.steer = std::clamp(steer, -1.f, 1.f);
  direct_.handbrake = handbrake;
}

void DriverInput::set_script(float throttle, float steer) {
  script_ = true;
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
    if (throttle_keys.held()) c.throttle = 1.f;
    if (brake_keys.held()) c.brake = 1.f;
    if (left_keys.held()) c.steer -= 1.f;
    if (right_keys.held()) c.steer += 1.f;
    if (Input::key(handbrake_key)) c.handbrake = true;
    if (VehicleSettings::instance().mobile_controller) {
      c.throttle = std::max(c.throttle, TouchInput::value(gas_axis));
      c.brake = std::max(c.brake, TouchInput::value(brake_axis));
      c.steer += TouchInput::value(steer_axis);
      c.handbrake = c.handbrake || TouchInput::value(handbrake_axis) > 0.5f;
    }
    if (script_) {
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
