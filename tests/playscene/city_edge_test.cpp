// The built city's edge: the barriers and the city's wall are colliders where the plan puts
// them (a ray from a lane toward the road's edge meets one a few metres off), the blocks keep
// their names and colliders, and the scenery the renderer draws is merged into few meshes.
#include <gtest/gtest.h>

#include <string>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/pref_store.h"
#include "scenes/CrossSceneManagers.h"
#include "scenes/PlayCityLayout.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

namespace c = scenes::city;

class CityEdge : public ::testing::Test {
 protected:
  siren::Session session;
  engine::Engine& e = session.engine();

  void SetUp() override {
    state::reset_statics();
    engine::prefs().set_int(keys::SelectMode, 2);
    engine::prefs().set_int(keys::SelectIem, 0);
    scenes::build_cross_scene_managers(e);
    session.frame();
    e.load_scene("PCGamePlay");
    session.frame();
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
    const glm::vec3 a = g.nodes()[std::size_t(ring[k])].position, b = g.nodes()[std::size_t(ring[(k + 1) % ring.size()])].position;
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

TEST_F(CityEdge, BlocksKeepTheirCollidersAndTheScenerySitsInFewMeshes) {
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
  // Nine quarters hold every block's walls, roofs and pavements.
  int quarters = 0;
  for (int qj = 0; qj < 3; ++qj)
    for (int qi = 0; qi < 3; ++qi) {
      engine::Object* q = e.find("City Quarter " + std::to_string(qi) + " " + std::to_string(qj));
      ASSERT_NE(q, nullptr);
      auto* mr = q->get<engine::MeshRenderer>();
      ASSERT_NE(mr, nullptr);
      ASSERT_TRUE(mr->mesh && mr->mesh->has_coarse());
      EXPECT_EQ(mr->materials.size(), mr->mesh->part_count());
      EXPECT_GT(mr->mesh->level(0).triangles(), mr->mesh->level(1).triangles());
      ++quarters;
    }
  EXPECT_EQ(quarters, 9);
  ASSERT_NE(e.find("Police Station"), nullptr);
  ASSERT_NE(e.find("Hospital"), nullptr);
}

}  // namespace
