#pragma once
// The root of a tree of widgets. A disabled canvas draws nothing and takes no pointer input.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine::ui {

inline constexpr float canvas_width = 1280.f;
inline constexpr float canvas_height = 720.f;

class Canvas : public Component {
 public:
  int sort_order = 0;      // higher draws later (on top)
  bool above_ads = false;  // drawn after the test-ad overlay (what the player must see)
  // A world-space canvas hangs in the scene at its object (a health bar over a car);
  // `world_size` metres wide for its 1280-unit width.
  bool world_space = false;
  float world_size = 2.f;
  bool face_camera = true;
};

}  // namespace engine::ui
