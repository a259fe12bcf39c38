/*
 * Checks that the steering position moves toward the request at a limited rate, and that the angle
 * it stands for shrinks as the car nears its top speed.
 */
#include "platform/vehicle/steering.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Steering;

TEST(Steering, TurnsTowardTheRequestAtItsRate) {
  Steering s;
  s.params.rate = 4.f;
  s.params.max_angle = 30.f;
  // A step moves 4 * 0.02 = 0.08 of full lock, which is 2.4 degrees of 30.
  EXPECT_FLOAT_EQ(s.update(1.f, 0.02f, 0.f, 200.f), 0.08f * 30.f);
  for (int i = 0; i < 11; ++i) s.update(1.f, 0.02f, 0.f, 200.f);
  EXPECT_FLOAT_EQ(s.position(), 0.96f);
  s.update(1.f, 0.02f, 0.f, 200.f);
  EXPECT_FLOAT_EQ(s.position(), 1.f);  // no overshoot
  s.update(1.f, 0.02f, 0.f, 200.f);
  EXPECT_FLOAT_EQ(s.angle(), 30.f);
  s.update(-1.f, 0.02f, 0.f, 200.f);
  EXPECT_FLOAT_EQ(s.position(), 0.92f);
}

TEST(Steering, FullLockNarrowsWithSpeed) {
  struct Case {
    const char* what;
    float kmh, max_kmh, angle;
  } cases[] = {
      {"standing", 0.f, 200.f, 32.f},
      {"half the top speed", 100.f, 200.f, 32.f * (1.f - 0.65f * 0.5f)},
      {"at the top speed", 200.f, 200.f, 32.f * 0.35f},
      {"past it", 260.f, 200.f, 32.f * 0.35f},
      {"no top speed set, standing", 0.f, 0.f, 32.f},
      {"no top speed set, moving", 50.f, 0.f, 32.f * 0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steering s;
    s.params.rate = 1000.f;  // straight to the request
    EXPECT_NEAR(s.update(1.f, 0.02f, c.kmh / 3.6f, c.max_kmh), c.angle, 1e-4f);
    // Standing with no top speed set makes the speed ratio 0 / 0, which would spread NaN into the
    // angle unless it is handled apart.
    EXPECT_FALSE(std::isnan(s.angle()));
  }
}
