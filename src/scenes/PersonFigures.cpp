/*
 * Builds a person from one body mesh and four limbs, each limb hanging on a pivot object placed at
 * its joint. Meshes are fetched from the engine by name, so figures can share them and differ in
 * their materials. The pivots are children of the person, beside the body, and are handed to the
 * WalkCycle added to that same person.
 */
#include "scenes/PersonFigures.h"

#include <vector>

#include "gameplay/WalkCycle.h"
#include "platform/core/mesh_renderer.h"
#include "platform/modeller/person_model.h"
#include "scenes/PlayScene.h"

namespace scenes::play {

namespace mdl = engine::modeller;
using engine::Object;

namespace {
// The police wear a peaked cap and a badge; everyone else shows their hair.
mdl::PersonBodyLook body_look(bool police) {
  if (!police) return {};
  // The mesh name is the key for get_or_make, so a look with another shape needs its own name.
  return {mdl::PersonBodyLook::Head::peaked_cap, true, "person body police"};
}
}  // namespace

void person_figure(engine::Engine& e, Object& person, const std::string& name, const FigureLook& look) {
  const mdl::PersonBodyLook body_wear = body_look(look.police);
  auto body = e.meshes().get_or_make(body_wear.mesh_name, [&body_wear] { return mdl::person_body_mesh(body_wear); });
  auto arm = e.meshes().get_or_make("person arm", [] { return mdl::person_arm_mesh(); });
  auto leg = e.meshes().get_or_make("person leg", [] { return mdl::person_leg_mesh(); });
  const glm::vec4 gold{0.99f, 0.64f, 0.07f, 1.f};

  Object& figure = e.create(name + " Figure", &person);
  // The materials go by position, so their order must match the body mesh's; gold is passed for
  // everyone, badge or not.
  figure.add<engine::MeshRenderer>(body,
                                   std::vector<engine::Material>{paint(look.clothes), paint(look.skin),
                                                                 paint(look.trousers), paint(look.hair), paint(gold)});
  auto limb = [&](const char* side, const char* what, glm::vec3 joint,
                  const std::shared_ptr<const engine::MeshAsset>& mesh, std::vector<engine::Material> materials) {
    Object& pivot = e.create(name + " " + side + " " + what, &person);
    pivot.transform.set_local_position(joint);
    pivot.add<engine::MeshRenderer>(mesh, std::move(materials));
    return engine::Ref<Object>(pivot);
  };
  // Mirrors a joint across x, so the left limbs reuse the right-hand joints and the same meshes.
  const glm::vec3 flip{-1.f, 1.f, 1.f};
  auto& walk = person.add<WalkCycle>();
  walk.right_arm = limb("Right", "Arm", mdl::right_shoulder, arm, {paint(look.clothes), paint(look.skin)});
  walk.left_arm = limb("Left", "Arm", mdl::right_shoulder * flip, arm, {paint(look.clothes), paint(look.skin)});
  walk.right_leg = limb("Right", "Leg", mdl::right_hip, leg, {paint(look.trousers), paint(look.shoes)});
  walk.left_leg = limb("Left", "Leg", mdl::right_hip * flip, leg, {paint(look.trousers), paint(look.shoes)});
}

}  // namespace scenes::play
