#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace {

using engine::Random;

// The expected values are worked out from the generator's published sequence, not read back
// from this code: a seed must give these numbers with every compiler and standard library.
TEST(Random, TheGeneratorIsTheStandardMersenneTwister) {
  Random r(5489);
  const std::vector<std::uint32_t> first{3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
  for (std::uint32_t want : first) EXPECT_EQ(r.next(), want);
  Random fresh(5489);
  for (int i = 0; i < 9999; ++i) fresh.next();
  EXPECT_EQ(fresh.next(), 4123659995u);  // the 10000th output the standard fixes
}

TEST(Random, RangesGiveFixedValuesForFixedSeeds) {
  struct Case {
    std::uint32_t seed;
    int lo, hi;
    std::vector<int> want;
  } cases[] = {
      {1, 1, 9, {4, 9, 7, 9, 1, 2, 3, 9, 2, 3}},
      {7, 1, 9, {1, 3, 8, 3, 4, 9, 7, 5, 9, 3}},
      {12345, 1, 9, {9, 9, 3, 2, 2, 1, 2, 8, 6, 5}},
      {7, -5, 5, {-5, -3, 3, -2, -1, 5, 2, 0}},
      {7, 5, -5, {-5, -3, 3, -2, -1, 5, 2, 0}},  // reversed ends are swapped
      {7, 4, 4, {4, 4, 4}},
      {7, INT_MIN, INT_MAX, {-1819742033, -1171069756, 1202242073}},
      // A range of 3 * 2^30 turns a quarter of the draws away (the 2nd here): no bias, one more draw.
      {7, -1610612736, 1610612735, {-1364806525, 901681554, -583131272, -198397774}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " range " << c.lo << ".." << c.hi);
    Random r(c.seed);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.want.size(); ++i) got.push_back(r.int_in(c.lo, c.hi));
    EXPECT_EQ(got, c.want);
  }
}

TEST(Random, ARejectedDrawIsReplacedByTheNextOne) {
  Random r(7);
  for (int i = 0; i < 8; ++i) r.int_in(-1610612736, 1610612735);  // 3 * 2^30 values
  EXPECT_EQ(r.next(), 2312822158u) << "eight values took ten draws";
}

TEST(Random, FloatsAndUnitsGiveFixedValuesForFixedSeeds) {
  Random r(7);
  const float want[] = {-1.6184587478637695f, -0.863304853439331f, 1.8995939493179321f, -0.40513914823532104f};
  for (float w : want) EXPECT_EQ(r.float_in(-2.f, 3.f), w);
  Random u(1);
  const double units[] = {0.417022004702574, 0.7203244934421581, 0.00011437481734488664, 0.30233257263183977};
  for (double w : units) EXPECT_EQ(u.unit(), w);
}

TEST(Random, FloatRangesStayHalfOpen) {
  Random r(3);
  const float lo = 1.f, hi = std::nextafter(1.f, 2.f);  // adjacent: every draw must give lo
  for (int i = 0; i < 1000; ++i) {
    const float v = r.float_in(lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LT(v, hi);
  }
  EXPECT_EQ(r.float_in(2.f, 2.f), 2.f);
  for (int i = 0; i < 1000; ++i) {
    const float v = r.float_in(3.f, 1.f);  // reversed ends are swapped
    ASSERT_GE(v, 1.f);
    ASSERT_LT(v, 3.f);
  }
}

// The engine's own numbers go through the same mapping: a seeded run picks the same game anywhere.
TEST(Random, TheEngineMapsItsSeedTheSameWay) {
  engine::Engine e;
  e.seed(7);
  std::vector<int> got;
  for (int i = 0; i < 10; ++i) got.push_back(e.random_int(1, 9));
  EXPECT_EQ(got, (std::vector<int>{1, 3, 8, 3, 4, 9, 7, 5, 9, 3}));
}

}  // namespace
