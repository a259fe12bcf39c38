// The layout check's text estimate against the font the window draws with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/text_cache.h"
#include "platform/ui/text_metrics.h"

namespace {

TEST(TextMetrics, TheEstimateMatchesTheWindowsFont) {
  engine::render::TextCache cache;
  ASSERT_TRUE(cache.ok());
  const std::string texts[] = {"Top speed 165 km/h",
                               "Watch a short video and get 500 coins for new police cars.",
                               "Highway Pursuit Car",
                               "Choose your country",
                               "Congrates You have got 100 Coins!",
                               "The beat cop's reliable cruiser",
                               "Double coins (video)",
                               "0123456789 /:!?.,'"};
  for (const int px : {20, 22, 28, 32, 44, 72})
    for (const bool bold : {false, true})
      for (const std::string& t : texts) {
        SCOPED_TRACE(t + " at " + std::to_string(px) + (bold ? " bold" : ""));
        const float real = float(cache.measure(t, px, bold));
        ASSERT_GT(real, 0.f);
        // Hinting rounds each advance to whole pixels: a few percent at small sizes.
        EXPECT_NEAR(engine::ui::TextMetrics::width(t, float(px), bold), real, 2.f + real * 0.03f);
      }
}

}  // namespace
