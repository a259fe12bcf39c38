/*
 * Compares the controller's braking with a threshold late in each frame and writes the matching
 * glow to one material slot.
 */
#include "platform/vehicle/brake_lights.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace engine {

void BrakeLights::on_late_frame() {
  if (!vehicle_) vehicle_ = Ref<VehicleController>(object().get<VehicleController>());
  const VehicleController* v = vehicle_.get();
  lit_ = v && v->braking() > threshold;
  MeshRenderer* m = lamps.get();
  if (!m) return;
  if (slot >= m->materials.size()) {
    log_error("brake lights of " + object().name + ": no material slot " + std::to_string(slot));
    // Dropping the lamps makes later frames return early, so the error is logged once, not every
    // frame.
    lamps = {};
    return;
  }
  m->materials[slot].emission = lit_ ? on : off;
}

}  // namespace engine
