#pragma once
// A car on Bullet's raycast vehicle: four wheels under the RigidBody of its own object, driven by
// throttle, brake, steering and handbrake. Each physics step it reads what the driver asks for,
// then runs its units in order: the engine and gearbox, stability control, per wheel the brakes
// with ABS, the tyres, traction control, then the steering and the air drag. Bullet adds the
// tyres' side friction and the suspension. Impacts damage the car by how fast it met what it
// hit (less drive force, lower top speed) until it is repaired; a car damaged through is wrecked
// and its engine gives nothing. With its engine stopped nobody drives it: it stands in gear with
// the parking brake on. The active player vehicle also takes the driving keys, the on-screen
// pedals when the mobile controller is on, and the runner's script input.
#include <algorithm>
#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/vehicle/aerodynamics.h"
#include "platform/vehicle/brakes.h"
#include "platform/vehicle/driver_input.h"
#include "platform/vehicle/powertrain.h"
#include "platform/vehicle/stability_control.h"
#include "platform/vehicle/steering.h"
#include "platform/vehicle/traction_control.h"
#include "platform/vehicle/tyre_model.h"

namespace engine {

class RigidBody;

class VehicleController : public Behaviour {
 public:
  using Drive = Powertrain::Drive;
  VehicleController();
  ~VehicleController() override;

  // The limit the engine drives to; the game lifts it for a top-speed call.
  float max_speed_kmh = 220.f;
  // The units, each with its parameters (the vehicle's sheet).
  Powertrain powertrain;
  Brakes brakes;
  TractionControl traction;
  StabilityControl stability;
  Steering steering;
  TyreModel tyres;
  Aerodynamics aero;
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
  // Where the wheels' centres sit at rest on level ground, in the car's frame: Bullet's springs
  // carry a quarter of the weight each, scaled by the car's mass, so the sag is the same for
  // every mass. What a body is modelled round, so it neither floats nor sinks.
  float wheel_rest_height() const;
  // The assists' switches.
  bool abs_enabled = true;
  bool tcs_enabled = true;
  bool esp_enabled = true;
  // Damage.
  float max_damage = 0.6f;
  float impact_speed = 4.f;           // m/s of closing speed a contact needs to do any damage
  float damage_per_impact = 0.0075f;  // per m/s of closing speed above impact_speed
  // A contact with the same object again within this many seconds is the car leaning on it (a
  // push, a scrape, a wedge): it does no damage.
  float lean_time = 0.5f;

  // Direct input, every step (the AI driver); throttle and brake 0..1, steer -1..1 (right +).
  void set_input(float throttle, float brake, float steer, bool handbrake = false);
  // The scenario runner's input for the player vehicle: throttle < 0 brakes, then reverses.
  void set_script_input(float throttle, float steer);
  void clear_script_input();

  void start_engine() { engine_running_ = true; }
  void stop_engine() { engine_running_ = false; }
  bool engine_running() const { return engine_running_; }

  float speed_kmh() const;                                // forward speed, unsigned
  float forward_speed_kmh() const;                        // signed: negative when reversing
  float steer_angle() const { return steering.angle(); }  // degrees, right +
  // How hard the brakes were asked for in the last step, 0..1 (the handbrake counts as 1); what
  // the brake lights show. A car that is not being driven brakes nothing.
  float braking() const { return braking_; }

  // What the driver asked for in the last physics step (the engine's sound follows it).
  const DriverInput::Controls& controls() const { return controls_; }

  float damage() const { return damage_; }  // 0 = as new
  // Damage as a share of the most it can take: 0 as new, 1 wrecked.
  float damage_share() const { return max_damage > 0.f ? std::clamp(damage_ / max_damage, 0.f, 1.f) : 0.f; }
  bool wrecked() const { return max_damage > 0.f && damage_ >= max_damage; }
  void add_damage(float amount);
  void repair() { damage_ = 0.f; }

  bool wheel_locked(int i) const;
  float wheel_slip(int i) const;  // m/s the tread runs ahead of the ground (spin)

  // The player's vehicle of the package (what repair and the assist switches act on), one per
  // engine: the current engine's; a car set is the player's in its own engine.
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
  struct Step;
  void pre_step(float dt);
  void drive_wheel(int i, const Step& s);
  DriverInput input_;
  DriverInput::Controls controls_;
  std::array<TyreModel::Wheel, 4> wheels_{};
  bool engine_running_ = true;
  float damage_ = 0.f;
  Ref<Object> last_contact_;  // what it last touched, and when (game time)
  double last_contact_at_ = -1e9;
  float braking_ = 0.f;
  int pre_step_id_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
