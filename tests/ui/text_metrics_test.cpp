#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text_metrics.h"

namespace engine::ui {
namespace {

TEST(TextMetrics, WidthsFollowTheFontAndItsSize) {
  // "AV" is two advances with no kerning; bold is wider; a size twice as big, twice as wide.
  EXPECT_NEAR(TextMetrics::width("AV", 1000.f, false), 1368.f, 0.5f);
  EXPECT_NEAR(TextMetrics::width("AV", 1000.f, true), 1548.f, 0.5f);
  EXPECT_NEAR(TextMetrics::width("Siren City", 56.f, false), 2.f * TextMetrics::width("Siren City", 28.f, false), 0.01f);
  // The widest line counts; a letter outside the table still takes room.
  EXPECT_FLOAT_EQ(TextMetrics::width("ab\nabcd", 28.f, false), TextMetrics::width("abcd", 28.f, false));
  EXPECT_GT(TextMetrics::width("\xC3\xA9", 28.f, false), 10.f);
  EXPECT_FLOAT_EQ(TextMetrics::width("", 28.f, false), 0.f);
  EXPECT_NEAR(TextMetrics::line_height(28.f), 32.6f, 0.1f);
}

TEST(TextMetrics, LinesBreakAtSpacesOnlyWhenTooWide) {
  struct Case {
    const char* text;
    float wrap;
    std::vector<std::string> lines;
  } cases[] = {
      {"Top speed 165 km/h", 0.f, {"Top speed 165 km/h"}},
      {"Top speed 165 km/h", 400.f, {"Top speed 165 km/h"}},
      {"Top speed 165 km/h", 200.f, {"Top speed", "165 km/h"}},
      {"Watch a short video and get 500 coins for new police cars.",
       300.f,
       {"Watch a short video", "and get 500 coins for", "new police cars."}},
      // A word wider than the rect stands on its own line, and sticks out.
      {"Supercalifragilistic word", 100.f, {"Supercalifragilistic", "word"}},
      {"Day 1\nDay 2", 0.f, {"Day 1", "Day 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextMetrics::lines(c.text, 28.f, false, c.wrap), c.lines);
  }
}

TEST(TextMetrics, PlacedAsTheRendererDrawsIt) {
  const Box box{{100.f, 100.f}, {400.f, 140.f}};
  Text t("Play", 28.f);
  const float w = TextMetrics::width("Play", 28.f, false);
  const float h = TextMetrics::line_height(28.f);
  struct Case {
    Align align;
    float x0;
  } cases[] = {{Align::left, 100.f}, {Align::center, 250.f - w / 2}, {Align::right, 400.f - w}};
  for (const auto& c : cases) {
    t.align = c.align;
    const Box b = TextMetrics::place(t, box);
    EXPECT_NEAR(b.min.x, c.x0, 0.01f);
    EXPECT_NEAR(b.max.x - b.min.x, w, 0.01f);
    EXPECT_NEAR(b.min.y, 120.f - h / 2, 0.01f);
  }
  // Broken into three lines, as wide as the rect and three lines high: taller than a 40-unit rect.
  Text store("Watch a short video and get 500 coins for new police cars.", 28.f);
  const Box wrapped = TextMetrics::place(store, box);
  EXPECT_NEAR(wrapped.max.x - wrapped.min.x, 300.f, 0.01f);
  EXPECT_NEAR(wrapped.max.y - wrapped.min.y, 3 * h, 0.01f);
  EXPECT_LT(wrapped.min.y, box.min.y);
}

}  // namespace
}  // namespace engine::ui
