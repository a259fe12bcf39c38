/*
 * Recomputes the camera's vertical angle from the window's shape each late frame.
 */
#include "frontend/ScreenWidthLens.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/camera.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"

float ScreenWidthLens::vertical_for(float fov, float aspect) {
  // The negated test also catches NaN.
  if (!(aspect > 0.f) || aspect >= reference_aspect) return fov;
  // For 60 degrees at 4:3, tan 30 times 4/3 is 0.770, giving about 75.2 degrees.
  const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * reference_aspect / aspect);
  return std::min(glm::degrees(2.f * half), 120.f);
}

void ScreenWidthLens::on_late_frame() {
  const glm::ivec2 px = engine::Screen::pixels();
  if (px.y <= 0) return;
  if (engine::Camera* c = object().get<engine::Camera>())
    c->field_of_view = vertical_for(field_of_view, float(px.x) / float(px.y));
}
