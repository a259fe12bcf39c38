/*
 * Draws small flags pixel by pixel from a table of patterns and colours, and offers the matching
 * list of countries. The table drives both: a row's position gives the country's place in the
 * list, its texture name and the picture stored under that name. The list is built once and
 * shared, while the pictures are stored again for an engine whose library lacks them.
 */
#include "scenes/FlagTextures.h"

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/texture_library.h"

namespace scenes {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
enum class Pattern { horizontal, vertical, disc, cross };

struct FlagDesign {
  const char* name;
  Pattern pattern;
  // Disc and cross never read c, so their rows in the table just repeat b.
  Rgb a, b, c;  // stripes top/left first; disc and cross: field, then the figure
};

constexpr int W = 96, H = 64;

engine::TextureImage draw(const FlagDesign& f) {
  engine::TextureImage img;
  img.width = W;
  img.height = H;
  img.rgba.resize(std::size_t(W * H * 4));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Rgb px = f.a;
      switch (f.pattern) {
        // Integer division leaves the remainder to the last stripe: with 64 rows the stripes are
        // 21, 21 and 22 high.
        case Pattern::horizontal: px = y < H / 3 ? f.a : y < 2 * H / 3 ? f.b : f.c; break;
        case Pattern::vertical: px = x < W / 3 ? f.a : x < 2 * W / 3 ? f.b : f.c; break;
        case Pattern::disc: {
          // The disc sits slightly left of centre, at (43.2, 32) with a radius of 19.2 pixels;
          // comparing squares avoids a root.
          const float dx = float(x) - W * 0.45f, dy = float(y) - H * 0.5f;
          px = dx * dx + dy * dy <= (H * 0.3f) * (H * 0.3f) ? f.b : f.a;
          break;
        }
        case Pattern::cross: {
          // Both bars are 12 pixels thick; the upright one stands left of the middle.
          const bool bar = (x >= 28 && x < 40) || (y >= 26 && y < 38);
          px = bar ? f.b : f.a;
          break;
        }
      }
      std::uint8_t* p = &img.rgba[std::size_t((y * W + x) * 4)];
      p[0] = px[0];
      p[1] = px[1];
      p[2] = px[2];
      p[3] = 255;
    }
  img.version = 1;
  return img;
}

constexpr Rgb black{20, 20, 20}, red{206, 17, 38}, gold{255, 206, 0}, blue{0, 56, 168}, white{250, 250, 250},
    green{0, 140, 69}, orange{255, 136, 62}, navy{0, 82, 147}, yellow{254, 204, 0}, deep_green{0, 106, 78};

// Inserting or moving a row renumbers the textures after it, as names count from flag_1.
const FlagDesign designs[] = {
    {"Germany", Pattern::horizontal, black, red, gold},
    {"France", Pattern::vertical, blue, white, red},
    {"Italy", Pattern::vertical, green, white, red},
    {"Ireland", Pattern::vertical, green, white, orange},
    {"Netherlands", Pattern::horizontal, red, white, navy},
    {"Austria", Pattern::horizontal, red, white, red},
    {"Japan", Pattern::disc, white, red, red},
    {"Bangladesh", Pattern::disc, deep_green, red, red},
    {"Sweden", Pattern::cross, navy, yellow, yellow},
    {"Denmark", Pattern::cross, red, white, white},
    {"Finland", Pattern::cross, white, navy, navy},
    {"Belgium", Pattern::vertical, black, yellow, red},
};

}  // namespace

// Only the first flag is looked up: its presence stands for the whole set.
const std::vector<Country>& countries() {
  static const std::vector<Country> list = [] {
    std::vector<Country> out;
    int n = 1;
    for (const FlagDesign& d : designs) out.push_back({d.name, "flag_" + std::to_string(n++)});
    return out;
  }();
  // The list is the same for every run; the pictures go into each engine's own library.
  if (!engine::TextureLibrary::get(list.front().texture))
    for (std::size_t i = 0; i < list.size(); ++i) engine::TextureLibrary::put(list[i].texture, draw(designs[i]));
  return list;
}

}  // namespace scenes
