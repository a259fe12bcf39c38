#pragma once
// Where a widget sits on its canvas (origin top left, y down): a screen canvas is the 1280x720
// reference grown to the screen's shape (engine::Screen), a world-space one the reference.
//
// The anchor is a point of the parent rect (0..1 each way); `position` moves the widget's pivot
// from it. A stretching rect fills its parent less its margins instead.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine::ui {

struct Box {
  glm::vec2 min{0.f};
  glm::vec2 max{0.f};
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
};

// How a panel comes onto the screen in the window: faded in, or faded in while sliding up into
// place. Only the drawing moves; where it lies, and where presses land, is where it ends.
enum class Appear { none, fade, slide };

class Rect : public Component {
 public:
  Rect() = default;
  Rect(glm::vec2 anchor_, glm::vec2 position_, glm::vec2 size_) : anchor(anchor_), position(position_), size(size_) {}

  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0.f};
  glm::vec2 size{100.f, 100.f};
  glm::vec2 pivot{0.5f, 0.5f};
  bool stretch = false;
  glm::vec4 margins{0.f};        // left, top, right, bottom, when stretching
  Appear appear = Appear::none;  // the subtree's entrance, each time it becomes visible
  // Put by the game over a point of the world (a marker over a target), not by the layout: the
  // layout rules hold it clear of the rest of the screen wherever it goes.
  bool follows_world = false;

  // The rect in canvas coordinates, through every parent rect up to the canvas.
  Box box() const;
};

}  // namespace engine::ui
