/*
 * Multiplies the reversed velocity by its own length, so no direction is normalised and a car at
 * rest gets zero; 10 m/s at 0.38 gives 38 N.
 */
#include "platform/vehicle/aerodynamics.h"

namespace engine {

glm::vec3 Aerodynamics::drag(glm::vec3 velocity) const { return -velocity * glm::length(velocity) * params.drag; }

}  // namespace engine
