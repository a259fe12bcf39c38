#pragma once
// Headings on the ground, in degrees: one way to wrap them and to measure the turn between two
// directions, for the engine and the game alike. Yaw turns about +y; right of travel is positive.
#include <cmath>

#include <glm/glm.hpp>

namespace engine {

// Into [0, 360); a hair below 360 reads as 0, so a full turn compares equal to none.
inline float wrap_degrees(float deg) {
  float w = std::fmod(deg, 360.f);
  if (w < 0.f) w += 360.f;
  if (w >= 360.f - 1e-4f) w = 0.f;
  return w;
}

// Into [-180, 180): the shorter way round.
inline float wrap_signed_degrees(float deg) { return std::fmod(std::fmod(deg, 360.f) + 540.f, 360.f) - 180.f; }

// A direction laid on the ground.
inline glm::vec3 flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }

// The turn in degrees from heading h to direction d on the ground, right positive; 0 when
// either has no length on the ground.
inline float yaw_between(glm::vec3 h, glm::vec3 d) {
  h = flat(h);
  d = flat(d);
  if (glm::length(h) < 1e-5f || glm::length(d) < 1e-5f) return 0.f;
  const glm::vec3 right{h.z, 0.f, -h.x};
  return glm::degrees(std::atan2(glm::dot(d, right), glm::dot(d, h)));
}

}  // namespace engine
