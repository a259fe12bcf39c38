#pragma once
// The vehicle package's settings, one per engine: with the mobile controller on, the player's car
// also reads the on-screen pedals and steering buttons (axes "Gas", "Brake", "Steer", "Handbrake").
namespace engine {

struct VehicleSettings {
  bool mobile_controller = false;
  static VehicleSettings& instance();  // the current engine's
};

}  // namespace engine
