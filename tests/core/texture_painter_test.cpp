// Icons drawn in code: shapes cover their inside, leave their outside clear with a soft edge,
// erasing cuts holes, arcs stop at their ends, and the picture is white with the coverage as alpha.
#include <gtest/gtest.h>

#include "platform/core/texture_painter.h"

namespace {

using engine::TexturePainter;

// The coverage at a point of the 100-unit design square, on a 100-pixel picture.
float at(const TexturePainter& p, float x, float y) { return p.coverage(int(x), int(y)); }

TEST(TexturePainter, ShapesCoverTheirInsideWithASoftEdge) {
  struct Case {
    const char* shape;
    void (*draw)(TexturePainter&);
    glm::vec2 inside, outside;
  };
  const Case cases[] = {
      {"circle",
       [](TexturePainter& p) {
         p.circle({50, 50}, 20);
       },
       {50, 50},
       {50, 75}},
      {"capsule",
       [](TexturePainter& p) {
         p.capsule({20, 50}, {80, 50}, 10);
       },
       {78, 50},
       {50, 60}},
      {"polygon",
       [](TexturePainter& p) {
         p.polygon({{10, 10}, {90, 10}, {10, 90}});
       },
       {20, 20},
       {70, 70}},
      {"polygon wound the other way",
       [](TexturePainter& p) {
         p.polygon({{10, 10}, {10, 90}, {90, 10}});
       },
       {20, 20},
       {70, 70}},
      {"rounded rect",
       [](TexturePainter& p) {
         p.round_rect({20, 20}, {80, 60}, 15);
       },
       {50, 40},
       {21, 21}},
      {"ring",
       [](TexturePainter& p) {
         p.ring({50, 50}, 30, 8);
       },
       {50, 20.5f},
       {50, 50}},
  };
  for (const Case& c : cases) {
    TexturePainter p(100);
    c.draw(p);
    EXPECT_FLOAT_EQ(at(p, c.inside.x, c.inside.y), 1.f) << c.shape;
    EXPECT_FLOAT_EQ(at(p, c.outside.x, c.outside.y), 0.f) << c.shape;
  }
  // A circle's edge pixel is part covered.
  TexturePainter p(100);
  p.circle({50.5f, 50.5f}, 20.f);
  EXPECT_GT(at(p, 70, 50), 0.2f);
  EXPECT_LT(at(p, 70, 50), 0.8f);
}

TEST(TexturePainter, ErasingCutsAHoleAndArcsStopAtTheirEnds) {
  TexturePainter p(100);
  p.circle({50, 50}, 30);
  p.circle({50, 50}, 10, true);
  EXPECT_FLOAT_EQ(at(p, 50, 50), 0.f);
  EXPECT_FLOAT_EQ(at(p, 50, 25), 1.f);

  // A quarter arc from 12 to 3 o'clock: lit at half past one, clear at 6 and at 9.
  TexturePainter arc(100);
  arc.ring({50, 50}, 30, 6, 0.f, 90.f);
  EXPECT_FLOAT_EQ(at(arc, 50 + 21.2f, 50 - 21.2f), 1.f);
  EXPECT_FLOAT_EQ(at(arc, 50, 80), 0.f);
  EXPECT_FLOAT_EQ(at(arc, 20, 50), 0.f);
}

TEST(TexturePainter, ThePictureIsWhiteWithTheCoverageAsAlphaAtAnySize) {
  for (int size : {32, 128}) {
    TexturePainter p(size);
    p.round_rect({0, 0}, {50, 100}, 0);  // the left half
    const engine::TextureImage img = p.image();
    ASSERT_EQ(img.width, size);
    ASSERT_EQ(img.height, size);
    ASSERT_EQ(img.rgba.size(), std::size_t(size * size * 4));
    const auto pixel = [&](int x, int y) { return &img.rgba[std::size_t((y * size + x) * 4)]; };
    EXPECT_EQ(pixel(size / 4, size / 2)[3], 255) << size;
    EXPECT_EQ(pixel(size * 3 / 4, size / 2)[3], 0) << size;
    EXPECT_EQ(pixel(size * 3 / 4, size / 2)[0], 255) << size;  // white even where clear: no dark fringe
  }
  EXPECT_FLOAT_EQ(TexturePainter(10).coverage(-1, 3), 0.f);
  EXPECT_FLOAT_EQ(TexturePainter(10).coverage(3, 10), 0.f);
}

}  // namespace
