// Ambient occlusion baked into the modellers' vertices: within (0, 1], carried along when a mesh
// is merged into another, and darker where the sky is hidden (a wall's foot, a ledge's
// underside, a car's underside and arches) than where it is open (roofs).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/modeller/building_model.h"
#include "platform/modeller/prop_model.h"
#include "platform/modeller/slot_mesh.h"
#include "platform/modeller/vehicle_model.h"
#include "scenes/VehicleBodies.h"

namespace {

using engine::MeshData;
using engine::MeshVertex;
namespace mdl = engine::modeller;

// The extremes start inverted so the first vertex taken sets both. A pick that takes nothing
// leaves lo at 1, hi at 0 and mean at 0, values that would satisfy bounds such as hi < 0.65, so a
// count above 0 has to be asserted for such a bound to mean anything.
struct Shade {
  float mean = 0.f, lo = 1.f, hi = 0.f;
  int count = 0;
};
// The occlusion of one part's vertices (every part: npos) that `pick` takes.
Shade shade_of(const MeshData& d, std::size_t part, const std::function<bool(const MeshVertex&)>& pick) {
  // Vertices are reached through the index list, so one shared by several triangles enters count
  // and mean once per use. The extremes are not affected by that weighting.
  Shade s;
  for (std::size_t p = 0; p < d.parts.size(); ++p) {
    if (part != std::string::npos && p != part) continue;
    const auto& range = d.parts[p];
    for (std::uint32_t i = range.first_index; i < range.first_index + range.index_count; ++i) {
      const MeshVertex& v = d.vertices[d.indices[i]];
      if (!pick(v)) continue;
      s.mean += v.ao;
      s.lo = std::min(s.lo, v.ao);
      s.hi = std::max(s.hi, v.ao);
      ++s.count;
    }
  }
  // Guards the division: with nothing taken the mean stays 0 instead of becoming NaN.
  if (s.count) s.mean /= float(s.count);
  return s;
}
constexpr std::size_t all_parts = std::string::npos;

void expect_in_range(const MeshData& d, const std::string& what) {
  int out = 0;
  // The condition is written as a negated "inside" test so that a NaN, for which both comparisons
  // are false, is counted as out of range too.
  for (const auto& v : d.vertices)
    if (!(v.ao > 0.f && v.ao <= 1.f)) ++out;
  EXPECT_EQ(out, 0) << what << ": occlusion outside (0, 1]";
}

// The rules act on what a vertex already carries: the foot is still 0.5 after a second rule that
// returns 1 there, so a later rule does not overwrite an earlier one.
TEST(SlotMeshOcclusion, ShadesOnlyWhatCameAfterItsMarkKeepsInRangeAndTravelsWithAppend) {
  mdl::SlotMesh m(2);
  m.box(0, {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  // The mark must be taken between the two boxes. Vertices below it belong to the first box, which
  // has to stay fully open at 1 whatever rules follow.
  const std::size_t first = m.vertex_count();
  m.box(1, {3.f, 1.f, 0.f}, {1.f, 2.f, 1.f});
  // The second box spans y 0 to 2, so this rule gives 0.5 at its foot and 1 at its top, the two
  // values checked below.
  m.occlude(first, [](glm::vec3 p, glm::vec3) { return mdl::contact_shade(p.y, 2.f, 0.5f); });
  // A rule past 1 keeps the vertex open; one of 0 leaves it a little light, never black.
  m.occlude(first, [](glm::vec3 p, glm::vec3) { return p.y > 1.5f ? 4.f : 1.f; });
  const MeshData d = m.finish();
  expect_in_range(d, "box");
  const Shade open = shade_of(d, 0, [](const MeshVertex&) { return true; });
  EXPECT_FLOAT_EQ(open.lo, 1.f);
  EXPECT_FLOAT_EQ(shade_of(d, 1, [](const MeshVertex& v) { return v.position.y < 1e-4f; }).hi, 0.5f);
  EXPECT_FLOAT_EQ(shade_of(d, 1, [](const MeshVertex& v) { return v.position.y > 2.f - 1e-4f; }).lo, 1.f);

  mdl::SlotMesh black(1);
  black.box(0, {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  // The range check excludes 0 itself, so this passes only if the result is held above zero.
  black.occlude(0, [](glm::vec3, glm::vec3) { return 0.f; });
  expect_in_range(black.finish(), "a rule of 0");

  // Merged into another mesh, moved, each vertex keeps its shade.
  const glm::mat4 moved = glm::translate(glm::mat4(1.f), glm::vec3(10.f, 5.f, 0.f));
  // The whole mesh goes into one slot, while the other target takes only part 1, the shaded box.
  // Comparing vertex by vertex relies on append keeping their number and order.
  mdl::SlotMesh whole(1), part(1);
  whole.append(0, d, moved);
  part.append_part(0, d, 1, moved);
  const MeshData w = whole.finish(), p = part.finish();
  ASSERT_EQ(w.vertices.size(), d.vertices.size());
  for (std::size_t i = 0; i < d.vertices.size(); ++i) EXPECT_FLOAT_EQ(w.vertices[i].ao, d.vertices[i].ao) << i;
  // Lifted by 5, the box now spans y 5 to 7, so the foot and top are looked for at those heights.
  EXPECT_FLOAT_EQ(shade_of(p, 0, [](const MeshVertex& v) { return v.position.y < 5.f + 1e-4f; }).hi, 0.5f);
  EXPECT_FLOAT_EQ(shade_of(p, 0, [](const MeshVertex& v) { return v.position.y > 7.f - 1e-4f; }).lo, 1.f);
}

TEST(BakedOcclusion, ABuildingIsDarkAtItsFootAndUnderItsLedgesAndOpenOnItsRoof) {
  struct Case {
    bool shops, coarse;
    int tiers;
    float parapet;
  };
  for (const Case& k : {Case{true, false, 2, 0.9f}, Case{false, false, 1, 0.9f}, Case{true, true, 3, 0.f}}) {
    const std::string what = std::string(k.shops ? "shops" : "no shops") + (k.coarse ? ", far" : "") + ", " +
                             std::to_string(k.tiers) + " tiers";
    mdl::BuildingSpec b;
    b.size = {30.f, 24.f};
    b.floors = 9;
    b.tiers = k.tiers;
    b.shops = k.shops;
    b.parapet = k.parapet;
    mdl::SlotMesh m(mdl::block_slots);
    mdl::add_building(m, b, k.coarse);
    const MeshData d = m.finish();
    expect_in_range(d, what);
    const float top = mdl::building_height(b);
    // Foot and crown are read from near-vertical faces only, so roofs and undersides at the same
    // height don't mix in.
    auto upright = [](const MeshVertex& v) { return std::abs(v.normal.y) < 0.1f; };
    const Shade foot = shade_of(d, all_parts, [&](const MeshVertex& v) { return upright(v) && v.position.y < 1e-3f; });
    const Shade crown = shade_of(d, b.facade, [&](const MeshVertex& v) {
      return upright(v) && v.position.y > top - 1e-3f && v.position.y < top + 1e-3f;
    });
    const Shade roof = shade_of(d, mdl::roof, [](const MeshVertex&) { return true; });
    ASSERT_GT(foot.count, 0) << what;
    ASSERT_GT(crown.count, 0) << what;
    ASSERT_GT(roof.count, 0) << what;
    EXPECT_LT(foot.hi, 0.65f) << what << ": the walls' foot";
    // The darkest vertex at the top must beat the brightest at the foot by 0.2: with a foot of at
    // most 0.5, nothing up there may be at 0.7 or less.
    EXPECT_GT(crown.lo, foot.hi + 0.2f) << what << ": the walls' top";
    EXPECT_FLOAT_EQ(roof.lo, 1.f) << what << ": the roofs";
    if (k.shops && !k.coarse) {
      // The soffit over the shops and the awnings' undersides see only the street below.
      const Shade soffit = shade_of(d, mdl::stone, [](const MeshVertex& v) { return v.normal.y < -0.9f; });
      EXPECT_LE(soffit.hi, 0.65f) << what;
      const Shade under = shade_of(d, mdl::awning, [](const MeshVertex& v) { return v.normal.y < -0.5f; });
      const Shade over = shade_of(d, mdl::awning, [](const MeshVertex& v) { return v.normal.y > 0.5f; });
      ASSERT_GT(under.count, 0) << what;
      // The small tolerance lets the two sides be equal; no underside may be brighter than the
      // darkest upper face.
      EXPECT_LT(under.hi, over.lo + 1e-4f) << what;
    }
    if (k.parapet > 0.f && !k.coarse) {
      // The parapet's inner face is darker at its foot on the roof than at its cap.
      const Shade inner_foot = shade_of(d, mdl::stone, [&](const MeshVertex& v) {
        return upright(v) && std::abs(v.position.y - top) < 1e-3f;
      });
      ASSERT_GT(inner_foot.count, 0) << what;
      // The pick goes by height and upright normal and cannot tell the inner face from other stone
      // at roof level, so only the darkest vertex is bounded.
      EXPECT_LT(inner_foot.lo, 0.7f) << what;
    }
  }
}

TEST(BakedOcclusion, PropsAreDarkAtTheirFootAndTheTreeUnderItsCrown) {
  struct Case {
    const char* name;
    std::function<MeshData(bool)> build;
  };
  const Case cases[] = {
      {"roof unit", mdl::build_roof_unit},
      {"water tank", mdl::build_water_tank},
      {"street lamp", [](bool coarse) { return mdl::build_street_lamp(coarse); }},
      {"traffic light", [](bool coarse) { return mdl::build_traffic_light(coarse); }},
      {"bench", mdl::build_bench},
      {"bin", mdl::build_bin},
      {"bus stop", mdl::build_bus_stop},
      {"street sign", mdl::build_street_sign},
      {"tree", [](bool coarse) { return mdl::build_tree(9.f, 2u, coarse); }},
  };
  for (const Case& c : cases)
    for (bool coarse : {false, true}) {
      const std::string what = std::string(c.name) + (coarse ? ", far" : "");
      const MeshData d = c.build(coarse);
      expect_in_range(d, what);
      // Each prop has its own height, so the top is measured from the mesh and the highest 5 cm
      // are taken as its open end.
      float top = 0.f;
      for (const auto& v : d.vertices) top = std::max(top, v.position.y);
      const Shade foot = shade_of(d, all_parts, [](const MeshVertex& v) { return v.position.y < 1e-3f; });
      const Shade high = shade_of(d, all_parts, [&](const MeshVertex& v) { return v.position.y > top - 0.05f; });
      ASSERT_GT(foot.count, 0) << what;
      ASSERT_GT(high.count, 0) << what;
      EXPECT_LT(foot.hi, 0.7f) << what;
      // Means are compared here, so a few shaded vertices near the top don't decide the result. A
      // foot averaging 0.5 needs a top above 0.65.
      EXPECT_GT(high.mean, foot.mean + 0.15f) << what;
    }
  // The crown is darker beneath than on top.
  const MeshData tree = mdl::build_tree(10.f, 1u, false);
  // This average includes the underside as well, so the underside can be below it only if the rest
  // of the crown is lighter.
  const Shade leaves = shade_of(tree, mdl::tree_leaves, [](const MeshVertex&) { return true; });
  const Shade low = shade_of(tree, mdl::tree_leaves, [](const MeshVertex& v) { return v.normal.y < -0.7f; });
  ASSERT_GT(low.count, 0);
  EXPECT_LT(low.mean, leaves.mean) << "the crown's underside";
}

TEST(BakedOcclusion, ACarIsDarkUnderneathAndInItsArchesAndOpenOnItsRoof) {
  // Walks the enum by value from 0 up to ambulance; a body placed after ambulance would not be
  // visited.
  for (int t = 0; t <= int(scenes::Body::ambulance); ++t)
    for (bool coarse : {false, true}) {
      scenes::CarLook look;
      look.body = scenes::Body(t);
      look.size = {2.0f, 1.1f, 5.0f};
      const std::string what = "body " + std::to_string(t) + (coarse ? ", far" : "");
      const auto s = scenes::body_spec(look, scenes::parked_frame(look.size));
      const MeshData d = mdl::build_body(s, coarse);
      expect_in_range(d, what);
      float roof_y = -1e9f;
      // The highest point is sought over every part, but the roof is picked from paint alone.
      // Paint facing up must lie within 15 cm of that point, or the count assertion fails.
      for (const auto& v : d.vertices) roof_y = std::max(roof_y, v.position.y);
      const Shade under = shade_of(d, mdl::paint, [](const MeshVertex& v) { return v.normal.y < -0.9f; });
      const Shade roof = shade_of(d, mdl::paint, [&](const MeshVertex& v) {
        return v.normal.y > 0.9f && v.position.y > roof_y - 0.15f;
      });
      ASSERT_GT(under.count, 0) << what;
      ASSERT_GT(roof.count, 0) << what;
      EXPECT_LT(under.hi, 0.5f) << what << ": the underside";
      EXPECT_GT(roof.lo, 0.95f) << what << ": the roof";
      // The liners inside the arches, round each wheel.
      const glm::vec2 hubs[2] = {{s.ground + s.wheel_radius, s.front_axle}, {s.ground + s.wheel_radius, s.rear_axle}};
      const Shade arch = shade_of(d, mdl::trim, [&](const MeshVertex& v) {
        for (glm::vec2 h : hubs)
          if (glm::length(glm::vec2(v.position.y, v.position.z) - h) < s.wheel_radius + 0.1f) return true;
        return false;
      });
      ASSERT_GT(arch.count, 0) << what;
      // The circle reaches 0.1 past the wheel and may take in lighter trim at its edge, so the
      // average is bounded and not the brightest vertex.
      EXPECT_LT(arch.mean, 0.5f) << what << ": the arches";
    }
  // A wheel's tread is open; the recess inside its rim is not.
  const MeshData wheel = mdl::build_wheel({0.36f, 0.26f, 5});
  expect_in_range(wheel, "wheel");
  // The wheel's axle runs along x, so a small x in the normal separates the tread from the
  // sidewalls.
  const Shade tread = shade_of(wheel, mdl::tyre, [](const MeshVertex& v) { return std::abs(v.normal.x) < 0.5f; });
  ASSERT_GT(tread.count, 0);
  EXPECT_FLOAT_EQ(tread.lo, 1.f);
  // Only the darkest vertex of the whole wheel is bounded, which is enough to show that some of it
  // is shaded.
  EXPECT_LT(shade_of(wheel, all_parts, [](const MeshVertex&) { return true; }).lo, 0.7f);
}

}  // namespace
