#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine::ui {

enum class Fill { none, horizontal, vertical, radial };

class Image : public Component {
 public:
  Image() = default;
  explicit Image(glm::vec4 c) : color(c) {}
  glm::vec4 color{1.f};
  std::string texture;  // a TextureLibrary name; empty for a flat colour
  Fill fill = Fill::none;
  float fill_amount = 1.f;     // 0..1 of the image shown, when it fills
  float corner_radius = 0.f;   // rounded panels and buttons
  bool blocks_pointer = true;  // takes the pointer, so what lies under it does not
  float rotation = 0.f;        // degrees clockwise on the screen, about the rect's centre (drawn only)
};

}  // namespace engine::ui
