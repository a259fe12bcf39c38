// The vehicle modeller's meshes, built headless: closed shells, windings that agree with the
// normals, the parts the material slots expect, and bodies the size of the cars' colliders.
#include <gtest/gtest.h>

#include "modeller/mesh_checks.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/core/engine.h"
#include "platform/core/mesh_builder.h"
#include "platform/modeller/vehicle_model.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/VehicleBodies.h"

namespace {

using engine::MeshData;
namespace mdl = engine::modeller;
using mesh_checks::wrong_windings;

// Directed edges of one part, welded by position, that no neighbour runs the other way: zero
// for a closed surface wound one way round.
int open_edges(const MeshData& m, std::size_t part) {
  // Rounds to a ten-thousandth of a unit, so corners that are split for their normals but share a
  // place weld together: x of 0.12341 and 0.12344 both become 1234. Without the weld, each hard
  // edge would look open.
  auto key = [](glm::vec3 p) {
    return std::tuple<long, long, long>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<std::tuple<long, long, long>, int> ids;
  // The map's size is read before the insert, so new positions are numbered 0, 1, 2 and so on. For
  // a position already seen, emplace changes nothing and hands back its first number.
  auto id = [&](std::uint32_t v) { return ids.emplace(key(m.vertices[v].position), int(ids.size())).first->second; };
  std::map<std::pair<int, int>, int> edges;
  const auto& p = m.parts[part];
  for (std::uint32_t i = p.first_index; i + 2 < p.first_index + p.index_count; i += 3) {
    const int t[3] = {id(m.indices[i]), id(m.indices[i + 1]), id(m.indices[i + 2])};
    // Corners that weld to one point leave a triangle with no area, which borders no neighbour.
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
    // Counts the runs along each edge instead of just marking it: if one of two neighbours is
    // flipped, both run the same way and the edge holds 2 against 0 for its reverse.
    for (int k = 0; k < 3; ++k) edges[{t[k], t[(k + 1) % 3]}]++;
  }
  int open = 0;
  for (auto& [e, n] : edges) {
    // Looked up with find, so a missing reverse counts as 0 without adding an entry to the map
    // being walked.
    auto back = edges.find({e.second, e.first});
    const int other = back == edges.end() ? 0 : back->second;
    if (n != other) open += std::abs(n - other);
  }
  return open / 2;
}

// Starts inside out, so the first vertex replaces both corners; a mesh with no vertices keeps lo
// above hi.
struct Bounds {
  glm::vec3 lo{1e9f}, hi{-1e9f};
};
// Goes through the vertices, not the indices, so a vertex that no face uses still widens the box.
Bounds bounds(const MeshData& m) {
  Bounds b;
  for (auto& v : m.vertices) {
    b.lo = glm::min(b.lo, v.position);
    b.hi = glm::max(b.hi, v.position);
  }
  return b;
}

TEST(MeshBuilder, ABevelledBoxIsClosedOutwardAndItsSize) {
  // 0 is a plain box. 0.3 is more than half of the 0.4 width, so the last case asks for a bevel
  // too big for the box, which must still come out closed and full size.
  for (float bevel : {0.f, 0.05f, 0.3f}) {
    SCOPED_TRACE(bevel);
    engine::MeshBuilder b;
    b.bevelled_box({1.f, 2.f, 3.f}, {0.4f, 0.6f, 1.0f}, bevel);
    const MeshData m = b.finish();
    EXPECT_EQ(wrong_windings(m), 0);
    EXPECT_EQ(open_edges(m, 0), 0);
    const Bounds bb = bounds(m);
    EXPECT_NEAR(bb.hi.x - bb.lo.x, 0.4f, 1e-5f);
    EXPECT_NEAR(bb.hi.z - bb.lo.z, 1.0f, 1e-5f);
    EXPECT_NEAR((bb.hi.y + bb.lo.y) * 0.5f, 2.f, 1e-5f);
  }
}

// Every body type the game uses, at both levels of detail and in both frames.
TEST(VehicleModel, EveryBodyIsClosedWoundOutwardAndHasEverySlot) {
  // Walks the enum by value, so a body type numbered above ambulance would go untested here.
  for (int t = 0; t <= int(scenes::Body::ambulance); ++t)
    for (bool police : {false, true})
      for (bool coarse : {false, true}) {
        scenes::CarLook look;
        look.body = scenes::Body(t);
        look.police = police;
        look.size = {2.0f, 1.1f, 5.0f};
        SCOPED_TRACE("body " + std::to_string(t) + (police ? " police" : "") + (coarse ? " coarse" : ""));
        const auto outline = scenes::body_spec(look, scenes::parked_frame(look.size));
        const MeshData m = mdl::build_body(outline, coarse);
        ASSERT_EQ(m.parts.size(), std::size_t(mdl::body_slots));
        // The parts' counts must add up to the whole index list: a shortfall means faces that
        // belong to no part.
        std::size_t covered = 0;
        for (auto& p : m.parts) covered += p.index_count;
        EXPECT_EQ(covered, m.indices.size());
        for (std::size_t s : {mdl::paint, mdl::glass, mdl::trim, mdl::head_lights, mdl::tail_lights})
          EXPECT_GT(m.parts[s].index_count, 0u) << "slot " << s;
        // Asserted before the winding and edge checks, which use these indices on the vertices
        // without a range check.
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
        EXPECT_EQ(wrong_windings(m), 0);
        EXPECT_EQ(open_edges(m, mdl::paint), 0) << "the painted shell has a hole";
        const auto b = bounds(m);
        EXPECT_NEAR(b.lo.y, outline.ground + outline.clearance, 0.05f);
        EXPECT_NEAR(b.hi.y, outline.ground + outline.height + (police ? 0.05f : 0.f), 0.3f);
      }
}

TEST(VehicleModel, AWheelIsATyreAndARimTheSizeAsked) {
  for (bool coarse : {false, true}) {
    SCOPED_TRACE(coarse);
    const MeshData m = mdl::build_wheel({0.36f, 0.26f, 5}, coarse);
    ASSERT_EQ(m.parts.size(), std::size_t(mdl::wheel_slots));
    EXPECT_GT(m.parts[mdl::tyre].index_count, 0u);
    EXPECT_GT(m.parts[mdl::rim].index_count, 0u);
    EXPECT_EQ(wrong_windings(m), 0);
    const auto b = bounds(m);
    // The axle lies along x, so the radius shows in y and z and the tyre's width in x. The looser
    // limit in z allows for a ring with a corner at the top but none at the back: one of 14 sides
    // would reach only 0.36 * cos(180/14 degrees), about 0.351.
    EXPECT_NEAR(b.hi.y, 0.36f, 1e-3f);
    EXPECT_NEAR(b.lo.z, -0.36f, 0.02f);
    EXPECT_NEAR(b.hi.x - b.lo.x, 0.26f, 1e-3f);
    EXPECT_LT(m.triangles(), coarse ? 150u : 400u);
  }
}

// The ten police cars: the body spans the collider's footprint, its lamps face the right way,
// and it stays low-poly. The counts are printed for the frame budget.
TEST(VehicleModel, PoliceCarsFitTheirCollidersAndStayLowPoly) {
  for (int i = 0; i < scenes::police_look_count; ++i) {
    const scenes::CarLook& look = scenes::police_look(i);
    SCOPED_TRACE("police car " + std::to_string(i));
    // As the play scene dresses it: on a vehicle controller's wheels (not enabled: only its
    // figures are read).
    engine::VehicleController v;
    // Set before driven_frame reads the controller. A car 2 wide and 5 long gets axles at z 1.5
    // and -1.5 and wheels 0.85 either side of the middle.
    v.front_axle = look.size.z * 0.3f;
    v.rear_axle = -look.size.z * 0.3f;
    v.track_half_width = look.size.x * 0.5f - 0.15f;
    const scenes::CarFrame f = scenes::driven_frame(v);
    const auto outline = scenes::body_spec(look, f);
    const MeshData detail = mdl::build_body(outline, false), coarse = mdl::build_body(outline, true);
    const MeshData wheel = mdl::build_wheel({f.wheel_radius, 0.26f, 5});
    const auto b = bounds(coarse);  // no mirrors: the body itself
    EXPECT_NEAR(b.hi.x - b.lo.x, look.size.x, 0.1f);
    EXPECT_NEAR(b.hi.z - b.lo.z, look.size.z, 0.2f);
    const auto d = bounds(detail);
    EXPECT_NEAR(d.hi.x - d.lo.x, look.size.x, 0.45f) << "mirrors included";
    // The collider's box (0.35 above the car's origin, as tall as the sheet) sits inside the body.
    EXPECT_LT(b.lo.y, 0.35f);
    // With a sheet height of 1.1 the body must rise past 1.15, which is 0.3 of slack below 0.35 +
    // 1.1.
    EXPECT_GT(b.hi.y, 0.35f + look.size.y - 0.3f);
    // Head lights at the front, tail lights at the back.
    for (auto [slot, sign] : {std::pair{mdl::head_lights, 1.f}, {mdl::tail_lights, -1.f}}) {
      const auto& p = detail.parts[slot];
      for (std::uint32_t k = p.first_index; k < p.first_index + p.index_count; ++k) {
        const auto& vx = detail.vertices[detail.indices[k]];
        // The sign turns the tail round so one test serves both ends: on a car 5 long, a tail
        // vertex at z -2.4 becomes 2.4 and passes 2.25. The normal's limit of 0.9 allows about 25
        // degrees away from straight ahead or behind.
        ASSERT_GT(vx.position.z * sign, look.size.z * 0.45f);
        ASSERT_GT(vx.normal.z * sign, 0.9f);
      }
    }
    const std::size_t total = detail.triangles() + 4 * wheel.triangles();
    std::printf("police car %d: body %zu triangles (paint %u, glass %u, trim %u; far %zu), wheels 4 x %zu, total %zu\n",
                i, detail.triangles(), detail.parts[mdl::paint].index_count / 3, detail.parts[mdl::glass].index_count / 3,
                detail.parts[mdl::trim].index_count / 3, coarse.triangles(), wheel.triangles(), total);
    EXPECT_GT(detail.triangles(), 300u);
    EXPECT_LT(total, 2300u);
    EXPECT_LT(coarse.triangles() * 2, detail.triangles());
  }
}

TEST(VehicleModel, AMeshWithMismatchedFarCopyIsDrawnDetailedEverywhere) {
  MeshData two;
  {
    engine::MeshBuilder b;
    b.bevelled_box({0, 0, 0}, glm::vec3(1.f), 0.1f);
    // Closes the first box as a part of its own; the second box becomes the other part at finish.
    b.end_part();
    b.bevelled_box({0, 2, 0}, glm::vec3(1.f), 0.1f);
    two = b.finish();
  }
  engine::MeshBuilder b1;
  b1.bevelled_box({0, 0, 0}, glm::vec3(1.f), 0.f);
  auto a = engine::MeshAsset::make("test", two, b1.finish());
  // One far part cannot stand in for two detailed ones, so make drops the far copy and level 1
  // falls back to the two-part mesh.
  EXPECT_FALSE(a->has_coarse());
  EXPECT_EQ(a->level(1).parts.size(), 2u);
  auto c = engine::MeshAsset::make("test", two);
  // Same name and same data, yet a new id: ids tell assets apart, not their contents.
  EXPECT_NE(a->id(), c->id());
}

TEST(MeshStore, EachEngineKeepsItsOwnMeshesMadeOnce) {
  // Counts the maker's runs across both engines, so a lookup that finds its mesh leaves it
  // unchanged.
  int made = 0;
  auto make = [&] {
    ++made;
    return mdl::lamp_mesh("lamp", {0.3f, 0.1f, 0.2f});
  };
  engine::Engine first;
  auto m1 = first.meshes().get_or_make("lamp", make);
  auto m2 = first.meshes().get_or_make("lamp", make);
  EXPECT_EQ(m1, m2);
  EXPECT_EQ(made, 1);
  {
    engine::Engine second;
    EXPECT_EQ(second.meshes().find("lamp"), nullptr) << "a second game starts with none of the first one's meshes";
    auto m3 = second.meshes().get_or_make("lamp", make);
    // m1 is still held here, so its address cannot have been reused and differing pointers do mean
    // two separate meshes.
    EXPECT_NE(m3, m1);
    EXPECT_EQ(made, 2);
  }
  // The maker may fail: its null goes back to the caller, and a later find gives null as well.
  EXPECT_EQ(first.meshes().get_or_make("nothing", [] { return std::shared_ptr<const engine::MeshAsset>(); }), nullptr);
  EXPECT_EQ(first.meshes().find("nothing"), nullptr);
}

}  // namespace
