#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

enum class LightKind { directional, point };

class Light : public Component {
 public:
  LightKind kind = LightKind::point;
  glm::vec3 color{1.f};
  float intensity = 1.f;
  float range = 20.f;
  // A directional light (the sun) also sets the fill from the sky above and the ground below.
  glm::vec3 sky_fill{0.42f, 0.45f, 0.52f};
  glm::vec3 ground_fill{0.24f, 0.23f, 0.22f};
};

}  // namespace engine
