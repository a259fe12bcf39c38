#pragma once
// What the driver asks of a car each step. Every car takes its direct input (the AI driver's);
// the player's car adds the driving actions (engine::Controls), the on-screen pedals' share of
// them while the mobile controller is on, and the scenario runner's script, where a negative throttle brakes (and then reverses).
namespace engine {

class DriverInput {
 public:
  struct Controls {
    float throttle = 0.f, brake = 0.f;  // 0..1
    float steer = 0.f;                  // -1..1, right +
    bool handbrake = false;
  };

  void set(float throttle, float brake, float steer, bool handbrake);
  void set_script(float throttle, float steer);
  void clear_script();

  // This step's controls, each within its range; `player` adds the player's own controls.
  Controls read(bool player) const;

 private:
  Controls direct_;
  bool script_ = false;
  float script_throttle_ = 0.f, script_steer_ = 0.f;
};

}  // namespace engine
