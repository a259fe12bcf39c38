#pragma once
// The brakes: the pedal's force shared between the axles, ABS that holds each wheel's brake
// just under the point where it would lock, the handbrake on the rear wheels (beyond ABS, so
// it can lock them), and the hold that keeps a parked car where it stands.
namespace engine {

class Brakes {
 public:
  struct Params {
    float force = 26000.f;            // N, the four wheels together at full pedal
    float front_wheel_share = 0.3f;   // of it at each front wheel (60 % on the front axle)
    float rear_wheel_share = 0.2f;    // at each rear wheel
    float handbrake_force = 12000.f;  // N, the two rear wheels together
    float abs_limit = 0.9f;           // ABS keeps a wheel's brake at this share of its peak grip
    float parking_hold = 0.02f;       // share of the car's weight that holds it parked
    float parked_speed = 0.5f;        // m/s: slower, with no pedal, the car is parked
  };
  Params params;

  // Wheel `wheel`'s brake force (N; wheels 0, 1 front, 2, 3 rear) for the pedal 0..1, with its
  // peak grip `peak` (N) and ABS on or off.
  float wheel_force(int wheel, float pedal, float peak, bool abs, bool handbrake) const;
  // The rolling-brake impulse that holds a parked car of `mass` still over a step: 0 once it
  // rolls at `parked_speed` or faster.
  float parked_hold(float speed, float mass, float dt) const;
};

}  // namespace engine
