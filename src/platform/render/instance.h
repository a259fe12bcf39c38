#pragma once
// One drawn copy of a mesh part, as the instance buffer holds it.
#include <glm/glm.hpp>

namespace engine::render {

struct Instance {
  glm::mat4 model;
  glm::vec4 color;
  glm::vec4 emission;  // rgb glow; w = 1 when unlit
};

}  // namespace engine::render
