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

using RGBA = std::array<std::uint8_t, 4>;

// A small hash noise, the same on every run.
std::uint32_t noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
RGBA shade(RGBA c, int by) {
  for (int k = 0; k < 3; ++k) c[std::size_t(k)] = std::uint8_t(std::clamp(int(c[std::size_t(k)]) + by, 0, 255));
  return c;
}
// Rows counted from the bottom: v runs up the walls.
struct Facade : Canvas {
  using Canvas::Canvas;
  void up(int x0, int y0, int x1, int y1, RGBA c) { rect(x0, img.height - y1, x1, img.height - y0, c); }
  void speckle(int amount, std::uint32_t seed) {
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        auto* p = &img.rgba[std::size_t((y * img.width + x) * 4)];
        const int d = int(noise(std::uint32_t(x), std::uint32_t(y), seed) % std::uint32_t(2 * amount + 1)) - amount;
        for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(std::clamp(int(p[k]) + d, 0, 255));
      }
  }
};

// One window of a facade bay: glass with the sky's gradient (or a lit room), a shadowed reveal
// at its head and one side, so the wall reads as having depth, and a sill below.
void window(Facade& c, int x0, int y0, int x1, int y1, std::uint32_t h, RGBA frame) {
  const bool lit = h % 9u == 0u, blind = h % 7u == 1u;
  c.up(x0 - 1, y0 - 2, x1 + 1, y0, shade(frame, 10));  // the sill
  c.up(x0, y0, x1, y1, frame);
  for (int y = y0 + 1; y < y1 - 1; ++y) {
    const int t = (y - y0) * 40 / std::max(y1 - y0, 1);
    RGBA g = lit ? RGBA{235, 200, 130, 255} : RGBA{std::uint8_t(52 + t), std::uint8_t(66 + t), std::uint8_t(86 + t), 255};
    if (blind && y > y1 - 7) g = {200, 196, 184, 255};
    c.up(x0 + 1, y, x1 - 1, y + 1, g);
  }
  c.up(x0 + 1, y1 - 4, x1 - 1, y1 - 1, {34, 38, 46, 255});  // the head's shadow
  c.up(x0 + 1, y0 + 1, x0 + 3, y1 - 1, {40, 46, 56, 255});   // and the side's
  c.up((x0 + x1) / 2, y0 + 1, (x0 + x1) / 2 + 1, y1 - 4, frame);  // the mullion
}

// 8 bays by 8 storeys, 32 pixels a bay: painted walls with punched windows.
engine::TextureImage facade_render() {
  Facade c(256, 256, {236, 232, 224, 255});
  c.speckle(6, 1);
  for (int f = 0; f < 8; ++f) {
    c.up(0, f * 32, 256, f * 32 + 2, {214, 210, 202, 255});  // the floor's string course
    for (int b = 0; b < 8; ++b) window(c, b * 32 + 8, f * 32 + 9, b * 32 + 24, f * 32 + 27, noise(std::uint32_t(b), std::uint32_t(f), 5), {226, 226, 222, 255});
  }
  return c.img;
}

// Brick courses with stone lintels over tall windows.
engine::TextureImage facade_brick() {
  Facade c(256, 256, {178, 110, 86, 255});
  for (int y = 0; y < 256; y += 4) {
    c.up(0, y, 256, y + 1, {150, 128, 116, 255});
    const int off = (y / 4) % 2 ? 4 : 0;
    for (int x = off; x < 256; x += 8) c.up(x, y, x + 1, y + 4, {150, 128, 116, 255});
  }
  c.speckle(10, 2);
  for (int f = 0; f < 8; ++f)
    for (int b = 0; b < 8; ++b) {
      window(c, b * 32 + 9, f * 32 + 7, b * 32 + 23, f * 32 + 27, noise(std::uint32_t(b), std::uint32_t(f), 9), {240, 238, 232, 255});
      c.up(b * 32 + 7, f * 32 + 27, b * 32 + 25, f * 32 + 30, {220, 212, 196, 255});
    }
  return c.img;
}

// A curtain wall: glass bays between mullions, an opaque spandrel at each floor.
engine::TextureImage facade_glass() {
  Facade c(256, 256, {80, 108, 128, 255});
  for (int f = 0; f < 8; ++f)
    for (int b = 0; b < 8; ++b) {
      const std::uint32_t h = noise(std::uint32_t(b), std::uint32_t(f), 13);
      for (int y = 8; y < 32; ++y) {
        const int t = (y - 8) * 2 + int(h % 24u);
        c.up(b * 32, f * 32 + y, b * 32 + 32, f * 32 + y + 1,
             {std::uint8_t(70 + t), std::uint8_t(100 + t), std::uint8_t(122 + t), 255});
      }
      if (h % 11u == 0u) c.up(b * 32 + 2, f * 32 + 10, b * 32 + 30, f * 32 + 30, {226, 206, 150, 255});
      c.up(b * 32, f * 32, b * 32 + 32, f * 32 + 8, {58, 66, 76, 255});
      c.up(b * 32, f * 32, b * 32 + 2, f * 32 + 32, {150, 156, 162, 255});
    }
  return c.img;
}

// Four shops across 24 m: a stall riser, lit display windows with shelves, a door, and a
// sign band in each shop's colour.
engine::TextureImage shopfronts() {
  Facade c(256, 48, {120, 118, 112, 255});
  const RGBA signs[4] = {{196, 52, 48, 255}, {40, 120, 76, 255}, {36, 84, 160, 255}, {214, 160, 40, 255}};
  for (int s = 0; s < 4; ++s) {
    const int x0 = s * 64;
    c.up(x0, 0, x0 + 64, 5, {52, 54, 58, 255});
    c.up(x0 + 3, 5, x0 + 61, 36, {236, 214, 164, 255});
    for (int y = 8; y < 34; y += 7) c.up(x0 + 5, y, x0 + 46, y + 2, {150, 110, 80, 255});
    for (int k = 0; k < 6; ++k)
      c.up(x0 + 6 + k * 7, 10 + int(noise(std::uint32_t(s), std::uint32_t(k), 3) % 16u), x0 + 10 + k * 7, 30,
           shade(signs[(s + k) % 4], 30));
    c.up(x0 + 48, 5, x0 + 60, 34, {70, 76, 84, 255});  // the door
    c.up(x0 + 50, 8, x0 + 58, 31, {110, 128, 146, 255});
    c.up(x0 + 3, 20, x0 + 46, 21, {90, 90, 90, 255});   // the transom
    c.up(x0, 36, x0 + 64, 48, signs[s]);
    for (int k = 0; k < 5; ++k) c.up(x0 + 12 + k * 8, 40, x0 + 17 + k * 8, 45, {248, 244, 232, 255});  // lettering
    c.up(x0, 0, x0 + 3, 48, {200, 196, 186, 255});  // pilasters
    c.up(x0 + 61, 0, x0 + 64, 48, {200, 196, 186, 255});
  }
  return c.img;
}

// Paving slabs, three metres of them.
engine::TextureImage paving() {
  Facade c(64, 64, {190, 188, 182, 255});
  c.speckle(8, 4);
  for (int k = 0; k < 64; k += 16) {
    c.up(0, k, 64, k + 1, {150, 148, 144, 255});
    c.up(k, 0, k + 1, 64, {150, 148, 144, 255});
  }
  return c.img;
}

// A zebra crossing's stripes across the road, over asphalt.
engine::TextureImage zebra() {
  Canvas c(16, 4, asphalt);
  c.rect(0, 0, 8, 4, white);
  return c.img;
}

}  // namespace

void make_textures() {
  if (engine::TextureLibrary::get("play_road")) return;
  engine::TextureLibrary::put("play_road", road(16.f, 736.f, false));
  engine::TextureLibrary::put("play_highway", road(20.f, 900.f, true));
  engine::TextureLibrary::put("play_stripes", stripes());
  engine::TextureLibrary::put("play_scorched", scorched());
  engine::TextureLibrary::put("city_facade_render", facade_render());
  engine::TextureLibrary::put("city_facade_brick", facade_brick());
  engine::TextureLibrary::put("city_facade_glass", facade_glass());
  engine::TextureLibrary::put("city_shopfront", shopfronts());
  engine::TextureLibrary::put("city_paving", paving());
  engine::TextureLibrary::put("city_zebra", zebra());
}

}  // namespace scenes::play
