#pragma once
// The vehicle-physics package.
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
