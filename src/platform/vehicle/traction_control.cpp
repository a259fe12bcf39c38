/*
 * Caps the drive asked of a wheel by its peak grip while it holds, by its sliding grip once it
 * spins.
 */
#include "platform/vehicle/traction_control.h"

#include <algorithm>

namespace engine {

float TractionControl::limit(float asked, bool spinning, TyreModel::Grip grip) const {
  return spinning ? std::min(asked, params.spin_share * grip.slide) : std::min(asked, params.grip_share * grip.peak);
}

}  // namespace engine
