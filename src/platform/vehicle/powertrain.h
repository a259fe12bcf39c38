#pragma once
// Engine and gearbox. The engine pulls with a constant force from standstill until its power
// runs out, then with power / speed; one fixed gear forward and one reverse, which the pedals
// pick: the brake pedal reverses once the car has stopped, the throttle brakes a car rolling
// backwards. Reverse is a low gear: it pulls the car back briskly but gently, whatever the
// engine's force. The drive fades out just under the speed limit, and damage takes both force
// and top speed.
namespace engine {

class Powertrain {
 public:
  enum class Drive { rear, front, all };
  struct Params {
    float force = 9000.f;    // N at the driven wheels from standstill
    float power = 210000.f;  // W; the force falls off as power / speed
    float reverse_speed_kmh = 40.f;
    float reverse_accel = 2.6f;  // m/s^2 the reverse gear pulls at most: 18 km/h in 2 s
    Drive drive = Drive::rear;
    float limiter_band_kmh = 3.f;        // the drive fades out over this much under the limit
    float damage_top_speed_loss = 0.5f;  // share of the top speed that full damage takes
    float min_power_speed = 1.f;         // m/s: below it the power no longer caps the force
    float gear_change_speed = 0.5f;      // m/s: rolling slower, the pedals change direction
  };
  Params params;

  // What the pedals ask of the car rolling at `forward_speed` (m/s, negative backwards): drive
  // > 0 forward, < 0 in reverse, and the brake, each of magnitude 0..1.
  struct Demand {
    float drive = 0.f, brake = 0.f;
  };
  Demand demand(float throttle, float brake, float forward_speed) const;

  // The driven wheels' force together (N, signed like `drive`) at `speed` (m/s), forward limited
  // to `max_speed_kmh`; damage 0 is as new.
  float drive_force(float drive, float speed, float max_speed_kmh, float damage) const;
  // The most the reverse gear pulls a car of `mass` (kg) with, in N.
  float reverse_pull(float mass) const { return params.reverse_accel > 0.f ? mass * params.reverse_accel : 0.f; }

  // Wheels 0 and 1 are the front, 2 and 3 the rear.
  bool driven(int wheel) const;
  // Wheel `wheel`'s share of the driven wheels' force `total`.
  float wheel_force(int wheel, float total) const;
};

}  // namespace engine
