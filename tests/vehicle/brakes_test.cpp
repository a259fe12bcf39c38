/*
 * Checks the brake force wheel by wheel, and the hold on a car that barely moves.
 */
#include "platform/vehicle/brakes.h"

#include <gtest/gtest.h>

#include "platform/vehicle/gravity.h"

using engine::Brakes;

TEST(Brakes, ShareThePedalSixtyFortyAndAbsHoldsEachWheelUnderItsGrip) {
  Brakes b;
  b.params.force = 26000.f;
  // Wheels 0 and 1 are the front pair. Each takes 26000 * 0.6 / 2 = 7800, each rear wheel 26000 *
  // 0.4 / 2 = 5200. ABS caps the pedal's part at 0.9 of the peak, and the handbrake's 6000 is
  // added after that cap.
  struct Case {
    const char* what;
    int wheel;
    float pedal, peak;
    bool abs, handbrake;
    float force;
  } cases[] = {
      {"front wheel, full pedal", 0, 1.f, 1e6f, false, false, 7800.f},
      {"rear wheel, full pedal", 3, 1.f, 1e6f, false, false, 5200.f},
      {"half pedal", 1, 0.5f, 1e6f, false, false, 3900.f},
      {"ABS under the grip leaves it", 0, 1.f, 10000.f, true, false, 7800.f},
      {"ABS over the grip holds it under", 0, 1.f, 5000.f, true, false, 4500.f},
      {"no ABS over the grip", 0, 1.f, 5000.f, false, false, 7800.f},
      {"handbrake on a rear wheel, beyond ABS", 2, 1.f, 1000.f, true, true, 900.f + 6000.f},
      {"handbrake alone", 3, 0.f, 1000.f, true, true, 6000.f},
      {"handbrake leaves the front alone", 0, 0.f, 1000.f, true, true, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(b.wheel_force(c.wheel, c.pedal, c.peak, c.abs, c.handbrake), c.force);
  }
  // Under full pedal the four shares must add up to the whole force.
  float sum = 0.f;
  for (int w = 0; w < 4; ++w) sum += b.wheel_force(w, 1.f, 1e6f, false, false);
  EXPECT_FLOAT_EQ(sum, 26000.f);
}

TEST(Brakes, HoldAParkedCarUntilItRolls) {
  Brakes b;
  EXPECT_FLOAT_EQ(b.parked_hold(0.2f, 1500.f, 0.02f), 0.02f * 1500.f * engine::gravity * 0.02f);
  // The limit itself already counts as rolling, so the hold is zero there.
  EXPECT_EQ(b.parked_hold(b.params.parked_speed, 1500.f, 0.02f), 0.f);
  EXPECT_EQ(b.parked_hold(5.f, 1500.f, 0.02f), 0.f);
}
