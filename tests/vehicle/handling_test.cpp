// How the car answers its driver where it meets things: reverse like a low gear, damage from
// impacts only, a wrecked engine, and a parked car held by its brake.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/rigid_body.h"
#include "vehicle/vehicle_fixture.h"

using test::Road;

namespace {

float share(const Road& r) { return r.vc.damage() / r.vc.max_damage; }

// Steps until `done` or `limit` seconds; the seconds it took.
template <class F>
float run(Road& r, float limit, F&& done) {
  for (int i = 0; i < int(limit / 0.02f); ++i) {
    r.steps(1);
    if (done()) return float(i + 1) * 0.02f;
  }
  return limit;
}

// Heavy and light, rear and four-wheel drive, weak and strong engines: from rest the reverse
// gear pulls each back to 15-20 km/h in 2 s.
TEST(Handling, ReverseFromRestPullsLikeALowGear) {
  struct Car {
    float mass, force;
    engine::Powertrain::Drive drive;
  };
  const Car cars[] = {{2400.f, 11000.f, engine::Powertrain::Drive::rear},
                      {1500.f, 9000.f, engine::Powertrain::Drive::rear},
                      {1350.f, 12500.f, engine::Powertrain::Drive::all}};
  for (const Car& c : cars) {
    SCOPED_TRACE(c.mass);
    Road r;
    r.car.get<engine::RigidBody>()->mass = c.mass;
    r.car.get<engine::RigidBody>()->mark_changed();
    r.vc.powertrain.params.force = c.force;
    r.vc.powertrain.params.drive = c.drive;
    r.steps(50);
    for (int i = 0; i < 100; ++i) {
      r.vc.set_input(0.f, 1.f, 0.f);
      r.steps(1);
    }
    EXPECT_LT(r.vc.forward_speed_kmh(), -15.f);
    EXPECT_GT(r.vc.forward_speed_kmh(), -20.f);
  }
}

// Into a wall at 13 km/h and then held against it under full throttle: the touch is no impact
// and the push adds nothing. Harder crashes cost more the faster they are, a share each.
TEST(Handling, DamageComesFromImpactsByTheirSpeed) {
  Road r;
  const glm::vec3 start = r.car.transform.position();
  r.fixed_box("wall", {0.f, 1.f, r.z() + 30.f}, {10.f, 2.f, 1.f});
  auto crash_at = [&](float kmh) {
    r.car.transform.set_position(start);
    r.car.transform.set_rotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    r.car.get<engine::RigidBody>()->set_velocity(glm::vec3(0.f));
    r.steps(25);
    const float before = share(r);
    // Up to speed, then coasting into the wall.
    run(r, 10.f, [&] {
      r.vc.set_input(r.vc.speed_kmh() < kmh ? 1.f : 0.f, 0.f, 0.f);
      return r.z() > start.z + 26.f;
    });
    run(r, 2.f, [&] {
      r.vc.set_input(0.f, 0.f, 0.f);
      return false;
    });
    return share(r) - before;
  };
  EXPECT_EQ(crash_at(13.f), 0.f);
  run(r, 5.f, [&] {
    r.vc.set_input(1.f, 0.f, 0.f);
    return false;
  });
  EXPECT_EQ(share(r), 0.f) << "pushing the wall";
  const float at40 = crash_at(40.f), at70 = crash_at(70.f);
  EXPECT_GT(at40, 0.f);
  EXPECT_GT(at70, at40 * 1.5f);
  EXPECT_LT(at70, 0.3f);  // a hard crash is a share of a wreck, not most of one
}

// A wrecked engine gives nothing, and nothing tells it apart from a stopped one but the damage;
// repaired, it drives.
TEST(Handling, AWreckedCarGoesNowhereUntilRepaired) {
  Road r;
  r.vc.add_damage(r.vc.max_damage);
  EXPECT_EQ(r.time_to(5.f, 3.f), -1.f);
  r.vc.repair();
  EXPECT_GT(r.time_to(5.f, 3.f), 0.f);
}

// Knocked at 15 km/h, a car with nobody in it (its engine off) slides a little on its parking
// brake; one with its engine running rolls on.
TEST(Handling, AParkedCarIsHeldByItsBrake) {
  auto knocked = [](bool parked) {
    Road r;
    if (parked) r.vc.stop_engine();
    r.steps(10);
    const float z0 = r.z();
    r.car.get<engine::RigidBody>()->set_velocity({0.f, 0.f, 15.f / 3.6f});
    run(r, 4.f, [] { return false; });
    return r.z() - z0;
  };
  EXPECT_LT(knocked(true), 2.f);
  EXPECT_GT(knocked(false), 10.f);
}

}  // namespace
