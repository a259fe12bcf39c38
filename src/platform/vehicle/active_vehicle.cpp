/*
 * Forwards to VehicleController's static active vehicle and keeps no copy, so both classes speak
 * of the same car.
 */
#include "platform/vehicle/active_vehicle.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

Object* ActiveVehicle::get() {
  VehicleController* v = VehicleController::active();
  return v ? &v->object() : nullptr;
}
VehicleController* ActiveVehicle::controller() { return VehicleController::active(); }
void ActiveVehicle::set(VehicleController* v) { VehicleController::set_active(v); }
void ActiveVehicle::set(Object& car) {
  VehicleController* v = car.get<VehicleController>();
  if (!v) log_error("vehicle: " + car.name + " has no vehicle controller");
  // Without a controller the error is logged and null is still passed on, so the call does not
  // simply leave the earlier choice alone.
  VehicleController::set_active(v);
}
void ActiveVehicle::repair() {
  if (VehicleController* v = VehicleController::active()) v->repair();
}

}  // namespace engine
