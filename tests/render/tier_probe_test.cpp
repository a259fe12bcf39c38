#include "platform/render/tier_probe.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using engine::render::Quality;
using engine::render::TierProbe;

// Feeds frames of `seconds` until the probe switches the tier or stops measuring.
std::optional<Quality> run(TierProbe& p, double seconds) {
  for (int i = 0; i < 200 && p.measuring(); ++i)
    if (auto q = p.add(seconds)) return q;
  return std::nullopt;
}

TEST(TierProbe, CheapFramesGoHighAndStay) {
  TierProbe p(Quality::low, false);
  EXPECT_EQ(run(p, 0.002), Quality::high);
  EXPECT_EQ(run(p, 0.006), std::nullopt);  // high is cheap enough too
  EXPECT_FALSE(p.measuring());
  EXPECT_EQ(p.quality(), Quality::high);
}

TEST(TierProbe, HighTooDearComesBackDownAndIsNotTriedAgain) {
  TierProbe p(Quality::low, false);
  ASSERT_EQ(run(p, 0.002), Quality::high);
  ASSERT_EQ(run(p, 0.030), Quality::low);
  EXPECT_EQ(run(p, 0.002), std::nullopt);  // cheap on low again: not up a second time
  EXPECT_FALSE(p.measuring());
  EXPECT_EQ(p.quality(), Quality::low);
}

TEST(TierProbe, AChosenTierStays) {
  TierProbe high(Quality::high, true);
  EXPECT_EQ(run(high, 0.030), std::nullopt);
  EXPECT_EQ(high.quality(), Quality::high);

  TierProbe low(Quality::low, false);
  low.fix_tier();  // the player chose in Settings -> Graphics
  EXPECT_EQ(run(low, 0.001), std::nullopt);
  EXPECT_EQ(low.quality(), Quality::low);
}

TEST(TierProbe, WarmUpFramesAndBadTimesAreNotCounted) {
  TierProbe p(Quality::high, false);
  // Slow warm-up frames (shaders compiling) and times that are no time at all change nothing.
  for (int i = 0; i < TierProbe::warm_up_frames; ++i) EXPECT_EQ(p.add(1.0), std::nullopt);
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(p.add(bad), std::nullopt);
  for (int i = 0; i + 1 < TierProbe::sample_frames; ++i) EXPECT_EQ(p.add(0.010), std::nullopt);
  EXPECT_TRUE(p.measuring());
  EXPECT_EQ(p.add(0.010), std::nullopt);  // the last sample: 10 ms on high is fast enough
  EXPECT_FALSE(p.measuring());
  EXPECT_EQ(p.quality(), Quality::high);
}

}  // namespace
