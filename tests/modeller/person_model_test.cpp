// The people's figures: a body as tall as a person with its head on top, limbs that hang from
// their joints and reach the ground, the police figure's cap and badge, far copies with fewer
// faces, and every face wound outward.
#include <gtest/gtest.h>

#include <algorithm>

#include "modeller/mesh_checks.h"
#include "platform/modeller/person_model.h"

namespace {

namespace mdl = engine::modeller;
using mesh_checks::part_heights;
using mesh_checks::wrong_windings;

TEST(PersonModel, ABodyOfAPersonsHeightWithLimbsThatReachTheGroundFromTheirJoints) {
  for (bool police : {false, true}) {
    SCOPED_TRACE(police ? "police" : "plain");
    mdl::PersonBodyLook look;
    if (police) look = {mdl::PersonBodyLook::Head::peaked_cap, true, "person body police"};
    const engine::MeshData body = mdl::build_person_body(look, false);
    ASSERT_EQ(body.parts.size(), std::size_t(mdl::person_body_slots));
    EXPECT_EQ(wrong_windings(body), 0);
    // Hips at the legs' joints, the head the highest skin, the cap or hair on top of it.
    EXPECT_NEAR(part_heights(body, mdl::person_trousers).x, 0.86f, 0.01f);
    const glm::vec2 skin = part_heights(body, mdl::person_skin), hair = part_heights(body, mdl::person_hair);
    EXPECT_GT(skin.y, 1.78f);
    EXPECT_GT(hair.y, skin.y);
    EXPECT_LT(hair.y, 1.9f);
    EXPECT_EQ(body.parts[mdl::person_badge].index_count > 0, police) << "a badge only on the uniform";
    // Seen from afar: the same parts, fewer faces.
    const engine::MeshData far = mdl::build_person_body(look, true);
    EXPECT_EQ(far.parts.size(), body.parts.size());
    EXPECT_LT(far.triangles() * 2, body.triangles());
  }
  const engine::MeshData arm = mdl::build_person_arm(false), leg = mdl::build_person_leg(false);
  EXPECT_EQ(wrong_windings(arm), 0);
  EXPECT_EQ(wrong_windings(leg), 0);
  // The arm hangs from its shoulder to a hand at the hip; the shoe's sole meets the ground.
  const float hand = mdl::right_shoulder.y + part_heights(arm, mdl::arm_hand).x;
  EXPECT_GT(hand, 0.7f);
  EXPECT_LT(hand, 0.85f);
  EXPECT_NEAR(mdl::right_hip.y + part_heights(leg, mdl::leg_shoe).x, 0.f, 0.01f);
  EXPECT_LE(part_heights(leg, mdl::leg_trouser).y, 0.05f);
  EXPECT_LE(part_heights(arm, mdl::arm_sleeve).y, 0.05f);
  // Shaded toward the ground: the shoe darker than the hip, nothing black.
  float sole = 1.f, hip = 0.f;
  for (const auto& v : leg.vertices) {
    EXPECT_GT(v.ao, 0.f);
    EXPECT_LE(v.ao, 1.f);
    if (v.position.y < -0.9f) sole = std::min(sole, v.ao);
    if (v.position.y > -0.02f) hip = std::max(hip, v.ao);
  }
  EXPECT_LT(sole, hip - 0.2f);
}

}  // namespace
