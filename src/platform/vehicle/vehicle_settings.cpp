/*
 * Fetches the settings from the current engine's services on each call.
 */
#include "platform/vehicle/vehicle_settings.h"

#include "platform/core/engine.h"

namespace engine {

VehicleSettings& VehicleSettings::instance() { return Engine::current().services().get<VehicleSettings>(); }

}  // namespace engine
