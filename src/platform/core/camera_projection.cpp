/*
 * Picks the camera that draws the world and maps world points through it to canvas units. A point
 * is first turned into the camera's own frame; depth, projection and direction are then all worked
 * out from those local coordinates. Nothing is kept between calls.
 */
#include "platform/core/camera_projection.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace engine {

const Camera* CameraProjection::main_camera(const Engine& e) { return main_camera(e.components<Camera>()); }

const Camera* CameraProjection::main_camera(const std::vector<Camera*>& cameras) {
  const Camera* main = nullptr;
  // The comparison is strict, so of two cameras with equal depth the earlier in the list wins.
  for (Camera* cam : cameras)
    if (!cam->to_texture && cam->active_and_enabled() && (!main || cam->depth > main->depth)) main = cam;
  return main;
}

CameraProjection::Seen CameraProjection::see(const Camera& camera, glm::vec3 world, glm::vec2 canvas) {
  glm::vec3 eye;
  glm::quat turn;
  camera.transform().draw_pose(eye, turn);
  // The camera looks along its +z with +x to the right and +y up.
  const glm::vec3 local = glm::inverse(turn) * (world - eye);
  Seen s;
  s.distance = glm::length(world - eye);
  const float aspect = canvas.x / std::max(canvas.y, 1.f);
  const glm::vec2 centre = canvas * 0.5f;
  const float near = std::max(camera.near_plane, 0.01f);
  s.in_front = local.z > near;
  if (camera.orthographic) {
    const float h = std::max(camera.ortho_half_height, 0.01f);
    const glm::vec2 ndc{local.x / (h * aspect), local.y / h};
    s.canvas = centre + glm::vec2(ndc.x, -ndc.y) * centre;
    s.direction = s.canvas - centre;
  } else if (s.in_front) {
    const float t = std::tan(glm::radians(std::clamp(camera.field_of_view, 1.f, 179.f)) * 0.5f);
    // With a 90 degree view t is 1: a point 5 up and 10 ahead gives ndc.y 0.5, which on a canvas
    // 900 high lands at 450 - 225 = 225.
    const glm::vec2 ndc{local.x / (local.z * t * aspect), local.y / (local.z * t)};
    s.canvas = centre + glm::vec2(ndc.x, -ndc.y) * centre;
    s.direction = s.canvas - centre;
  } else {
    // Behind: the side it lies on, and below the centre (turn round to see it).
    s.direction = {local.x, std::max(-local.y, 0.f) + std::abs(local.z) * 0.25f};
  }
  const float len = glm::length(s.direction);
  // A point at the centre has no direction to normalise, so it points down.
  s.direction = len > 1e-5f ? s.direction / len : glm::vec2(0.f, 1.f);
  return s;
}

}  // namespace engine
