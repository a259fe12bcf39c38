/*
 * Checks the tyre step by step. The load gives a peak and a sliding grip, the update functions
 * move a wheel between rolling, locked and spinning, and contact() and side_grip() turn that state
 * into what reaches the road. Most states are written by hand, so a step is tested without running
 * the ones before it.
 */
#include "platform/vehicle/tyre_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/vehicle/gravity.h"

using engine::TyreModel;

namespace {

// The fields are ground contact, locked and spin, in that order. Rows for a wheel in the air spell
// them out, as this helper sets contact to true.
TyreModel::Wheel on_ground(bool locked = false, float spin = 0.f) { return {true, locked, spin}; }

}  // namespace

TEST(TyreModel, GripsWithItsLoadAndSlidesWithLess) {
  TyreModel t;
  const TyreModel::Grip g = t.grip(4000.f);
  EXPECT_FLOAT_EQ(g.peak, 1.05f * 4000.f);
  EXPECT_FLOAT_EQ(g.slide, 0.7f * 1.05f * 4000.f);
  EXPECT_EQ(t.grip(0.f).peak, 0.f);
}

TEST(TyreModel, ABrakedWheelLocksPastItsGripAndRollsAgainUnderItsSlidingGrip) {
  TyreModel t;
  const TyreModel::Grip g{5000.f, 3500.f};
  struct Case {
    const char* what;
    // The starting state matters because locking has two thresholds: a rolling wheel locks past
    // 5000, but a locked one stays locked down to 3500. A brake of 3600 therefore keeps a lock it
    // could not have started.
    TyreModel::Wheel before;
    float brake, speed;
    bool locked;
  } cases[] = {
      {"under the grip it rolls", on_ground(), 4900.f, 20.f, false},
      {"past the grip it locks", on_ground(), 5100.f, 20.f, true},
      {"too slow to lock", on_ground(), 5100.f, 0.9f, false},
      {"locked, the brake over the sliding grip keeps it locked", on_ground(true), 3600.f, 20.f, true},
      {"locked, the brake under the sliding grip frees it", on_ground(true), 3400.f, 20.f, false},
      {"locked, nearly stopped it rolls", on_ground(true), 9000.f, 0.2f, false},
      {"off the ground nothing locks", {false, true, 0.f}, 9000.f, 20.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, since update_lock() changes the wheel in place.
    TyreModel::Wheel w = c.before;
    t.update_lock(w, c.brake, g, c.speed);
    EXPECT_EQ(w.locked, c.locked);
  }
}

TEST(TyreModel, ADrivenWheelPastItsGripSpinsUpAndCatchesAgainUnderItsSlidingGrip) {
  TyreModel t;
  const TyreModel::Grip g{5000.f, 3500.f};
  const float r = 0.36f, dt = 0.02f;
  TyreModel::Wheel w = on_ground();
  t.update_spin(w, 4900.f, g, r, dt);
  EXPECT_EQ(w.spin, 0.f) << "within the grip";
  t.update_spin(w, 6000.f, g, r, dt);
  // Passing the peak of 5000 starts the spin, but the excess is counted over the sliding grip:
  // 6000 - 3500 = 2500. That adds 2500 * 0.1296 / 1.2 * 0.02 = 5.4 to a starting 0.01.
  EXPECT_FLOAT_EQ(w.spin, 0.01f + 2500.f * r * r / 1.2f * dt);
  for (int i = 0; i < 500; ++i) t.update_spin(w, 9000.f, g, r, dt);
  EXPECT_EQ(w.spin, t.params.max_spin);
  // The step limit ends the loop even if the spin never falls to zero. The spin has to land on
  // exactly 0, not just near it.
  for (int i = 0; i < 500 && w.spin > 0.f; ++i) t.update_spin(w, 3000.f, g, r, dt);
  EXPECT_EQ(w.spin, 0.f) << "under the sliding grip the tread catches up";
}

TEST(TyreModel, PutsOnTheRoadWhatItsStateAllows) {
  TyreModel t;
  const TyreModel::Grip g{5000.f, 3500.f};
  const float dt = 0.02f;
  struct Case {
    const char* what;
    TyreModel::Wheel w;
    float drive, brake, forward_speed;
    // The force is signed along the car, while hold is an impulse: 2000 * 0.02 = 40. At a crawl a
    // full braking force could push the car back past standstill, so the brake goes into hold
    // instead. Spin has no sign; the drive tells which way the tread turns.
    float force, hold;
  } cases[] = {
      {"off the ground", {false, false, 0.f}, 3000.f, 0.f, 10.f, 0.f, 0.f},
      {"locked, rolling forward: slides back", on_ground(true), 0.f, 9000.f, 10.f, -3500.f, 0.f},
      {"locked, rolling backward: slides forward", on_ground(true), 0.f, 9000.f, -10.f, 3500.f, 0.f},
      {"spinning forward", on_ground(false, 2.f), 4000.f, 0.f, 5.f, 3500.f, 0.f},
      {"spinning in reverse", on_ground(false, 2.f), -4000.f, 0.f, -2.f, -3500.f, 0.f},
      {"driving within the grip", on_ground(), 3000.f, 0.f, 10.f, 3000.f, 0.f},
      {"driving past the grip is held to it", on_ground(), 6000.f, 0.f, 10.f, 5000.f, 0.f},
      {"braking while rolling forward", on_ground(), 0.f, 2000.f, 10.f, -2000.f, 0.f},
      {"braking while rolling backward", on_ground(), 0.f, 2000.f, -10.f, 2000.f, 0.f},
      {"braking at a crawl holds", on_ground(), 0.f, 2000.f, 0.5f, 0.f, 2000.f * dt},
      {"driving off from a crawl pushes", on_ground(), 1000.f, 2000.f, 0.5f, -1000.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TyreModel::Contact k = t.contact(c.w, g, c.drive, c.brake, c.forward_speed, std::abs(c.forward_speed), dt);
    EXPECT_FLOAT_EQ(k.force, c.force);
    EXPECT_FLOAT_EQ(k.hold, c.hold);
  }
}

TEST(TyreModel, ASlidingOrSpinningTyreHoldsTheRoadSidewaysMuchLess) {
  TyreModel t;
  EXPECT_FLOAT_EQ(t.side_grip(on_ground()), 1.3f);
  EXPECT_FLOAT_EQ(t.side_grip(on_ground(true)), 1.3f * 0.45f);
  // Any of the two states costs the same: 1.3 * 0.45 = 0.585, even at a spin of just 0.5.
  EXPECT_FLOAT_EQ(t.side_grip(on_ground(false, 0.5f)), 1.3f * 0.45f);
}

TEST(TyreModel, RollingResistanceOpposesTheMotionOnTheGround) {
  TyreModel t;
  const glm::vec3 fwd(0.f, 0.f, 1.f);
  const float weight = 1500.f * engine::gravity;
  EXPECT_FLOAT_EQ(t.rolling_resistance(fwd, 10.f, 10.f, 4, 1500.f).z, 0.012f * weight);
  EXPECT_FLOAT_EQ(t.rolling_resistance(fwd, -10.f, 10.f, 1, 1500.f).z, -0.012f * weight);
  EXPECT_EQ(t.rolling_resistance(fwd, 10.f, 10.f, 0, 1500.f), glm::vec3(0.f)) << "airborne";
  EXPECT_EQ(t.rolling_resistance(fwd, 0.05f, 0.05f, 4, 1500.f), glm::vec3(0.f)) << "at a crawl";
}
