// The scenery modellers' meshes, built headless: slots gathered into parts in order, windings
// that agree with the normals, facades textured in metres, buildings as tall as their floors
// with setbacks, far copies that keep only the masses, and land that rises as it is told.
#include <gtest/gtest.h>

#include "modeller/mesh_checks.h"

#include <cmath>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/modeller/building_model.h"
#include "platform/modeller/land_model.h"
#include "platform/modeller/prop_model.h"
#include "platform/modeller/slot_mesh.h"

namespace {

using engine::MeshData;
namespace mdl = engine::modeller;
using mesh_checks::part_heights;
using mesh_checks::wrong_windings;

std::size_t part_triangles(const MeshData& m, std::size_t part) { return m.parts[part].index_count / 3; }

TEST(SlotMesh, GathersFacesIntoPartsInSlotOrderAndKeepsStraySlotsInRange) {
  engine::Engine e;  // the log's capture
  mdl::SlotMesh m(3);
  m.box(2, {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  m.box(0, {3.f, 0.5f, 0.f}, {1.f, 1.f, 1.f}, true);
  m.box(7, {6.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});  // past the last slot
  bool logged = false;
  for (const auto& line : engine::Log::captured())
    logged = logged || line.text.find("modeller: slot 7 of a mesh with 3 slots: using the last") != std::string::npos;
  EXPECT_TRUE(logged);
  const MeshData d = m.finish();
  ASSERT_EQ(d.parts.size(), 3u);
  EXPECT_EQ(part_triangles(d, 0), 12u);  // closed underneath
  EXPECT_EQ(part_triangles(d, 1), 0u);
  EXPECT_EQ(part_triangles(d, 2), 20u);  // two open boxes
  EXPECT_EQ(d.parts[1].first_index, d.parts[0].index_count);
  EXPECT_EQ(wrong_windings(d), 0);
  EXPECT_NEAR(d.bounding_radius, std::sqrt(6.5f * 6.5f + 1.f + 0.25f), 1e-3f);
}

TEST(SlotMesh, WallsAreTexturedInMetresFromTheirFoot) {
  mdl::SlotMesh m(1);
  // 12 m by 6 m, from 4 m up to 10 m, tiles of 3 m by 2 m starting a quarter tile up.
  m.walls(0, {0.f, 0.f, 0.f}, {12.f, 6.f}, 4.f, 10.f, {3.f, 2.f}, 0.25f);
  const MeshData d = m.finish();
  ASSERT_EQ(d.triangles(), 8u);
  EXPECT_EQ(wrong_windings(d), 0);
  float umax_long = 0.f, umax_short = 1e9f, vmin = 1e9f, vmax = -1e9f;
  for (std::size_t q = 0; q < 4; ++q) {
    float umax = 0.f;
    for (std::size_t k = 0; k < 4; ++k) umax = std::max(umax, d.vertices[q * 4 + k].uv.x);
    umax_long = std::max(umax_long, umax);
    umax_short = std::min(umax_short, umax);
  }
  for (const auto& v : d.vertices) {
    vmin = std::min(vmin, v.uv.y);
    vmax = std::max(vmax, v.uv.y);
  }
  EXPECT_FLOAT_EQ(umax_long, 4.f);  // 12 m of 3 m bays
  EXPECT_FLOAT_EQ(umax_short, 2.f);
  EXPECT_FLOAT_EQ(vmin, 0.25f);
  EXPECT_FLOAT_EQ(vmax, 0.25f + 3.f);  // 6 m of 2 m storeys
  // Each wall faces out from the middle.
  for (const auto& v : d.vertices) EXPECT_GT(glm::dot(v.normal, glm::vec3(v.position.x, 0.f, v.position.z)), 0.f);
}

TEST(SlotMesh, SweptProfileKeepsItsWidthRoundMitredCorners) {
  mdl::SlotMesh m(1);
  const std::vector<glm::vec2> square{{0.5f, 0.f}, {0.5f, 1.f}, {-0.5f, 1.f}, {-0.5f, 0.f}};
  // A closed 20 m square path: every point of the sweep lies half a metre from a side.
  const std::vector<glm::vec3> path{{-10.f, 0.f, -10.f}, {10.f, 0.f, -10.f}, {10.f, 0.f, 10.f}, {-10.f, 0.f, 10.f}};
  m.sweep(0, square, path, true);
  const MeshData d = m.finish();
  EXPECT_EQ(d.triangles(), 4u * 3u * 2u);
  EXPECT_EQ(wrong_windings(d), 0);
  for (const auto& v : d.vertices) {
    const float edge = std::max(std::abs(v.position.x), std::abs(v.position.z));
    EXPECT_TRUE(std::abs(edge - 9.5f) < 1e-3f || std::abs(edge - 10.5f) < 1e-3f) << edge;
  }
  // Open, it gets a cap at each end.
  mdl::SlotMesh open(1);
  open.sweep(0, mdl::barrier_profile(), {{0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}}, false);
  const MeshData o = open.finish();
  EXPECT_EQ(o.triangles(), 7u * 2u + 2u * 6u);
  EXPECT_EQ(wrong_windings(o), 0);
}

TEST(SlotMesh, AnAtlasCutsTiledFacesAtTileEdgesAndCentresSwatches) {
  mdl::SlotMesh m(2);
  // Slot 0 tiles a quarter of the atlas; slot 1 is a swatch.
  m.use_atlas({{{0.5f, 0.f}, {1.f, 0.5f}, true}, {{0.f, 0.5f}, {0.1f, 0.6f}, false}});
  m.quad(0, {0.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, {3.f, 2.f, 0.f}, {0.f, 2.f, 0.f}, {0.f, 0.f}, {2.5f, 1.5f});
  m.box(1, {0.f, 0.5f, 5.f}, {1.f, 1.f, 1.f});
  const MeshData d = m.finish();
  ASSERT_EQ(d.parts.size(), 1u);
  // 2.5 tiles by 1.5: cut into 3 x 2 pieces, plus the box's five faces.
  EXPECT_EQ(d.triangles(), 3u * 2u * 2u + 10u);
  EXPECT_EQ(wrong_windings(d), 0);
  for (std::uint32_t i : d.indices) {
    const auto& v = d.vertices[i];
    if (v.position.z < 1.f) {
      EXPECT_GE(v.uv.x, 0.5f - 1e-5f);
      EXPECT_LE(v.uv.x, 1.f + 1e-5f);
      EXPECT_GE(v.uv.y, -1e-5f);
      EXPECT_LE(v.uv.y, 0.5f + 1e-5f);
    } else {
      EXPECT_FLOAT_EQ(v.uv.x, 0.05f);
      EXPECT_FLOAT_EQ(v.uv.y, 0.55f);
    }
  }
  // The last piece runs half a tile: from the region's left edge to its middle.
  float right_edge_u = 0.f;
  for (const auto& v : d.vertices)
    if (std::abs(v.position.x - 3.f) < 1e-4f) right_edge_u = std::max(right_edge_u, v.uv.x);
  EXPECT_FLOAT_EQ(right_edge_u, 0.75f);
}

TEST(MeshAssetFarCopy, DrawnBeyondItsDistanceOnlyWithAFarCopy) {
  mdl::SlotMesh a(1), b(1);
  a.box(0, {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  b.box(0, {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  const auto with = engine::MeshAsset::make("with", a.finish(), b.finish(), 150.f);
  EXPECT_FLOAT_EQ(with->coarse_beyond(), 150.f);
  mdl::SlotMesh c(1);
  c.box(0, {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  const auto without = engine::MeshAsset::make("without", c.finish(), {}, 150.f);
  EXPECT_FALSE(without->has_coarse());
  EXPECT_FLOAT_EQ(without->coarse_beyond(), 0.f);  // nothing to draw instead
}

TEST(BuildingModel, TiersRiseToTheFloorsAndStepBackWithShopsBelow) {
  struct Case {
    int floors, tiers;
    bool shops, parapet;
  };
  for (const Case& k : {Case{4, 1, true, true}, Case{12, 2, true, false}, Case{24, 3, false, true}}) {
    mdl::BuildingSpec b;
    b.size = {30.f, 24.f};
    b.floors = k.floors;
    b.tiers = k.tiers;
    b.setback = 3.f;
    b.shops = k.shops;
    b.parapet = k.parapet ? 0.9f : 0.f;
    b.facade = mdl::facade_brick;
    b.roof_units = 2;
    mdl::SlotMesh m(mdl::block_slots);
    mdl::add_building(m, b, false);
    const MeshData d = m.finish();
    const std::string what = std::to_string(k.floors) + " floors, " + std::to_string(k.tiers) + " tiers";
    ASSERT_EQ(d.parts.size(), std::size_t(mdl::block_slots)) << what;
    EXPECT_EQ(wrong_windings(d), 0) << what;
    const float top = mdl::building_height(b);
    EXPECT_FLOAT_EQ(top, (k.shops ? mdl::shop_height : mdl::storey) + float(k.floors) * mdl::storey) << what;
    EXPECT_NEAR(part_heights(d, mdl::roof).y, top, 1e-3f) << what;
    EXPECT_NEAR(part_heights(d, mdl::facade_brick).y, top, 1e-3f) << what;
    EXPECT_EQ(part_triangles(d, mdl::shopfront) > 0u, k.shops) << what;
    EXPECT_EQ(part_triangles(d, mdl::awning) > 0u, k.shops) << what;
    // The roof plant stands on the top roof, inside the top tier: the units, a lift room over
    // eight floors.
    const auto plant = mdl::roof_fittings(b);
    EXPECT_EQ(plant.size(), std::size_t(b.roof_units) + (k.floors >= 8 ? 1u : 0u)) << what;
    const float inside = 15.f - 3.f * float(k.tiers - 1);
    for (const auto& f : plant) {
      EXPECT_FLOAT_EQ(f.position.y, top) << what;
      EXPECT_LE(std::abs(f.position.x) + f.size.x * 0.5f, inside) << what;
    }
    if (k.parapet) { EXPECT_NEAR(part_heights(d, mdl::stone).y, top + 0.9f, 1e-3f) << what; }
    // The top tier stands back from the footprint by a setback for each tier below it.
    float reach = 0.f;
    const auto& p = d.parts[mdl::facade_brick];
    for (std::uint32_t i = p.first_index; i < p.first_index + p.index_count; ++i) {
      const glm::vec3 v = d.vertices[d.indices[i]].position;
      if (v.y > top - 0.01f) reach = std::max(reach, std::abs(v.x));
    }
    EXPECT_NEAR(reach, 15.f - 3.f * float(k.tiers - 1), 1e-3f) << what;
  }
}

TEST(BuildingModel, FarCopyKeepsTheMassesOnly) {
  mdl::BuildingSpec b;
  b.size = {26.f, 26.f};
  b.floors = 9;
  b.tiers = 2;
  b.tank = true;
  mdl::SlotMesh near(mdl::block_slots), far(mdl::block_slots);
  mdl::add_building(near, b, false);
  mdl::add_building(far, b, true);
  const MeshData dn = near.finish(), df = far.finish();
  EXPECT_LT(df.triangles() * 2, dn.triangles());
  for (std::size_t s : {std::size_t(mdl::stone), std::size_t(mdl::awning)}) EXPECT_EQ(part_triangles(df, s), 0u) << s;
  const auto plant = mdl::roof_fittings(b);
  ASSERT_EQ(plant.size(), 4u);  // two units, the lift room, the tank
  EXPECT_EQ(plant[2].kind, mdl::FittingKind::lift_room);
  EXPECT_EQ(plant[3].kind, mdl::FittingKind::tank);
  EXPECT_GT(part_triangles(df, mdl::shopfront), 0u);
  EXPECT_NEAR(part_heights(df, mdl::roof).y, mdl::building_height(b), 1e-3f);
  EXPECT_EQ(wrong_windings(df), 0);
}

TEST(PropModel, EveryPropHasItsSlotsAFarCopyAndOutwardFaces) {
  struct Case {
    const char* name;
    std::function<MeshData(bool)> build;
    std::size_t slots;
    float height;  // about, to the top
  };
  const Case cases[] = {
      {"roof unit", mdl::build_roof_unit, 1, 1.1f},
      {"water tank", mdl::build_water_tank, 1, 4.4f},
      {"street lamp", [](bool coarse) { return mdl::build_street_lamp(coarse); }, mdl::lamp_slots, 7.3f},
      {"traffic light", [](bool coarse) { return mdl::build_traffic_light(coarse); }, mdl::signal_slots, 6.f},
      {"bench", mdl::build_bench, mdl::bench_slots, 0.9f},
      {"bin", mdl::build_bin, 1, 0.93f},
      {"bus stop", mdl::build_bus_stop, mdl::stop_slots, 2.8f},
      {"street sign", mdl::build_street_sign, mdl::sign_slots, 2.9f},
      {"tree", [](bool coarse) { return mdl::build_tree(9.f, 2u, coarse); }, mdl::tree_slots, 9.f},
  };
  for (const Case& c : cases) {
    const MeshData near = c.build(false), far = c.build(true);
    ASSERT_EQ(near.parts.size(), c.slots) << c.name;
    ASSERT_EQ(far.parts.size(), c.slots) << c.name;
    for (std::size_t s = 0; s < c.slots; ++s) EXPECT_GT(part_triangles(near, s), 0u) << c.name << " slot " << s;
    EXPECT_LE(far.triangles(), near.triangles()) << c.name;
    EXPECT_EQ(wrong_windings(near), 0) << c.name;
    EXPECT_EQ(wrong_windings(far), 0) << c.name;
    float top = 0.f, bottom = 1e9f;
    for (const auto& v : near.vertices) {
      top = std::max(top, v.position.y);
      bottom = std::min(bottom, v.position.y);
    }
    EXPECT_NEAR(top, c.height, 0.35f) << c.name;
    EXPECT_GE(bottom, -1e-4f) << c.name << " stands on the ground";
  }
}

TEST(PropModel, OnAnAtlasAPropIsOnePartWithItsSlotsSwatches) {
  std::vector<mdl::AtlasRegion> atlas;
  for (int k = 0; k < int(mdl::signal_slots); ++k)
    atlas.push_back({{0.1f * float(k), 0.f}, {0.1f * float(k) + 0.05f, 0.05f}, false});
  const MeshData plain = mdl::build_traffic_light(false), one = mdl::build_traffic_light(false, atlas);
  ASSERT_EQ(one.parts.size(), 1u);
  EXPECT_EQ(one.triangles(), plain.triangles());
  // Each slot's faces sample the middle of its own swatch.
  for (std::size_t s = 0; s < mdl::signal_slots; ++s) {
    const auto& p = plain.parts[s];
    const glm::vec3 probe = plain.vertices[plain.indices[p.first_index]].position;
    bool found = false;
    for (const auto& v : one.vertices)
      if (glm::length(v.position - probe) < 1e-5f && std::abs(v.uv.x - (0.1f * float(s) + 0.025f)) < 1e-5f)
        found = true;
    EXPECT_TRUE(found) << "slot " << s;
  }
}

TEST(LandModel, RisesAsToldInPiecesRoundTheEdgeFacingUp) {
  mdl::LandSpec plan;
  plan.edge = {{-100.f, 0.f, -50.f}, {100.f, 0.f, -50.f}, {100.f, 0.f, 50.f}, {-100.f, 0.f, 50.f}};
  plan.rings = {0.f, 20.f, 60.f};
  plan.step = 25.f;
  plan.samples_per_piece = 5;
  // Up to 30 m at 60 m out; sand along the south side.
  plan.height = [](glm::vec3, glm::vec3, float out, float) { return out * 0.5f; };
  plan.sand = [](glm::vec3 p, glm::vec3 n, float, float) { return n.z < -0.9f && p.z < 0.f; };
  const auto pieces = mdl::build_land(plan);
  // 2 x (8 + 4) samples round the edge, five to a piece.
  ASSERT_EQ(pieces.size(), 5u);
  std::size_t sand = 0, faces = 0;
  float highest = 0.f;
  for (const auto& p : pieces) {
    ASSERT_EQ(p.detail.parts.size(), std::size_t(mdl::land_slots));
    ASSERT_EQ(p.coarse.parts.size(), std::size_t(mdl::land_slots));
    EXPECT_LE(p.coarse.triangles(), p.detail.triangles());
    EXPECT_EQ(wrong_windings(p.detail), 0);
    for (const auto& v : p.detail.vertices) {
      EXPECT_GT(v.normal.y, 0.f);
      const glm::vec3 w = v.position + p.origin;
      highest = std::max(highest, w.y);
      // No point lies inside the edge.
      EXPECT_TRUE(std::abs(w.x) >= 100.f - 1e-2f || std::abs(w.z) >= 50.f - 1e-2f) << w.x << " " << w.z;
    }
    sand += part_triangles(p.detail, mdl::land_sand);
    faces += p.detail.triangles();
  }
  EXPECT_FLOAT_EQ(highest, 30.f);
  EXPECT_EQ(faces, 24u * 2u * 2u);
  EXPECT_EQ(sand, 8u * 2u * 2u);  // the south side's 8 spans, both rings
  EXPECT_TRUE(mdl::build_land({}).empty());
}

}  // namespace
