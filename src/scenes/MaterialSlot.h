#pragma once
// One slot of a mesh's materials, as the scene builders fill them in.
#include <glm/glm.hpp>

#include "platform/core/material.h"

namespace scenes {

inline engine::Material slot(glm::vec4 colour, const char* texture = "", float gloss = 0.f,
                             glm::vec3 emission = glm::vec3(0.f)) {
  engine::Material m;
  m.color = colour;
  m.main_texture = texture;
  m.gloss = gloss;
  m.emission = emission;
  return m;
}

}  // namespace scenes
