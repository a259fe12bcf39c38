/*
 * Checks the powertrain's arithmetic without a car. Pedals and rolling direction become a signed
 * drive and a brake demand, a drive demand becomes a force at a given speed, and that force is
 * split over four wheels. Each stage is tested on its own with hand-made inputs.
 */
#include "platform/vehicle/powertrain.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Powertrain;

TEST(Powertrain, PedalsPickTheGearByWhichWayTheCarRolls) {
  // A negative drive means reverse. The change of direction has some slack around zero: at 0.3 the
  // brake pedal already reverses, and at -0.4 the throttle still drives, while at -5 it brakes.
  struct Case {
    const char* what;
    float throttle, brake, forward_speed;
    float drive, braking;
  } cases[] = {
      {"throttle rolling forward drives", 0.6f, 0.f, 10.f, 0.6f, 0.f},
      {"throttle from standstill drives", 1.f, 0.f, 0.f, 1.f, 0.f},
      {"brake rolling forward brakes", 0.f, 0.8f, 10.f, 0.f, 0.8f},
      {"brake at a stop reverses", 0.f, 0.7f, 0.3f, -0.7f, 0.f},
      {"brake rolling backwards keeps reversing", 0.f, 1.f, -4.f, -1.f, 0.f},
      {"throttle rolling backwards brakes", 0.5f, 0.f, -5.f, 0.f, 0.5f},
      {"throttle just under the gear change drives", 1.f, 0.f, -0.4f, 1.f, 0.f},
      {"the brake pedal wins over the throttle", 1.f, 1.f, 10.f, 0.f, 1.f},
      {"no pedal, nothing", 0.f, 0.f, 10.f, 0.f, 0.f},
  };
  // One object serves all the rows, so a result must not depend on the row before it.
  Powertrain p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Powertrain::Demand d = p.demand(c.throttle, c.brake, c.forward_speed);
    EXPECT_EQ(d.drive, c.drive);
    EXPECT_EQ(d.brake, c.braking);
  }
}

TEST(Powertrain, PullsWithItsForceThenItsPowerAndFadesAtTheLimit) {
  Powertrain p;
  // With these figures force and power meet at 210000 / 9000 = 23.3 m/s. Below that the force is
  // the limit, above it power over speed, so 40 m/s gives 5250.
  p.params.force = 9000.f;
  p.params.power = 210000.f;
  struct Case {
    const char* what;
    // The limiter fades the force near max_kmh: 100 against 101.5 leaves half of it. Damage of 0.5
    // lowers 220 to 165, so 170 km/h gets nothing.
    float drive, speed, max_kmh, damage;
    float force;
  } cases[] = {
      {"standstill: the full force", 1.f, 0.f, 220.f, 0.f, 9000.f},
      {"half throttle, half of it", 0.5f, 5.f, 220.f, 0.f, 4500.f},
      {"fast: power over speed", 1.f, 40.f, 220.f, 0.f, 210000.f / 40.f},
      {"half way into the limiter band", 1.f, 100.f / 3.6f, 101.5f, 0.f, 210000.f / (100.f / 3.6f) * 0.5f},
      {"at the limit: nothing", 1.f, 100.f / 3.6f, 100.f, 0.f, 0.f},
      {"over the limit: nothing", 1.f, 120.f / 3.6f, 100.f, 0.f, 0.f},
      {"half damage: half the force", 1.f, 2.f, 220.f, 0.5f, 4500.f},
      {"half damage: a quarter off the top speed", 1.f, 170.f / 3.6f, 220.f, 0.5f, 0.f},
      {"reverse: full force backwards", -1.f, 2.f, 220.f, 0.f, -9000.f},
      {"reverse: held to its own limit", -1.f, 41.f / 3.6f, 220.f, 0.f, 0.f},
      {"no drive asked", 0.f, 10.f, 220.f, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(p.drive_force(c.drive, c.speed, c.max_kmh, c.damage), c.force, 1e-3f * std::abs(c.force) + 1e-3f);
  }
}

TEST(Powertrain, AWeakEngineFromStandstillGivesItsPowerAtTheFloorSpeed) {
  Powertrain p;
  p.params.force = 9000.f;
  p.params.power = 5000.f;
  // Power over speed has no value at standstill, so the speed is floored at min_power_speed. The
  // power is the lower limit here just while that floor is above 5000 / 9000 = 0.56.
  EXPECT_FLOAT_EQ(p.drive_force(1.f, 0.f, 220.f, 0.f), 5000.f / p.params.min_power_speed);
}

TEST(Powertrain, ShareTheForceAmongTheDrivenWheels) {
  struct Case {
    Powertrain::Drive drive;
    float share[4];
  } cases[] = {
      {Powertrain::Drive::rear, {0.f, 0.f, 500.f, 500.f}},
      {Powertrain::Drive::front, {500.f, 500.f, 0.f, 0.f}},
      {Powertrain::Drive::all, {250.f, 250.f, 250.f, 250.f}},
  };
  for (const Case& c : cases) {
    Powertrain p;
    p.params.drive = c.drive;
    // Wheels 0 and 1 are the front pair, 2 and 3 the rear. The shares add up to the whole 1000,
    // and driven() has to agree with them.
    for (int w = 0; w < 4; ++w) {
      SCOPED_TRACE(w);
      EXPECT_EQ(p.wheel_force(w, 1000.f), c.share[w]);
      EXPECT_EQ(p.driven(w), c.share[w] > 0.f);
    }
  }
}
