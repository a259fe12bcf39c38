#pragma once
// Draws icons into a texture in code: filled shapes with smooth edges, measured in units of a
// 100 x 100 design square whatever the texture's pixel size. The picture is white, its alpha the
// shapes' coverage, so a UI image tints it with its own colour. Erasing cuts a shape out again
// (the hole in a wrench's jaw).
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/texture_library.h"

namespace engine {

class TexturePainter {
 public:
  explicit TexturePainter(int pixels);

  void circle(glm::vec2 centre, float radius, bool erase = false);
  // An arc `width` wide with round ends, from `from` to `to` degrees clockwise from 12 o'clock.
  void ring(glm::vec2 centre, float radius, float width, float from = 0.f, float to = 360.f, bool erase = false);
  void capsule(glm::vec2 a, glm::vec2 b, float width, bool erase = false);
  // A convex polygon, its points in either winding.
  void polygon(const std::vector<glm::vec2>& points, bool erase = false);
  void round_rect(glm::vec2 min, glm::vec2 max, float radius, bool erase = false);

  // 0..1 at pixel (x, y), top row first.
  float coverage(int x, int y) const;
  TextureImage image() const;

 private:
  template <class Distance>
  void shape(glm::vec2 lo, glm::vec2 hi, bool erase, Distance distance);

  int pixels_;
  std::vector<float> alpha_;
};

}  // namespace engine
