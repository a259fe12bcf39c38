#pragma once
// A car on Bullet's raycast vehicle: four wheels under the RigidBody of its own object, driven by
// throttle, brake, steering and handbrake. Beside Bullet it keeps a tyre model per wheel: a wheel
// braked past its grip locks and slides, a driven wheel pushed past it spins; ABS keeps the
// brakes under the lock point, TCS keeps the drive under the spin point, ESP counters yaw that
// runs ahead of the steering. Collisions damage the car (less drive force, lower top speed)
// until it is repaired. The active player vehicle also reads the keyboard (arrows/WASD, Space),
// the on-screen pedals when the mobile controller is on, and the runner's script input.
#include <array>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class RigidBody;

class VehicleController : public Behaviour {
 public:
  enum class Drive { rear, front, all };
  VehicleController();
  ~VehicleController() override;

  // Engine and brakes.
  float max_speed_kmh = 220.f;
  float engine_force = 9000.f;     // N at the driven wheels from standstill
  float engine_power = 210000.f;   // W; the force falls off as power / speed
  float brake_force = 26000.f;     // N, all wheels at full pedal (60 % front)
  float handbrake_force = 12000.f; // N, rear wheels
  float reverse_speed_kmh = 40.f;
  float drag = 0.38f;              // N per (m/s)^2
  float rolling_resistance = 0.012f;
  Drive drive = Drive::rear;
  // Tyres.
  float grip = 1.05f;        // peak friction coefficient, braking and driving
  float slide_grip = 0.7f;   // fraction of it left while a wheel slides or spins
  float side_grip = 1.3f;    // cornering friction of a rolling wheel
  float wheel_inertia = 1.2f;
  // Steering.
  float max_steer_angle = 32.f;    // degrees, at low speed
  float high_speed_steer = 0.35f;  // fraction of it left at the top speed
  float steer_speed = 4.f;         // steering units per second
  // Wheels and suspension, in the object's frame.
  float wheel_radius = 0.36f;
  float track_half_width = 0.82f;
  float front_axle = 1.35f;
  float rear_axle = -1.35f;
  float wheel_mount_height = 0.35f;
  float suspension_rest = 0.3f;
  float suspension_stiffness = 28.f;
  float damping_compression = 2.4f;
  float damping_relaxation = 3.4f;
  float roll_influence = 0.08f;
  std::array<Ref<Object>, 4> wheel_visuals;  // front left, front right, rear left, rear right
  // Assists.
  bool abs_enabled = true;
  bool tcs_enabled = true;
  bool esp_enabled = true;
  float esp_gain = 6.f;  // per second
  // Damage.
  float max_damage = 0.6f;
  float damage_per_impact = 0.02f;  // per m/s of closing speed above 3 m/s

  // Direct input, every step (the AI driver); throttle and brake 0..1, steer -1..1 (right +).
  void set_input(float throttle, float brake, float steer, bool handbrake = false);
  // The scenario runner's input for the player vehicle: throttle < 0 brakes, then reverses.
  void set_script_input(float throttle, float steer);
  void clear_script_input();

  void start_engine() { engine_running_ = true; }
  void stop_engine() { engine_running_ = false; }
  bool engine_running() const { return engine_running_; }

  float speed_kmh() const;          // forward speed, unsigned
  float forward_speed_kmh() const;  // signed: negative when reversing
  float steer_angle() const { return steer_angle_; }  // degrees, right +

  float damage() const { return damage_; }  // 0 = as new
  void add_damage(float amount);
  void repair() { damage_ = 0.f; }

  bool wheel_grounded(int i) const;
  bool wheel_locked(int i) const;
  bool wheel_spinning(int i) const;
  float wheel_slip(int i) const;  // m/s the tread runs ahead of the ground (spin)

  // The player's vehicle of the package (what repair and the assist switches act on).
  static VehicleController* active();
  static void set_active(VehicleController* v);

  // Makes `car` a drivable car: a RigidBody of `mass`, a box body and this controller.
  static VehicleController& equip(Object& car, float mass = 1500.f, glm::vec3 body_size = {1.9f, 1.2f, 4.5f});

  void on_enable() override;
  void on_disable() override;
  void on_collision(Object& other) override;
  void on_late_frame() override;

 private:
  struct Impl;
  void pre_step(float dt);
  struct Wheel {
    bool grounded = false, locked = false;
    float spin = 0.f;
  };
  std::array<Wheel, 4> wheels_{};
  float throttle_ = 0.f, brake_ = 0.f, steer_ = 0.f;
  bool handbrake_ = false;
  bool script_ = false;
  float script_throttle_ = 0.f, script_steer_ = 0.f;
  float steer_state_ = 0.f, steer_angle_ = 0.f;
  bool engine_running_ = true;
  float damage_ = 0.f;
  int pre_step_id_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
