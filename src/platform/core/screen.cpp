/*
 * Turns the drawable's pixel size into a canvas size in reference units and keeps both for the
 * current engine. set_pixels() stores the two together; before it is called, after reset() or
 * without an engine, both read as the reference size.
 */
#include "platform/core/screen.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

constexpr glm::vec2 reference{Screen::reference_width, Screen::reference_height};

// The canvas size is the engine's: two games in one process may have two windows.
struct ScreenState {
  glm::vec2 canvas = reference;
  glm::ivec2 pixels{int(Screen::reference_width), int(Screen::reference_height)};
};

}  // namespace

glm::vec2 Screen::canvas_size() {
  const Engine* e = Engine::current_or_null();
  const ScreenState* s = e ? e->services().find<ScreenState>() : nullptr;
  return s ? s->canvas : reference;
}

void Screen::set_pixels(glm::ivec2 drawable) {
  Engine* e = Engine::current_or_null();
  if (!e) {
    log_error("screen: a drawable size was set with no engine running: ignored");
    return;
  }
  ScreenState& s = e->services().get<ScreenState>();
  s.canvas = fit(drawable);
  s.pixels = drawable;
}

glm::ivec2 Screen::pixels() {
  const Engine* e = Engine::current_or_null();
  const ScreenState* s = e ? e->services().find<ScreenState>() : nullptr;
  return s ? s->pixels : glm::ivec2(int(reference_width), int(reference_height));
}

void Screen::reset() {
  if (Engine* e = Engine::current_or_null())
    if (ScreenState* s = e->services().find<ScreenState>()) *s = ScreenState{};
}

float Screen::pixels_per_unit(glm::ivec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return 1.f;
  // The smaller ratio is used so that the whole reference area fits. A drawable twice the
  // reference width and three times its height gives 2, and fit() then returns the reference width
  // by 1.5 times the reference height.
  return std::min(float(pixels.x) / reference_width, float(pixels.y) / reference_height);
}

glm::vec2 Screen::fit(glm::ivec2 pixels) {
  if (pixels.x <= 0 || pixels.y <= 0) return reference;
  const float s = pixels_per_unit(pixels);
  // The short side is exactly the reference; rounding must not leave it a hair under.
  return {std::max(reference_width, float(pixels.x) / s), std::max(reference_height, float(pixels.y) / s)};
}

}  // namespace engine
