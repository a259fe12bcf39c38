// The game's icon for the page: a maskable one must survive a home screen's round mask whole and
// leave no pixel see-through; the plain one is a tile with open corners.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "scenes/AppIcon.h"

namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel at(const engine::TextureImage& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[std::size_t(y * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool gold(Pixel p) { return p.a > 200 && p.r > 200 && p.g > 120 && p.g < 200 && p.b < 60; }

TEST(AppIcon, MaskableFillsTheSquareAndKeepsTheBadgeInsideTheMask) {
  for (const int size : {48, 192, 512}) {
    SCOPED_TRACE(size);
    const engine::TextureImage img = scenes::app_icon(size, true);
    ASSERT_EQ(img.width, size);
    ASSERT_EQ(img.height, size);
    ASSERT_EQ(img.rgba.size(), std::size_t(size * size * 4));
    int golden = 0, outside = 0, clear = 0;
    const float c = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Pixel p = at(img, x, y);
        if (p.a != 255) ++clear;
        if (!gold(p)) continue;
        ++golden;
        // The mask keeps two fifths of the width round the middle; the badge keeps clear of its edge.
        if (std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) > float(size) * 0.36f) ++outside;
      }
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(golden, size * size / 20);                    // the badge is there, not a blank tile
    EXPECT_TRUE(gold(at(img, size / 2, size * 62 / 100)));  // the star in the shield's middle
  }
}

TEST(AppIcon, PlainIconIsATileWithOpenCorners) {
  const engine::TextureImage img = scenes::app_icon(192, false);
  ASSERT_EQ(img.width, 192);
  for (const auto& [x, y] : {std::pair{0, 0}, {191, 0}, {0, 191}, {191, 191}}) EXPECT_EQ(at(img, x, y).a, 0);
  // Inside the tile's edge, halfway along each side: opaque.
  for (const auto& [x, y] : {std::pair{96, 8}, {96, 183}, {8, 96}, {183, 96}}) EXPECT_EQ(at(img, x, y).a, 255);
  EXPECT_TRUE(gold(at(img, 96, 192 * 62 / 100)));
}

}  // namespace
