#include "platform/core/screen.h"

#include <algorithm>

namespace engine {
namespace {

glm::vec2 current{Screen::reference_width, Screen::reference_height};

}  // namespace

glm::vec2 Screen::canvas_size() { return current; }

void Screen::set_pixels(glm::ivec2 drawable) { current = fit(drawable); }

void Screen::reset() { current = {reference_width, reference_height}; }

float Screen::pixels_per_unit(glm::ivec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return 1.f;
  return std::min(float(pixels.x) / reference_width, float(pixels.y) / reference_height);
}

glm::vec2 Screen::fit(glm::ivec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return {reference_width, reference_height};
  const float s = pixels_per_unit(pixels);
  // The short side is exactly the reference; rounding must not leave it a hair under.
  return {std::max(reference_width, float(pixels.x) / s), std::max(reference_height, float(pixels.y) / s)};
}

}  // namespace engine
