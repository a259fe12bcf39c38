#pragma once
// The steering: the wheel turns toward the driver's request at a limited rate, and its full
// lock narrows as the car nears its top speed.
namespace engine {

class Steering {
 public:
  struct Params {
    float max_angle = 32.f;          // degrees at full lock, at low speed
    float high_speed_share = 0.35f;  // share of it left at the top speed
    float rate = 4.f;                // steering units (full lock = 1) per second
  };
  Params params;

  // Turns toward `request` (-1..1, right +) over `dt`, at `speed` (m/s) of a car whose top speed
  // is `max_speed_kmh`; returns the front wheels' angle in degrees (right +).
  float update(float request, float dt, float speed, float max_speed_kmh);
  float angle() const { return angle_; }        // degrees, right +
  float position() const { return position_; }  // -1..1, where the steering stands

 private:
  float position_ = 0.f, angle_ = 0.f;
};

}  // namespace engine
