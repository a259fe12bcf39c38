#pragma once
#include <string>

#include <glm/glm.hpp>

namespace engine {

// Colour and the main-texture slot; textures are generated and named (TextureLibrary).
struct Material {
  glm::vec4 color{1.f};
  std::string main_texture;
  glm::vec3 emission{0.f};  // glowing rings, light bars, beacons
  bool unlit = false;
  float gloss = 0.f;  // 0..1: a sun highlight and the sky mirrored at grazing angles (glass, paint)
  // Where the texture's alpha drops below 1 it shows its own colour, unlit (lit windows at dusk).
  bool alpha_glows = false;
};

}  // namespace engine
