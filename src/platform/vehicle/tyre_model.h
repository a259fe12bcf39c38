#pragma once
// The tyres beside Bullet's own side friction: how much a wheel can brake or drive on its load
// before it locks or spins, what a locked or spinning wheel still gives (its sliding grip), how
// much less it holds the road sideways meanwhile, and the tyres' rolling resistance.
#include <glm/glm.hpp>

namespace engine {

class TyreModel {
 public:
  struct Params {
    float grip = 1.05f;                 // peak friction coefficient, braking and driving
    float slide_grip = 0.7f;            // fraction of it left while a wheel slides or spins
    float side_grip = 1.3f;             // cornering friction of a rolling wheel
    float slipping_side_grip = 0.45f;   // fraction of that left while it slides or spins
    float wheel_inertia = 1.2f;         // kg m^2: how fast a spinning wheel runs away
    float lock_speed = 1.f;             // m/s: slower than this a wheel braked past its grip does not lock
    float unlock_speed = 0.3f;          // m/s: slower than this a locked wheel rolls again
    float spin_onset = 0.01f;           // m/s the tread runs ahead when a wheel breaks loose
    float max_spin = 40.f;              // m/s
    float standstill_speed = 1.f;       // m/s: slower, a braked wheel holds with Bullet's rolling brake
    float rolling_resistance = 0.012f;  // of the car's weight, against its motion
    float rolling_min_speed = 0.1f;     // m/s: slower, no rolling resistance
  };
  Params params;

  // One wheel's state: on the ground, locked under braking, and how fast its tread runs ahead
  // of the ground while it spins (0: it grips).
  struct Wheel {
    bool grounded = false, locked = false;
    float spin = 0.f;
  };
  // What a wheel can take on its load (N): at the peak, and once it slides or spins.
  struct Grip {
    float peak = 0.f, slide = 0.f;
  };
  // The longitudinal force Bullet pushes the wheel with (N), or the rolling-brake impulse that
  // holds it near standstill instead.
  struct Contact {
    float force = 0.f, hold = 0.f;
  };

  Grip grip(float load) const;
  // A braked wheel locks once the brake passes its peak grip, and rolls again once the brake
  // drops under its sliding grip or the car nearly stops.
  void update_lock(Wheel& w, float brake, Grip g, float speed) const;
  // A driven wheel asked for more than its peak breaks loose; the tread then runs ahead as long
  // as the drive exceeds its sliding grip.
  void update_spin(Wheel& w, float drive, Grip g, float wheel_radius, float dt) const;
  // What the wheel puts on the road, driven by `drive` and braked by `brake` (N), the car rolling
  // at `forward_speed` (signed) and `speed`.
  Contact contact(const Wheel& w, Grip g, float drive, float brake, float forward_speed, float speed, float dt) const;
  // Bullet's side friction for the wheel.
  float side_grip(const Wheel& w) const;
  // The tyres' rolling resistance on a car of `mass` heading `forward` (N, a world vector), zero
  // with no wheel on the ground or at a crawl.
  glm::vec3 rolling_resistance(glm::vec3 forward, float forward_speed, float speed, int wheels_down, float mass) const;
};

}  // namespace engine
