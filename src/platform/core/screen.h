#pragma once
// The screen canvas: the UI's 1280x720 reference scaled to fit the drawable, its long side
// grown to the drawable's shape (1706x720 at 21:9, 1280x960 at 4:3). Widgets anchored to an
// edge of the canvas sit at that edge of the screen at any shape; nothing is letterboxed.
// Headless there is no drawable and the canvas is the reference size. Each engine has its own.
#include <glm/glm.hpp>

namespace engine {

class Screen {
 public:
  static constexpr float reference_width = 1280.f;
  static constexpr float reference_height = 720.f;

  // Canvas units across the screen now.
  static glm::vec2 canvas_size();
  // The window, at every resize: the drawable's size in pixels.
  static void set_pixels(glm::ivec2 drawable);
  // The drawable's size last set (the reference size until then).
  static glm::ivec2 pixels();
  static void reset();  // back to the reference size

  // Canvas units across a drawable of `pixels` (the reference size for an empty one, such as a
  // minimized window), and the pixels a canvas unit takes there.
  static glm::vec2 fit(glm::ivec2 pixels);
  static float pixels_per_unit(glm::ivec2 pixels);
};

}  // namespace engine
