#include "scenes/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/texture_painter.h"

namespace scenes {
namespace {

using engine::TexturePainter;
using glm::vec2;
using glm::vec4;

// The theme's colours (data/ui/theme.json): the picture is drawn without reading the data.
constexpr vec4 gold{0.988f, 0.639f, 0.067f, 1.f};
constexpr vec4 gold_dark{0.72f, 0.43f, 0.03f, 1.f};
constexpr vec4 red{0.898f, 0.220f, 0.231f, 1.f};
constexpr vec4 blue{0.122f, 0.435f, 0.922f, 1.f};
constexpr vec4 night{0.173f, 0.251f, 0.42f, 1.f};
constexpr vec4 deep{0.078f, 0.129f, 0.239f, 1.f};
constexpr vec4 backdrop{0.03f, 0.05f, 0.11f, 1.f};
constexpr vec4 white{1.f, 1.f, 1.f, 1.f};

// The badge's shield, its corners going round clockwise from the top middle.
std::vector<vec2> shield(vec2 centre, float scale) {
  static const std::vector<vec2> corners = {{50, 36}, {80, 42}, {79, 64}, {70, 80},
                                            {50, 94}, {30, 80}, {21, 64}, {20, 42}};
  std::vector<vec2> out;
  for (const vec2 c : corners) out.push_back(centre + (c - vec2(50, 64)) * scale);
  return out;
}

// A five-pointed star: its arms and the pentagon between them, each convex. The arms reach on
// into the pentagon along their edges, so no seam shows where the smoothed edges would meet.
void star(TexturePainter& p, vec2 c, float outer) {
  const float inner = outer * 0.42f;
  auto point = [&](float deg, float r) {
    const float a = glm::radians(deg);
    return c + r * vec2(std::sin(a), -std::cos(a));
  };
  std::vector<vec2> middle;
  for (int i = 0; i < 5; ++i) {
    const float deg = float(i) * 72.f;
    const vec2 tip = point(deg, outer);
    p.polygon({tip, tip + (point(deg + 36.f, inner) - tip) * 1.4f, tip + (point(deg - 36.f, inner) - tip) * 1.4f});
    middle.push_back(point(deg + 36.f, inner));
  }
  p.polygon(middle);
}

using Layer = std::pair<vec4, std::function<void(TexturePainter&)>>;

// Back to front, in the 100 x 100 design square.
const std::vector<Layer>& layers() {
  static const std::vector<Layer> l = {
      // The beacon's light, thrown out to either side.
      {vec4(blue.r, blue.g, blue.b, 0.6f),
       [](TexturePainter& p) {
         p.polygon({{46, 22}, {2, 4}, {2, 40}});
       }},
      {vec4(red.r, red.g, red.b, 0.7f),
       [](TexturePainter& p) {
         p.polygon({{54, 22}, {98, 4}, {98, 40}});
       }},
      {gold_dark,
       [](TexturePainter& p) {
         p.polygon(shield({50, 65}, 1.f));
       }},
      {gold,
       [](TexturePainter& p) {
         p.polygon(shield({50, 64}, 1.f));
       }},
      {deep,
       [](TexturePainter& p) {
         p.polygon(shield({50, 65}, 0.76f));
       }},
      {gold,
       [](TexturePainter& p) {
         star(p, {50, 64}, 15.f);
       }},
      // The beacon: a dome split red and blue on a dark base, on the badge's top.
      {night,
       [](TexturePainter& p) {
         p.round_rect({33, 30}, {67, 39}, 3.f);
       }},
      {blue,
       [](TexturePainter& p) {
         p.circle({50, 30}, 14.f);
         p.round_rect({36, 30}, {64, 46}, 0.f, true);
         p.round_rect({50, 10}, {70, 46}, 0.f, true);
       }},
      {red,
       [](TexturePainter& p) {
         p.circle({50, 30}, 14.f);
         p.round_rect({36, 30}, {64, 46}, 0.f, true);
         p.round_rect({30, 10}, {50, 46}, 0.f, true);
       }},
      {vec4(white.r, white.g, white.b, 0.7f),
       [](TexturePainter& p) {
         p.ring({50, 30}, 9.f, 3.f, 300.f, 345.f);
       }},
  };
  return l;
}

// `colour` over the picture where the painter covers, the painter's top left at (ox, oy).
void paint(engine::TextureImage& img, const TexturePainter& p, int size, int ox, int oy, vec4 colour) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int px = ox + x, py = oy + y;
      if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
      const float a = p.coverage(x, y) * colour.a;
      if (a <= 0.f) continue;
      std::uint8_t* d = &img.rgba[std::size_t(py * img.width + px) * 4];
      const float da = float(d[3]) / 255.f;
      const float out = a + da * (1.f - a);
      for (int i = 0; i < 3; ++i) {
        const float c = (colour[i] * a + float(d[i]) / 255.f * da * (1.f - a)) / out;
        d[i] = std::uint8_t(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
      }
      d[3] = std::uint8_t(std::lround(out * 255.f));
    }
}

}  // namespace

engine::TextureImage app_icon(int pixels, bool maskable) {
  pixels = std::max(pixels, 16);
  engine::TextureImage img;
  img.width = img.height = pixels;
  img.rgba.assign(std::size_t(pixels * pixels * 4), 0);

  // The tile: the splash's night blue, lighter at the top where the light is.
  TexturePainter tile(pixels);
  if (maskable) tile.round_rect({0, 0}, {100, 100}, 0.f);
  else tile.round_rect({2, 2}, {98, 98}, 20.f);
  for (int y = 0; y < pixels; ++y) {
    const float t = (float(y) + 0.5f) / float(pixels);
    const vec4 shade = glm::mix(night, backdrop, std::clamp(t * 1.2f, 0.f, 1.f));
    for (int x = 0; x < pixels; ++x) {
      std::uint8_t* d = &img.rgba[std::size_t(y * pixels + x) * 4];
      for (int i = 0; i < 3; ++i) d[i] = std::uint8_t(std::lround(shade[i] * 255.f));
      d[3] = std::uint8_t(std::lround(tile.coverage(x, y) * 255.f));
    }
  }

  // The drawing, smaller in a maskable icon so the mask's circle keeps all of the badge.
  const int size = int(std::lround(float(pixels) * (maskable ? 0.74f : 0.9f)));
  const int off = (pixels - size) / 2;
  for (const auto& [colour, draw] : layers()) {
    TexturePainter p(size);
    draw(p);
    paint(img, p, size, off, off, colour);
  }
  // The light stays on the tile.
  if (!maskable)
    for (int y = 0; y < pixels; ++y)
      for (int x = 0; x < pixels; ++x) {
        std::uint8_t& a = img.rgba[std::size_t(y * pixels + x) * 4 + 3];
        a = std::min(a, std::uint8_t(std::lround(tile.coverage(x, y) * 255.f)));
      }
  return img;
}

}  // namespace scenes
