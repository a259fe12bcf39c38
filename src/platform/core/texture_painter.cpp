/*
 * Rasterises shapes into a square grid of float coverages and turns that grid into a white
 * picture. Each public shape works out a bounding box and a distance function in design units,
 * negative inside, and hands both to shape(), which visits the pixels near the box and merges
 * their coverage. Shapes apply in call order: an erase cuts what was drawn before it, and a later
 * fill can cover the hole again.
 */
#include "platform/core/texture_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

constexpr float design = 100.f;

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

float segment_distance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A segment of no length counts as the point a, so a capsule whose ends coincide draws a circle.
  const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t));
}

// Degrees clockwise from 12 o'clock of `d` (y down), 0..360.
float bearing(glm::vec2 d) {
  // The swapped arguments put 0 at the top: (1, 0) gives 90, and (-1, 0) gives -90, returned as
  // 270.
  float a = glm::degrees(std::atan2(d.x, -d.y));
  return a < 0.f ? a + 360.f : a;
}

glm::vec2 at_bearing(glm::vec2 c, float r, float deg) {
  const float a = glm::radians(deg);
  return c + r * glm::vec2(std::sin(a), -std::cos(a));
}

}  // namespace

TexturePainter::TexturePainter(int pixels)
    : pixels_(std::max(pixels, 1)), alpha_(std::size_t(pixels_ * pixels_), 0.f) {}

template <class Distance>
void TexturePainter::shape(glm::vec2 lo, glm::vec2 hi, bool erase, Distance distance) {
  const float px = float(pixels_) / design;
  // A pixel of edge smoothing beyond the shape's bounds.
  const int x0 = std::max(0, int(std::floor(lo.x * px)) - 2), x1 = std::min(pixels_, int(std::ceil(hi.x * px)) + 2);
  const int y0 = std::max(0, int(std::floor(lo.y * px)) - 2), y1 = std::min(pixels_, int(std::ceil(hi.y * px)) + 2);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const glm::vec2 p{(float(x) + 0.5f) / px, (float(y) + 0.5f) / px};
      // Coverage falls from 1 to 0 over one pixel across the outline. At 256 pixels px is 2.56: a
      // centre on the outline gets 0.5, one 0.2 units inside gets 1.
      const float cover = std::clamp(0.5f - distance(p) * px, 0.f, 1.f);
      float& a = alpha_[std::size_t(y * pixels_ + x)];
      // The larger value wins instead of a sum, so overlapping soft edges do not build up.
      a = erase ? std::min(a, 1.f - cover) : std::max(a, cover);
    }
}

void TexturePainter::circle(glm::vec2 c, float r, bool erase) {
  shape(c - r, c + r, erase, [&](glm::vec2 p) { return glm::length(p - c) - r; });
}

void TexturePainter::ring(glm::vec2 c, float r, float width, float from, float to, bool erase) {
  const float half = width * 0.5f;
  // A `to` below `from` gives a span of 0, which leaves one round dot at `from`.
  const float span = std::clamp(to - from, 0.f, 360.f);
  const glm::vec2 a = at_bearing(c, r, from), b = at_bearing(c, r, from + span);
  shape(c - (r + half), c + (r + half), erase, [&](glm::vec2 p) {
    // The 720 keeps the value positive before fmod. For an arc from 350 to 370, bearing 5 gives
    // 375, so 15, within the span of 20.
    float inside = std::fmod(bearing(p - c) - from + 720.f, 360.f);
    if (span >= 360.f || inside <= span) return std::abs(glm::length(p - c) - r) - half;
    return std::min(glm::length(p - a), glm::length(p - b)) - half;  // round ends
  });
}

void TexturePainter::capsule(glm::vec2 a, glm::vec2 b, float width, bool erase) {
  const float half = width * 0.5f;
  shape(glm::min(a, b) - half, glm::max(a, b) + half, erase,
        [&](glm::vec2 p) { return segment_distance(p, a, b) - half; });
}

void TexturePainter::polygon(const std::vector<glm::vec2>& pts, bool erase) {
  if (pts.size() < 3) return;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  float area = 0.f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    lo = glm::min(lo, pts[i]);
    hi = glm::max(hi, pts[i]);
    area += cross(pts[i], pts[(i + 1) % pts.size()]);
  }
  // The sum is twice the signed area; its sign makes inside negative for either winding.
  const float sign = area < 0.f ? -1.f : 1.f;
  shape(lo, hi, erase, [&](glm::vec2 p) {
    // Outside any edge's line is outside a convex shape: the farthest such line is the distance.
    float d = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      const float len = glm::length(b - a);
      // A repeated point makes an edge without direction, and dividing by its length would give
      // NaN.
      if (len <= 0.f) continue;
      d = std::max(d, -sign * cross(b - a, p - a) / len);
    }
    return d;
  });
}

void TexturePainter::round_rect(glm::vec2 lo, glm::vec2 hi, float radius, bool erase) {
  const glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  // A 40 x 20 rectangle asked for radius 50 gets 10.
  const float r = std::clamp(radius, 0.f, std::min(half.x, half.y));
  shape(lo, hi, erase, [&](glm::vec2 p) {
    const glm::vec2 q = glm::abs(p - c) - (half - r);
    return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - r;
  });
}

float TexturePainter::coverage(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixels_ || y >= pixels_) return 0.f;
  return alpha_[std::size_t(y * pixels_ + x)];
}

TextureImage TexturePainter::image() const {
  TextureImage img;
  img.width = img.height = pixels_;
  img.rgba.resize(std::size_t(pixels_ * pixels_ * 4), 255);
  // Only alpha is written, as resize() left every byte at 255; coverage 0.5 becomes 128.
  for (std::size_t i = 0; i < alpha_.size(); ++i) img.rgba[i * 4 + 3] = std::uint8_t(std::lround(alpha_[i] * 255.f));
  return img;
}

}  // namespace engine
