// The built city's edge: the barriers and the city's wall are colliders where the plan puts
// them (a ray from a lane toward the road's edge meets one a few metres off), the blocks keep
// their names and colliders, and the scenery the renderer draws is merged into few meshes.
#include <gtest/gtest.h>

#include <string>

#include "app/Autopilot.h"
#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/prefs/pref_store.h"
#include "playscene/play_scene_start.h"
#include "scenes/CrossSceneManagers.h"
#include "scenes/PlayCityLayout.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

namespace c = scenes::city;

class CityEdge : public play_start::PlaySceneTest<> {
 protected:
  void SetUp() override {
    load_play({.mode = 2, .level = std::nullopt});
    ASSERT_EQ(e.active_scene(), "PCGamePlay");
    engine::PhysicsWorld::of(e)->step(0.02f);  // the scene's colliders join the world
  }

  // The distance from p along d to the first fixed collider, or -1 when none is within reach.
  float wall_distance(glm::vec3 p, glm::vec3 d, float reach) {
    engine::CastOptions o;
    o.static_only = true;
    auto hit = engine::PhysicsWorld::of(e)->raycast(p + glm::vec3(0.f, 0.7f, 0.f), glm::normalize(d), reach, o);
    return hit ? hit->distance : -1.f;
  }
};

TEST_F(CityEdge, EveryRoadOutOfTownIsLinedWithBarriers) {
  const auto& g = c::RoadGraph::get();
  const auto& ring = g.ring();
  const float lane = c::lane_offset;
  // A quarter of the way along each side of the ring (clear of the junctions), from the lane on
  // each side: outward the outer barrier, inward the inner one.
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const glm::vec3 a = g.nodes()[std::size_t(ring[k])].position,
                    b = g.nodes()[std::size_t(ring[(k + 1) % ring.size()])].position;
    const glm::vec3 d = glm::normalize(b - a), out{d.z, 0.f, -d.x};
    const glm::vec3 p = a + (b - a) * 0.25f;
    const float to_barrier = c::highway_width * 0.5f + c::barrier_offset - 0.3f;
    EXPECT_NEAR(wall_distance(p + out * lane, out, 30.f), to_barrier - lane, 0.05f) << "ring side " << k;
    EXPECT_NEAR(wall_distance(p - out * lane, -out, 30.f), to_barrier - lane, 0.05f) << "ring side " << k;
  }
  // Halfway along each connector, both ways across it.
  for (const auto& j : g.junctions()) {
    const glm::vec3 a = g.nodes()[std::size_t(j[0])].position, b = g.nodes()[std::size_t(j[1])].position;
    const glm::vec3 d = glm::normalize(b - a), r{d.z, 0.f, -d.x};
    const glm::vec3 mid = (a + b) * 0.5f;
    for (float s : {-1.f, 1.f})
      EXPECT_NEAR(wall_distance(mid, r * s, 30.f), c::gap_half - 0.3f, 0.05f) << "connector " << j[0] << " side " << s;
    // And the way along it is open to the ring.
    EXPECT_LT(wall_distance(a + d * 20.f, d, glm::length(b - a) - 40.f), 0.f) << "connector " << j[0];
  }
  // From the outer roads of the grid out over the pavement: the city's wall.
  for (int i : {1, 6}) {
    const float x = c::block_centre(i);
    const glm::vec3 sides[4][2] = {{{x, 0.f, -c::half_city}, {0.f, 0.f, -1.f}},
                                   {{x, 0.f, c::half_city}, {0.f, 0.f, 1.f}},
                                   {{-c::half_city, 0.f, x}, {-1.f, 0.f, 0.f}},
                                   {{c::half_city, 0.f, x}, {1.f, 0.f, 0.f}}};
    for (const auto& s : sides)
      EXPECT_NEAR(wall_distance(s[0], s[1], 30.f), c::edge_wall - c::half_city, 0.05f) << s[0].x << " " << s[0].z;
  }
}

TEST_F(CityEdge, BlocksKeepTheirCollidersAndEachDistrictIsOneMeshWithAFarCopy) {
  for (int bj = 0; bj < c::blocks; ++bj)
    for (int bi = 0; bi < c::blocks; ++bi) {
      const std::string name = "Block " + std::to_string(bi) + " " + std::to_string(bj);
      engine::Object* block = e.find(name);
      ASSERT_NE(block, nullptr) << name;
      bool park = false;
      for (auto p : c::parks()) park = park || (p[0] == bi && p[1] == bj);
      if (park) {
        for (int k = 0; k < 9; ++k) {
          engine::Object* tree = e.find(name + " Tree " + std::to_string(k));
          ASSERT_NE(tree, nullptr) << name << " tree " << k;
          EXPECT_NE(tree->get<engine::BoxCollider>(), nullptr);
        }
      } else {
        EXPECT_NE(block->get<engine::BoxCollider>(), nullptr) << name;
      }
    }
  // The blocks' pavements and buildings are one mesh a district of 2 x 2 blocks, with a far copy.
  int districts = 0;
  for (int dj = 0; dj < 5; ++dj)
    for (int di = 0; di < 5; ++di) {
      const std::string name = "City District " + std::to_string(di) + " " + std::to_string(dj);
      engine::Object* look = e.find(name);
      ASSERT_NE(look, nullptr) << name;
      auto* mr = look->get<engine::MeshRenderer>();
      ASSERT_NE(mr, nullptr);
      ASSERT_TRUE(mr->mesh && mr->mesh->has_coarse()) << name;
      EXPECT_EQ(mr->mesh->part_count(), 1u) << name;
      EXPECT_GT(mr->mesh->coarse_beyond(), 0.f) << name;
      EXPECT_GT(mr->mesh->level(0).triangles(), mr->mesh->level(1).triangles()) << name;
      ++districts;
    }
  EXPECT_EQ(districts, 25);
  ASSERT_NE(e.find("Police Station"), nullptr);
  ASSERT_NE(e.find("Hospital"), nullptr);
}

// Driving flat out off a connector, toward the fields, the car stops at the barrier; along the
// connector the same throttle takes it far.
TEST(CityEdgeDriving, AFullThrottleRunAtTheBarrierEndsAtIt) {
  struct Case {
    float yaw;     // heading on the east connector
    bool stopped;  // by a barrier within the run
  };
  for (const Case k : {Case{0.f, true}, Case{180.f, true}, Case{90.f, false}}) {
    siren::Session session;
    engine::Engine& e = session.engine();
    play_start::load_play(session, {.mode = 1});
    // The autopilot walks the policeman to his car and sets off; then the test takes over.
    siren::Autopilot::of(e).on = true;
    session.advance(12.0);
    siren::Autopilot::of(e).stop();
    engine::Object* car = engine::ActiveVehicle::get();
    ASSERT_NE(car, nullptr) << "yaw " << k.yaw;
    auto* body = car->get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    const auto& g = c::RoadGraph::get();
    const glm::vec3 start{c::line(9) + 300.f, 0.6f, g.nodes()[std::size_t(g.junctions()[0][0])].position.z};
    car->transform.set_position(start);
    car->transform.set_euler_angles({0.f, k.yaw, 0.f});
    body->set_velocity(glm::vec3(0.f));
    body->set_angular_velocity(glm::vec3(0.f));
    engine::ActiveVehicle::controller()->set_script_input(1.f, 0.f);
    session.advance(5.0);
    const glm::vec3 p = car->transform.position();
    if (k.stopped) {
      EXPECT_LT(std::abs(p.z - start.z), c::gap_half) << "yaw " << k.yaw;
    } else {
      EXPECT_GT(p.x - start.x, 40.f) << "yaw " << k.yaw;
      EXPECT_LT(std::abs(p.z - start.z), c::gap_half);
    }
  }
}

}  // namespace
