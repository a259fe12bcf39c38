// The modeller builds meshes from numbers alone: it does not see the vehicle package.
#include "platform/vehicle/vehicle.h"
