#pragma once
// The package's notion of the player's active vehicle, one per engine (the current one's).
namespace engine {

class Object;
class VehicleController;

struct ActiveVehicle {
  static Object* get();  // the active vehicle's object, or null
  static VehicleController* controller();
  static void set(VehicleController* v);
  static void set(Object& car);  // its VehicleController
  // Repairs the active vehicle; nothing without one.
  static void repair();
};

}  // namespace engine
