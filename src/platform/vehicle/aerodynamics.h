#pragma once
// Air drag on the car's body, growing with the square of its speed.
#include <glm/glm.hpp>

namespace engine {

class Aerodynamics {
 public:
  struct Params {
    float drag = 0.38f;  // N per (m/s)^2
  };
  Params params;

  // The drag on a car moving at `velocity` (m/s, a world vector), in N.
  glm::vec3 drag(glm::vec3 velocity) const;
};

}  // namespace engine
