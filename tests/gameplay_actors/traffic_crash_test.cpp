// A civilian car hit hard becomes a wreck that is shoved, spins and stops; a light touch leaves
// it driving its loop; when its district hides the wreck is towed back onto its path.
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "actors_fixture.h"
#include "gameplay/TrafficCrash.h"
#include "gameplay/pathFollower.h"
#include "platform/physics/rigid_body.h"

namespace {

using actors_test::Actors;

constexpr float kmh = 1.f / 3.6f;

class Traffic : public Actors {
 protected:
  engine::Object& floor = ground();
  engine::Object& district = make("district");
  engine::Object& car = make("Traffic Car", {0.f, 0.05f, 0.f}, &district);
  engine::RigidBody& body = car.add<engine::RigidBody>(1300.f);
  pathFollower* driver = nullptr;
  TrafficCrash* crash = nullptr;

  // Drives +z along a straight loop at `speed` km/h.
  void drive(float speed) {
    body.set_kinematic(true);
    body.wake_distance = 150.f;
    car.add<engine::BoxCollider>(glm::vec3(1.9f, 1.75f, 4.5f), glm::vec3(0.f, 0.875f, 0.f));
    driver = &car.add<pathFollower>();
    for (int k = 0; k < 2; ++k)
      driver->path.emplace_back(make("point " + std::to_string(k), {0.f, 0.05f, k ? 400.f : 0.f}, &district));
    driver->speed = speed * kmh;
    driver->reachDistance = 1.f;
    driver->currentPoint = 1;
    crash = &car.add<TrafficCrash>();
  }
  // A police-car-sized dynamic box at `at`, moving at `v` (m/s).
  engine::RigidBody& hitter(glm::vec3 at, glm::vec3 v) {
    engine::Object& o = make("police car", at);
    o.add<engine::BoxCollider>(glm::vec3(1.9f, 1.2f, 4.5f), glm::vec3(0.f, 0.8f, 0.f));
    auto& rb = o.add<engine::RigidBody>(1500.f);
    if (std::abs(v.x) > std::abs(v.z)) o.transform.set_euler_angles({0.f, 90.f, 0.f});
    steps(1);
    rb.set_velocity(v);
    return rb;
  }
  float yaw() const { return glm::degrees(std::atan2(car.transform.forward().x, car.transform.forward().z)); }
  float speed() const { return glm::length(body.velocity()); }
};

TEST_F(Traffic, AHardHeadOnHitWrecksItAndTheHitterIsNotThrownBack) {
  drive(50.f);
  steps(5);
  engine::RigidBody& police = hitter(car.transform.position() + glm::vec3(0.f, 0.f, 9.f), {0.f, 0.f, -50.f * kmh});
  int n = 0;
  while (!crash->wrecked() && n++ < 100) steps(1);
  ASSERT_TRUE(crash->wrecked()) << "100 km/h of closing speed is a hard hit";
  EXPECT_FALSE(body.kinematic());
  EXPECT_FALSE(driver->enabled());
  // Inelastic, the heavier police car wins a little: neither bounces off a wall at 50 km/h.
  EXPECT_LT(police.velocity().z, 10.f * kmh) << "thrown back at " << police.velocity().z / kmh << " km/h";
  EXPECT_LT(body.velocity().z, 10.f * kmh) << "the traffic car is stopped and shoved back";
  const float z_at_hit = car.transform.position().z;
  steps(300);
  EXPECT_LT(speed(), 0.5f) << "the wreck has stopped";
  EXPECT_LT(car.transform.position().z, z_at_hit + 3.f) << "no longer driving its loop";
  EXPECT_NEAR(car.transform.position().y, 0.f, 0.1f) << "resting on the road, not sunk into it";

  police.object().transform.set_position({30.f, 0.05f, 0.f});  // off the road, out of the way

  // The district hides and shows again: the wreck is towed back onto its path and drives on.
  district.set_active(false);
  steps(1);
  district.set_active(true);
  steps(1);
  EXPECT_TRUE(body.kinematic());
  EXPECT_TRUE(driver->enabled());
  EXPECT_FALSE(crash->wrecked());
  const float z = car.transform.position().z;
  steps(50);
  EXPECT_NEAR(car.transform.position().z - z, 50.f * kmh, 0.5f);
  EXPECT_NEAR(car.transform.position().x, 0.f, 0.05f);
}

TEST_F(Traffic, AHardHitOnItsTailShovesAndSpinsItUntilItStops) {
  drive(0.f);  // waiting at a light
  steps(5);
  hitter({-6.f, 0.05f, -1.6f}, {45.f * kmh, 0.f, 0.f});
  int n = 0;
  while (!crash->wrecked() && n++ < 100) steps(1);
  ASSERT_TRUE(crash->wrecked());
  EXPECT_GT(std::abs(body.angular_velocity().y), 0.3f) << "struck off its middle, it spins";
  steps(400);
  EXPECT_GT(car.transform.position().x, 1.f) << "shoved the way it was hit";
  EXPECT_GT(std::abs(yaw()), 10.f) << "turned by the spin";
  EXPECT_LT(speed(), 0.5f);
  EXPECT_LT(std::abs(body.angular_velocity().y), 0.2f) << "and has stopped turning";
  EXPECT_NEAR(car.transform.position().y, 0.f, 0.1f);
}

TEST_F(Traffic, ALightTouchLeavesItDrivingItsLoop) {
  drive(20.f);
  steps(5);
  // Catching it up from behind at 8 km/h more than it drives.
  hitter(car.transform.position() + glm::vec3(0.f, 0.f, -5.f), {0.f, 0.f, 28.f * kmh});
  steps(100);
  EXPECT_FALSE(crash->wrecked());
  EXPECT_TRUE(body.kinematic());
  EXPECT_TRUE(driver->enabled());
  const float z = car.transform.position().z;
  steps(50);
  EXPECT_NEAR(car.transform.position().z - z, 20.f * kmh, 0.2f);
  EXPECT_NEAR(car.transform.position().x, 0.f, 0.01f);
}

}  // namespace
