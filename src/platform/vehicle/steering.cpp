/*
 * Slews a stored steering position toward the request, then scales it by speed into an angle.
 */
#include "platform/vehicle/steering.h"

#include <algorithm>

namespace engine {

float Steering::update(float request, float dt, float speed, float max_speed_kmh) {
  const float step = params.rate * dt;
  position_ += std::clamp(request - position_, -step, step);
  const float kmh = speed * 3.6f;
  // At half the top speed, 0.675 of the lock remains: 21.6 of 32 degrees.
  const float narrowing = 1.f -
                          (1.f - params.high_speed_share) * std::clamp(kmh / std::max(1.f, max_speed_kmh), 0.f, 1.f);
  angle_ = position_ * params.max_angle * narrowing;
  return angle_;
}

}  // namespace engine
