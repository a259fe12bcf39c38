// The city's traffic in the built "PCGamePlay" of the open world: showing a district's cars
// never throws the player's car out of the district, however dense the traffic, so they stay in
// the physics world for as long as the player is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "playscene/play_scene_start.h"
#include "scenes/PlayScene.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

using engine::Object;

class Traffic : public play_start::PlaySceneTest<::testing::TestWithParam<int>> {
 protected:
  Object* car = nullptr;
  Object* group = nullptr;

  void SetUp() override {
    scenes::play::set_traffic_scale(GetParam());
    load_play({.mode = 3, .managers = false});  // the open world, traffic on
    session.advance(1.0);
    car = engine::ActiveVehicle::get();
    ASSERT_NE(car, nullptr);
    group = e.find("Traffic District 1 Cars");
    ASSERT_NE(group, nullptr);
    ASSERT_FALSE(group->active()) << "the car starts outside the districts";
  }
  void TearDown() override { scenes::play::set_traffic_scale(1); }

  std::vector<Object*> cars_of(Object& g) const {
    std::vector<Object*> out;
    for (Object* c : g.children())
      if (c->get<engine::RigidBody>()) out.push_back(c);
    return out;
  }
  int in_world(Object& g) const {  // of the group's cars
    int n = 0;
    for (Object* c : cars_of(g)) n += c->get<engine::RigidBody>()->in_world() ? 1 : 0;
    return n;
  }
};

// The police car put down beside a district's traffic car, touching its side, while that
// district is hidden: the district shows, and its cars come into the world around the police
// car at rest. One that came in with the speed of a jump from the world's origin hurled the
// police car out of the zone, and the district hid again: all its cars dropped out of the world.
TEST_P(Traffic, ShowingADistrictAroundThePlayersCarKeepsItThere) {
  const std::vector<Object*> cars = cars_of(*group);
  ASSERT_EQ(cars.size(), std::size_t(7 * GetParam()));
  Object& beside = *cars[cars.size() / 2];
  for (float side : {1.f, -1.f}) {
    SCOPED_TRACE(side > 0.f ? "on its right" : "on its left");
    if (side < 0.f) {
      // Out of the district and back, the car put down on the other side this time.
      car->transform.set_position({-36.f, 0.3f, 0.f});
      session.advance(1.0);
      ASSERT_FALSE(group->active());
    }
    const glm::vec3 at = beside.transform.position() + beside.transform.right() * (1.89f * side) +
                         glm::vec3(0.f, 0.3f, 0.f);
    car->transform.set_position(at);
    car->transform.set_rotation(beside.transform.rotation());
    if (auto* rb = car->get<engine::RigidBody>()) rb->set_velocity(glm::vec3(0.f));
    float fastest = 0.f;  // m/s, over the frames the district's cars come in
    for (int f = 0; f < 10; ++f) {
      session.frame();
      fastest = std::max(fastest, glm::length(car->get<engine::RigidBody>()->velocity()));
    }
    EXPECT_LT(fastest, 12.f) << "the police car was thrown (traffic itself drives at 9 m/s)";
    session.advance(3.0);
    EXPECT_TRUE(group->active());
    EXPECT_EQ(in_world(*group), int(cars.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, Traffic, ::testing::Values(1, 4),
                         [](const auto& p) { return "x" + std::to_string(p.param); });

}  // namespace
