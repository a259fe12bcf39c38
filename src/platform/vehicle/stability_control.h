#pragma once
// Stability control: compares the car's yaw with the yaw its steering asks for (no more than
// the tyres can hold at this speed) and brakes the difference with a counter torque; while the
// difference is large the engine backs off too.
namespace engine {

class StabilityControl {
 public:
  struct Params {
    float gain = 6.f;              // per second: counter torque per rad/s of excess yaw, times the yaw inertia
    float yaw_grip_share = 0.85f;  // the yaw asked for is held to this share of grip * g / speed
    float min_speed = 3.f;         // m/s: slower, it leaves the car alone
    int min_wheels_down = 2;       // and with fewer wheels on the ground
    float dead_band = 0.05f;       // rad/s of yaw error it lets pass
    float drive_cut_error = 0.3f;  // rad/s: beyond it the engine backs off
    float drive_cut = 0.5f;        // to this share of its force
  };
  Params params;

  // The yaw rate (rad/s about the car's up, right turns positive like the steering) that the
  // steering angle `steer_deg` asks for on a car of `wheelbase` (m) rolling at `forward_speed`,
  // held to what tyres of peak friction `grip` can give at `speed`.
  float target_yaw_rate(float forward_speed, float speed, float steer_deg, float wheelbase, float grip) const;

  struct Action {
    bool acts = false;
    float torque = 0.f;  // N m about the car's up
    bool cut_drive = false;
  };
  // What it does about the yaw rate `yaw_rate` against `target`, for a body of yaw inertia
  // `yaw_inertia` (kg m^2).
  Action act(float yaw_rate, float target, float speed, int wheels_down, float yaw_inertia) const;
};

}  // namespace engine
