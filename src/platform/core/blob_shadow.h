#pragma once
// A soft dark patch on the ground under its object (a car): the low quality's shadow, where the
// high quality draws the sun's shadow map instead.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class BlobShadow : public Component {
 public:
  glm::vec2 size{2.4f, 5.4f};  // metres across and along the object
  glm::vec3 offset{0.f};       // the patch's centre on the ground, in the object's frame
  float darkness = 0.6f;
};

}  // namespace engine
