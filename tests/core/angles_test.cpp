/*
 * Checks the angle helpers against hand-worked values: degrees wrapped into one turn, and the
 * signed turn between two directions.
 */
#include <gtest/gtest.h>

#include "platform/core/angles.h"

namespace {

TEST(Angles, WrapIntoTheirRanges) {
  struct Case {
    float in, wrapped, signed_wrapped;
  };
  // The signed range holds -180 but not 180: 540 less one turn is 180, which the signed form gives
  // as -180.
  const Case cases[] = {
      {0.f, 0.f, 0.f},        {90.f, 90.f, 90.f}, {-90.f, 270.f, -90.f}, {190.f, 190.f, -170.f}, {-190.f, 170.f, 170.f},
      {540.f, 180.f, -180.f}, {720.f, 0.f, 0.f},  {-725.f, 355.f, -5.f}, {359.99995f, 0.f, 0.f},  // a hair below a full turn is none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_NEAR(engine::wrap_degrees(c.in), c.wrapped, 1e-3f);
    EXPECT_NEAR(engine::wrap_signed_degrees(c.in), c.signed_wrapped, 1e-3f);
  }
}

TEST(Angles, YawBetweenIsTheTurnOnTheGroundRightPositive) {
  const glm::vec3 north{0.f, 0.f, 1.f};
  EXPECT_NEAR(engine::yaw_between(north, {1.f, 0.f, 0.f}), 90.f, 1e-4f);
  EXPECT_NEAR(engine::yaw_between(north, {-1.f, 0.f, 0.f}), -90.f, 1e-4f);
  EXPECT_NEAR(engine::yaw_between(north, {1.f, 5.f, 1.f}), 45.f, 1e-4f);  // height does not count
  // A half turn is equally long either way, so only its size is checked, not its sign.
  EXPECT_NEAR(std::abs(engine::yaw_between(north, -north)), 180.f, 1e-4f);
  EXPECT_EQ(engine::yaw_between(north, {0.f, 3.f, 0.f}), 0.f);  // straight up has no heading
  EXPECT_EQ(engine::flat({1.f, 2.f, 3.f}), glm::vec3(1.f, 0.f, 3.f));
}

}  // namespace
