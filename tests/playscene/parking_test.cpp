// The cars parked along the kerbs: where the plan puts them they leave every traffic lane, the
// junctions and the content's places free, and in the built scene each one is there with a
// fixed collider and a shared mesh, so the player cannot drive through it and it draws cheaply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "playscene/play_scene_start.h"
#include "scenes/CrossSceneManagers.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayCityParking.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

namespace c = scenes::city;

// The four corners of a parked car's footprint on the ground.
std::array<glm::vec3, 4> corners(const c::ParkedCar& p) {
  const float y = glm::radians(p.yaw);
  const glm::vec3 fwd{std::sin(y), 0.f, std::cos(y)}, right{fwd.z, 0.f, -fwd.x};
  const glm::vec3 hl = fwd * (c::parked_size.z * 0.5f), hw = right * (c::parked_size.x * 0.5f);
  const glm::vec3 at{p.position.x, 0.f, p.position.z};
  return {at + hl + hw, at + hl - hw, at - hl + hw, at - hl - hw};
}

// How near the footprint comes to a polyline (its corners, and its middle for crossings).
float distance_to_path(const c::ParkedCar& p, const std::vector<glm::vec3>& pts, bool closed) {
  float best = 1e9f;
  const std::size_t n = pts.size();
  for (std::size_t k = 0; k + (closed ? 0 : 1) < n; ++k)
    for (glm::vec3 q : corners(p)) best = std::min(best, c::segment_distance(q, pts[k], pts[(k + 1) % n]));
  return best;
}

TEST(ParkingPlan, ParkedCarsStandClearOfLanesJunctionsAndTheContentsPlaces) {
  const auto& cars = c::parked_cars();
  EXPECT_GE(cars.size(), 60u);
  EXPECT_LE(cars.size(), 320u);
  const auto& g = c::RoadGraph::get();
  std::set<int> bodies, paints;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const c::ParkedCar& p = cars[i];
    SCOPED_TRACE("parked car " + std::to_string(i) + " at " + std::to_string(p.position.x) + " " +
                 std::to_string(p.position.z));
    bodies.insert(p.body);
    paints.insert(p.paint);
    // At the kerb of a city street, along it: its middle parked_offset from the road's centre.
    EXPECT_NEAR(g.distance_to_road(p.position), c::parked_offset, 0.01f);
    EXPECT_LT(std::max(std::abs(p.position.x), std::abs(p.position.z)), c::half_city + c::road_width * 0.5f);
    // Clear of every traffic loop's driving line by 1.5 m and more.
    for (const auto& d : c::districts())
      for (const auto& loop : d.loops) EXPECT_GE(distance_to_path(p, loop.points, true), 1.5f);
    // Off the roads the criminals flee along (of each level, and the call with a fleeing
    // driver): a parked car beside one stands a road's width off its centre line.
    auto centre_line = [&](const std::vector<int>& loop) {
      std::vector<glm::vec3> pts;
      for (int n : loop) pts.push_back(g.nodes()[std::size_t(n)].position);
      return pts;
    };
    for (const auto& l : c::career_levels())
      EXPECT_GE(distance_to_path(p, centre_line(l.loop), true), c::road_width * 0.5f);
    for (const auto& m : c::missions()) {
      if (!m.criminal_loop.empty()) {
        EXPECT_GE(distance_to_path(p, centre_line(m.criminal_loop), true), c::road_width * 0.5f);
      }
    }
    // No nearer than 15 m to a junction's edge (its zebras end 12 m from its middle).
    for (const auto& node : g.nodes())
      for (glm::vec3 q : corners(p)) {
        const glm::vec3 d = q - node.position;
        EXPECT_GE(std::max(std::abs(d.x), std::abs(d.z)), c::road_width * 0.5f + 15.f);
      }
    // Off the starts, rings, cones, ends and gifts.
    for (const auto& k : c::parking_keep_clear())
      EXPECT_GE(glm::length(glm::vec3(k.at.x, 0.f, k.at.z) - p.position), k.radius);
    for (glm::vec3 gift : c::gift_boxes()) EXPECT_GE(glm::length(glm::vec3(gift.x, 0.f, gift.z) - p.position), 10.f);
    for (const auto& m : c::missions()) {
      for (glm::vec3 ring : m.checkpoints) EXPECT_GE(glm::length(ring - p.position), 12.f);
      if (m.has_end_point) { EXPECT_GE(glm::length(m.end_point - p.position), 20.f); }
    }
    // Nor by a bus stop, 15 m each way along its kerb.
    for (const auto& bs : c::bus_stops()) {
      const glm::vec3 d = c::block_sides[std::size_t(bs.side)], a{d.z, 0.f, -d.x};
      const glm::vec3 stop = glm::vec3(c::block_centre(bs.bi), 0.f, c::block_centre(bs.bj)) + d * 30.f - a * 10.f;
      EXPECT_GE(glm::length(stop - p.position), 15.f);
    }
    // Nor at a landmark's kerbs, its driveways.
    for (auto block : {c::police_station_block, c::hospital_block}) {
      const glm::vec3 mid{c::block_centre(block[0]), 0.f, c::block_centre(block[1])};
      const glm::vec3 d = p.position - mid;
      EXPECT_GT(std::max(std::abs(d.x), std::abs(d.z)), c::spacing * 0.5f) << "beside a landmark";
    }
    // Nor overlapping another parked car.
    for (std::size_t j = i + 1; j < cars.size(); ++j)
      EXPECT_GE(glm::length(cars[j].position - p.position), c::parked_size.z + 0.5f);
  }
  // A few shared bodies in several paints.
  EXPECT_EQ(bodies.size(), std::size_t(c::parked_bodies));
  EXPECT_GE(paints.size(), 5u);
}

TEST(ParkingScene, EachParkedCarIsBuiltWithAFixedColliderAndASharedMesh) {
  siren::Session session;
  engine::Engine& e = session.engine();
  play_start::load_play(session, {.mode = 2, .level = std::nullopt});
  ASSERT_EQ(e.active_scene(), "PCGamePlay");
  auto* world = engine::PhysicsWorld::of(e);
  ASSERT_NE(world, nullptr);
  world->step(0.02f);

  const auto& cars = c::parked_cars();
  std::set<const engine::MeshAsset*> meshes;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const std::string name = "Parked Car " + std::to_string(i + 1);
    engine::Object* car = e.find(name);
    ASSERT_NE(car, nullptr) << name;
    EXPECT_NEAR(glm::length(car->transform.position() - cars[i].position), 0.f, 0.01f) << name;
    auto* box = car->get<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << name;
    EXPECT_FALSE(box->is_trigger) << name;
    EXPECT_EQ(car->get<engine::RigidBody>(), nullptr) << name << " is scenery: nothing pushes it";
    auto* mr = car->get<engine::MeshRenderer>();
    ASSERT_TRUE(mr && mr->mesh) << name;
    EXPECT_EQ(mr->mesh->part_count(), 1u) << name;
    ASSERT_TRUE(mr->mesh->has_coarse()) << name;
    EXPECT_LT(mr->mesh->level(1).triangles(), mr->mesh->level(0).triangles()) << name;
    meshes.insert(mr->mesh.get());
  }
  EXPECT_EQ(meshes.size(), std::size_t(c::parked_bodies)) << "one mesh a body type, shared by all its cars";
  std::printf("%zu parked cars\n", cars.size());
  for (const engine::MeshAsset* m : meshes)
    std::printf("%s: %zu triangles near, %zu far\n", m->name().c_str(), m->level(0).triangles(), m->level(1).triangles());

  // A ray across the kerb lane at a parked car's middle height meets its collider.
  engine::CastOptions o;
  o.static_only = true;
  for (std::size_t i = 0; i < cars.size(); i += 7) {
    const glm::vec3 at = cars[i].position;
    const float y = glm::radians(cars[i].yaw);
    const glm::vec3 inward{-std::cos(y), 0.f, std::sin(y)};  // the car's left: toward the road's centre
    const glm::vec3 from = at + inward * 4.f + glm::vec3(0.f, 0.7f, 0.f);
    auto hit = world->raycast(from, -inward, 6.f, o);
    ASSERT_TRUE(hit.has_value()) << "parked car " << i + 1;
    EXPECT_NEAR(hit->distance, 4.f - c::parked_size.x * 0.5f, 0.05f) << "parked car " << i + 1;
  }
}

}  // namespace
