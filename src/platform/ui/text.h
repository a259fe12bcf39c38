#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine::ui {

enum class Align { left, center, right };

class Text : public Component {
 public:
  Text() = default;
  explicit Text(std::string t, float size = 28.f) : text(std::move(t)), font_size(size) {}
  std::string text;
  float font_size = 28.f;
  glm::vec4 color{1.f};
  Align align = Align::center;
  bool bold = false;
  // A whole number the window shows counting up (or down) to each new value, from 0 when it
  // first shows; the text itself is always the value.
  bool count_up = false;
  // Canvas units of a dark ring round every glyph (0 for none): what a text drawn straight over
  // the world has for a backing, so it reads over a white crossing as over a dark street.
  float outline = 0.f;
};

}  // namespace engine::ui
