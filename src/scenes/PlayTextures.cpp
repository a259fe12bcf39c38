#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/texture_library.h"
#include "platform/modeller/slot_mesh.h"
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
// Rows counted from the foot of the wall: the first row is where v is 0, and v runs up the walls.
struct Facade : Canvas {
  using Canvas::Canvas;
  void up(int x0, int y0, int x1, int y1, RGBA c) { rect(x0, y0, x1, y1, c); }
  void speckle(int amount, std::uint32_t seed) {
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        auto* p = &img.rgba[std::size_t((y * img.width + x) * 4)];
        const int d = int(noise(std::uint32_t(x), std::uint32_t(y), seed) % std::uint32_t(2 * amount + 1)) - amount;
        for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(std::clamp(int(p[k]) + d, 0, 255));
      }
  }
};

// A room lit at dusk: warm, its alpha marking it as glowing on its own.
constexpr RGBA lit_room{252, 184, 98, 0};

// One window of a facade bay: glass with the sky's gradient (or a lit room), a shadowed reveal
// at its head and one side, so the wall reads as having depth, and a sill below. At dusk a
// third of the rooms are lit, those lit by day among them.
void window(Facade& c, int x0, int y0, int x1, int y1, std::uint32_t h, RGBA frame, bool dusk) {
  const bool lit = h % (dusk ? 3u : 9u) == 0u, blind = h % 7u == 1u;
  c.up(x0 - 1, y0 - 2, x1 + 1, y0, shade(frame, 10));  // the sill
  c.up(x0, y0, x1, y1, frame);
  for (int y = y0 + 1; y < y1 - 1; ++y) {
    const int t = (y - y0) * 40 / std::max(y1 - y0, 1);
    RGBA g = lit ? (dusk ? lit_room : RGBA{235, 200, 130, 255})
                 : RGBA{std::uint8_t(52 + t), std::uint8_t(66 + t), std::uint8_t(86 + t), 255};
    if (blind && y > y1 - 7) g = {200, 196, 184, 255};
    c.up(x0 + 1, y, x1 - 1, y + 1, g);
  }
  c.up(x0 + 1, y1 - 4, x1 - 1, y1 - 1, {34, 38, 46, 255});        // the head's shadow
  c.up(x0 + 1, y0 + 1, x0 + 3, y1 - 1, {40, 46, 56, 255});        // and the side's
  c.up((x0 + x1) / 2, y0 + 1, (x0 + x1) / 2 + 1, y1 - 4, frame);  // the mullion
}

// 8 bays by 8 storeys, 32 pixels a bay: painted walls with punched windows.
engine::TextureImage facade_render(bool dusk) {
  Facade c(256, 256, {236, 232, 224, 255});
  c.speckle(6, 1);
  for (int f = 0; f < 8; ++f) {
    c.up(0, f * 32, 256, f * 32 + 2, {214, 210, 202, 255});  // the floor's string course
    for (int b = 0; b < 8; ++b)
      window(c, b * 32 + 8, f * 32 + 9, b * 32 + 24, f * 32 + 27, noise(std::uint32_t(b), std::uint32_t(f), 5),
             {226, 226, 222, 255}, dusk);
  }
  return c.img;
}

// Brick courses with stone lintels over tall windows.
engine::TextureImage facade_brick(bool dusk) {
  Facade c(256, 256, {178, 110, 86, 255});
  for (int y = 0; y < 256; y += 4) {
    c.up(0, y, 256, y + 1, {150, 128, 116, 255});
    const int off = (y / 4) % 2 ? 4 : 0;
    for (int x = off; x < 256; x += 8) c.up(x, y, x + 1, y + 4, {150, 128, 116, 255});
  }
  c.speckle(10, 2);
  for (int f = 0; f < 8; ++f)
    for (int b = 0; b < 8; ++b) {
      window(c, b * 32 + 9, f * 32 + 7, b * 32 + 23, f * 32 + 27, noise(std::uint32_t(b), std::uint32_t(f), 9),
             {240, 238, 232, 255}, dusk);
      c.up(b * 32 + 7, f * 32 + 27, b * 32 + 25, f * 32 + 30, {220, 212, 196, 255});
    }
  return c.img;
}

// A curtain wall: glass bays between mullions, an opaque spandrel at each floor.
engine::TextureImage facade_glass(bool dusk) {
  Facade c(256, 256, {80, 108, 128, 255});
  for (int f = 0; f < 8; ++f)
    for (int b = 0; b < 8; ++b) {
      const std::uint32_t h = noise(std::uint32_t(b), std::uint32_t(f), 13);
      for (int y = 8; y < 32; ++y) {
        const int t = (y - 8) * 2 + int(h % 24u);
        c.up(b * 32, f * 32 + y, b * 32 + 32, f * 32 + y + 1,
             {std::uint8_t(70 + t), std::uint8_t(100 + t), std::uint8_t(122 + t), 255});
      }
      if (h % (dusk ? 4u : 11u) == 0u)
        c.up(b * 32 + 2, f * 32 + 10, b * 32 + 30, f * 32 + 30, dusk ? RGBA{250, 224, 170, 0} : RGBA{226, 206, 150, 255});
      c.up(b * 32, f * 32, b * 32 + 32, f * 32 + 8, {58, 66, 76, 255});
      c.up(b * 32, f * 32, b * 32 + 2, f * 32 + 32, {150, 156, 162, 255});
    }
  return c.img;
}

// Four shops across 24 m: a stall riser, lit display windows with shelves, a door, and a
// sign band in each shop's colour.
engine::TextureImage shopfronts(bool dusk) {
  Facade c(256, 48, {120, 118, 112, 255});
  const RGBA signs[4] = {{196, 52, 48, 255}, {40, 120, 76, 255}, {36, 84, 160, 255}, {214, 160, 40, 255}};
  for (int s = 0; s < 4; ++s) {
    const int x0 = s * 64;
    c.up(x0, 0, x0 + 64, 5, {52, 54, 58, 255});
    c.up(x0 + 3, 5, x0 + 61, 36, {236, 214, 164, std::uint8_t(dusk ? 60 : 255)});  // lit inside at dusk
    for (int y = 8; y < 34; y += 7) c.up(x0 + 5, y, x0 + 46, y + 2, {150, 110, 80, 255});
    for (int k = 0; k < 6; ++k)
      c.up(x0 + 6 + k * 7, 10 + int(noise(std::uint32_t(s), std::uint32_t(k), 3) % 16u), x0 + 10 + k * 7, 30,
           shade(signs[(s + k) % 4], 30));
    c.up(x0 + 48, 5, x0 + 60, 34, {70, 76, 84, 255});  // the door
    c.up(x0 + 50, 8, x0 + 58, 31, {110, 128, 146, 255});
    c.up(x0 + 3, 20, x0 + 46, 21, {90, 90, 90, 255});  // the transom
    c.up(x0, 36, x0 + 64, 48, signs[s]);
    for (int k = 0; k < 5; ++k) c.up(x0 + 12 + k * 8, 40, x0 + 17 + k * 8, 45, {248, 244, 232, 255});  // lettering
    c.up(x0, 0, x0 + 3, 48, {200, 196, 186, 255});                                                     // pilasters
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

// The city's atlas: every facade (in each district's tint), the shopfronts, the paving and the
// flat colours of roofs, stone, awnings and street furniture, so a block is one draw.
constexpr int atlas_size = 1024, cell = 264, gutter = 4;

// Where tile k of the 3 x 3 grid of 256 px tiles starts (inside its gutter).
glm::ivec2 tile_origin(int k) { return {gutter + (k % 3) * cell, gutter + (k / 3) * cell}; }

// Copies `img` (tinted) to the atlas at `at`, its edges wrapped into the gutter round it so a
// tiled face blends into the next copy, not the neighbour.
void blit(engine::TextureImage& atlas, const engine::TextureImage& img, glm::ivec2 at, glm::vec3 tint) {
  for (int y = -gutter; y < img.height + gutter; ++y)
    for (int x = -gutter; x < img.width + gutter; ++x) {
      const int sx = (x + img.width) % img.width, sy = (y + img.height) % img.height;
      const int ax = at.x + x, ay = at.y + y;
      if (ax < 0 || ay < 0 || ax >= atlas.width || ay >= atlas.height) continue;
      const auto* src = &img.rgba[std::size_t((sy * img.width + sx) * 4)];
      auto* dst = &atlas.rgba[std::size_t((ay * atlas.width + ax) * 4)];
      for (int k = 0; k < 3; ++k) dst[k] = std::uint8_t(std::clamp(float(src[k]) * tint[k], 0.f, 255.f));
      dst[3] = src[3];
    }
}

const glm::vec3 render_tints[3] = {{1.f, 0.93f, 0.80f}, {0.86f, 0.92f, 1.f}, {1.f, 0.84f, 0.76f}};
const glm::vec3 brick_tints[2] = {{1.f, 1.f, 1.f}, {0.84f, 0.80f, 0.78f}};
const glm::vec3 glass_tints[2] = {{0.95f, 1.f, 1.05f}, {1.05f, 0.95f, 0.85f}};
// Flat colours, 16 px each, along the bottom of the last tile's cell.
const RGBA swatches[] = {
    {128, 128, 133, 255},                                                               // roof
    {199, 194, 184, 255},                                                               // stone
    {178, 41, 36, 255},   {31, 107, 77, 255}, {36, 71, 140, 255}, {217, 153, 38, 255},  // awnings
    {82, 133, 69, 255},                                                                 // lawn
    {140, 92, 51, 255},                                                                 // wood
    {107, 112, 120, 255},                                                               // metal
    {31, 77, 46, 255},                                                                  // bin
    {26, 77, 178, 255},                                                                 // sign, police blue
    {217, 26, 31, 255},                                                                 // hospital red
    {240, 240, 240, 255},                                                               // white
    {87, 122, 69, 255},                                                                 // grass
    {128, 120, 107, 255},                                                               // rock
    {219, 204, 158, 255},                                                               // sand
    {26, 26, 28, 255},                                                                  // dark
    {255, 244, 214, 255},                                                               // a lamp's lens
    {255, 72, 56, 255},   {64, 16, 14, 255},                                            // a signal's red, lit and not
    {66, 48, 14, 255},                                                                  // its amber, not lit
    {80, 255, 150, 255},  {14, 56, 30, 255},                                            // its green, lit and not
};
constexpr int swatch_px = 16;
glm::ivec2 swatch_origin(int k) {
  return tile_origin(8) + glm::ivec2((k % 16) * (swatch_px + 2 * gutter), 120 + (k / 16) * (swatch_px + 2 * gutter));
}

engine::TextureImage atlas(bool dusk) {
  engine::TextureImage a;
  a.width = a.height = atlas_size;
  a.rgba.assign(std::size_t(atlas_size * atlas_size * 4), 255);
  const auto render = facade_render(dusk), brick = facade_brick(dusk), glass = facade_glass(dusk);
  for (int k = 0; k < 3; ++k) blit(a, render, tile_origin(k), render_tints[k]);
  for (int k = 0; k < 2; ++k) blit(a, brick, tile_origin(3 + k), brick_tints[k]);
  for (int k = 0; k < 2; ++k) blit(a, glass, tile_origin(5 + k), glass_tints[k]);
  blit(a, paving(), tile_origin(7), glm::vec3(1.f));
  blit(a, shopfronts(dusk), tile_origin(8), glm::vec3(1.f));
  for (int k = 0; k < int(std::size(swatches)); ++k) {
    engine::TextureImage sw;
    sw.width = sw.height = swatch_px;
    sw.rgba.resize(std::size_t(swatch_px * swatch_px * 4));
    for (int i = 0; i < swatch_px * swatch_px; ++i)
      for (int c = 0; c < 4; ++c) sw.rgba[std::size_t(i * 4 + c)] = swatches[k][std::size_t(c)];
    blit(a, sw, swatch_origin(k), glm::vec3(1.f));
  }
  return a;
}

engine::modeller::AtlasRegion region(glm::ivec2 at, glm::ivec2 size, bool tiled) {
  const float n = float(atlas_size);
  return {glm::vec2(at) / n, glm::vec2(at + size) / n, tiled};
}

}  // namespace

engine::modeller::AtlasRegion atlas_region(AtlasPiece piece, int variant) {
  switch (piece) {
    case AtlasPiece::render: return region(tile_origin(std::clamp(variant, 0, 2)), {256, 256}, true);
    case AtlasPiece::brick: return region(tile_origin(3 + std::clamp(variant, 0, 1)), {256, 256}, true);
    case AtlasPiece::glass: return region(tile_origin(5 + std::clamp(variant, 0, 1)), {256, 256}, true);
    case AtlasPiece::paving: return region(tile_origin(7), {64, 64}, true);
    case AtlasPiece::shopfront: return region(tile_origin(8), {256, 48}, true);
    default: break;
  }
  const int k = std::clamp(int(piece) - int(AtlasPiece::roof) +
                               (piece == AtlasPiece::awning ? std::clamp(variant, 0, 3) : 0) +
                               (piece > AtlasPiece::awning ? 3 : 0),
                           0, int(std::size(swatches)) - 1);
  return region(swatch_origin(k), {swatch_px, swatch_px}, false);
}

glm::vec3 atlas_colour(AtlasPiece piece, int variant) {
  const int k = std::clamp(int(piece) - int(AtlasPiece::roof) +
                               (piece == AtlasPiece::awning ? std::clamp(variant, 0, 3) : 0) +
                               (piece > AtlasPiece::awning ? 3 : 0),
                           0, int(std::size(swatches)) - 1);
  const RGBA& c = swatches[std::size_t(k)];
  return glm::vec3(float(c[0]), float(c[1]), float(c[2])) / 255.f;
}

void make_textures() {
  if (engine::TextureLibrary::get("play_road")) return;
  engine::TextureLibrary::put("play_road", road(16.f, 736.f, false));
  engine::TextureLibrary::put("play_highway", road(20.f, 900.f, true));
  engine::TextureLibrary::put("play_stripes", stripes());
  engine::TextureLibrary::put("play_scorched", scorched());
  // Made when first drawn, and let go once uploaded: 4 MB each that would stay twice (here and
  // in the renderer), and the dusk one is never made in a day level.
  engine::TextureLibrary::put_made("city_atlas", [] { return atlas(false); });
  // The same city at dusk, with lit windows: what the districts wear in the late levels.
  engine::TextureLibrary::put_made("city_atlas_dusk", [] { return atlas(true); });
  engine::TextureLibrary::put("city_zebra", zebra());
}

}  // namespace scenes::play
