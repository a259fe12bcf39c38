#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

// A capture held short drops its oldest half at a time, and marks taken before a drop still
// find the lines kept since.
TEST(LogCapture, AShortLimitKeepsTheNewestLinesAndMarksStayValid) {
  engine::Engine e;  // the capture and its limit are the engine's
  engine::Log::set_capture_limit(4);
  const std::size_t start = engine::Log::mark();
  for (int i = 0; i < 10; ++i) engine::log("line " + std::to_string(i));
  const std::size_t late = engine::Log::mark() - 2;
  EXPECT_EQ(engine::Log::mark(), start + 10);
  EXPECT_LE(engine::Log::captured().size(), 4u);
  EXPECT_EQ(engine::Log::captured().back().text, "line 9");
  EXPECT_FALSE(engine::Log::contains("line 0"));
  const auto tail = engine::Log::since(late);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0].text, "line 8");
  EXPECT_EQ(tail[1].text, "line 9");
  EXPECT_TRUE(engine::Log::contains_since(start, "line 9"));

  // Below two lines a capture could not hold the line just logged and the one before it.
  engine::Log::set_capture_limit(0);
  engine::log("a");
  engine::log("b");
  EXPECT_EQ(engine::Log::captured().size(), 2u);
  EXPECT_EQ(engine::Log::captured().back().text, "b");
}

}  // namespace
