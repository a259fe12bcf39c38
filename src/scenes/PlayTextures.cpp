#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/texture_library.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

struct Canvas {
  engine::TextureImage img;
  Canvas(int w, int h, std::array<std::uint8_t, 4> fill) {
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w * h * 4));
    rect(0, 0, w, h, fill);
  }
  void rect(int x0, int y0, int x1, int y1, std::array<std::uint8_t, 4> c) {
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
        auto* p = &img.rgba[std::size_t((y * img.width + x) * 4)];
        for (int k = 0; k < 4; ++k) p[k] = c[std::size_t(k)];
      }
  }
};

constexpr std::array<std::uint8_t, 4> asphalt{58, 60, 66, 255};
constexpr std::array<std::uint8_t, 4> white{235, 235, 230, 255};
constexpr std::array<std::uint8_t, 4> yellow{240, 196, 40, 255};

// A road seen from above, its length along the picture's height: edge lines and a dashed
// centre line. `metres` long, `width` wide, at half a metre per pixel across.
engine::TextureImage road(float width, float metres, bool highway) {
  const int w = int(width * 2.f);
  const int h = 2048;
  Canvas c(w, h, asphalt);
  c.rect(1, 0, 2, h, white);
  c.rect(w - 2, 0, w - 1, h, white);
  const float px_per_m = float(h) / metres;
  const int dash = std::max(2, int(3.f * px_per_m)), gap = std::max(3, int(6.f * px_per_m));
  const auto centre = highway ? yellow : white;
  for (int y = 0; y < h; y += dash + gap) c.rect(w / 2 - 1, y, w / 2 + 1, y + dash, centre);
  return c.img;
}

// A facade: light walls (the material tints them) and rows of dark windows, top floor first.
engine::TextureImage windows(int floors, int columns) {
  const int cw = 16, ch = 16;
  Canvas c(columns * cw, floors * ch, {245, 245, 245, 255});
  for (int f = 0; f < floors; ++f)
    for (int k = 0; k < columns; ++k) {
      const bool lit = ((f * 7 + k * 3) % 5) == 0;
      c.rect(k * cw + 3, f * ch + 4, k * cw + cw - 3, f * ch + ch - 3,
             lit ? std::array<std::uint8_t, 4>{250, 226, 150, 255} : std::array<std::uint8_t, 4>{70, 90, 120, 255});
    }
  return c.img;
}

// Warning stripes for cones and barriers: white and dark bands.
engine::TextureImage stripes() {
  Canvas c(8, 64, {255, 255, 255, 255});
  for (int y = 0; y < 64; y += 16) c.rect(0, y, 8, y + 8, {40, 40, 40, 255});
  return c.img;
}

// Burnt paint for a wrecked car: soot blotches over charred metal, a few rust-brown flecks.
engine::TextureImage scorched() {
  const int n = 64;
  Canvas c(n, n, {70, 66, 62, 255});
  std::uint32_t h = 2166136261u;
  auto next = [&h] {
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    return h;
  };
  for (int k = 0; k < 90; ++k) {
    const int x = int(next() % n), y = int(next() % n), r = 2 + int(next() % 6);
    const std::uint8_t v = std::uint8_t(18 + next() % 30);
    c.rect(x - r, y - r, x + r, y + r, {v, v, std::uint8_t(v * 0.9f), 255});
  }
  for (int k = 0; k < 25; ++k) {
    const int x = int(next() % n), y = int(next() % n);
    c.rect(x, y, x + 2, y + 2, {110, 60, 30, 255});
  }
  return c.img;
}

}  // namespace

void make_textures() {
  if (engine::TextureLibrary::get("play_road")) return;
  engine::TextureLibrary::put("play_road", road(16.f, 736.f, false));
  engine::TextureLibrary::put("play_highway", road(20.f, 900.f, true));
  engine::TextureLibrary::put("play_windows_4", windows(4, 6));
  engine::TextureLibrary::put("play_windows_8", windows(8, 6));
  engine::TextureLibrary::put("play_windows_16", windows(16, 6));
  engine::TextureLibrary::put("play_stripes", stripes());
  engine::TextureLibrary::put("play_scorched", scorched());
}

}  // namespace scenes::play
