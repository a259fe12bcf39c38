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
};

}  // namespace engine
