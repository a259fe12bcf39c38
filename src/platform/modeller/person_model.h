#pragma once
// A walking figure of about 1.8 m in three meshes, so its limbs can swing about their joints:
// the body (hips, torso, neck, head and a cap or hair), an arm hanging from its shoulder and a
// leg hanging from its hip. Each is shared by every figure in the city; their colours are the
// materials of the figure that draws them.
//
// Frame: standing on y = 0, facing +z; an arm's and a leg's origin is their joint, the limb
// hanging down -y from it.
#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"

namespace engine::modeller {

enum PersonBodySlot : std::size_t {
  person_clothes = 0,
  person_skin,
  person_trousers,
  person_hair,
  person_badge,
  person_body_slots
};
enum PersonArmSlot : std::size_t { arm_sleeve = 0, arm_hand, person_arm_slots };
enum PersonLegSlot : std::size_t { leg_trouser = 0, leg_shoe, person_leg_slots };

// Where the joints of the right side are on the body (the left ones mirrored in x).
inline constexpr glm::vec3 right_shoulder{0.235f, 1.44f, 0.f};
inline constexpr glm::vec3 right_hip{0.095f, 0.93f, 0.f};

// What a body wears on its head and chest; which figures wear what is the game's to say.
struct PersonBodyLook {
  enum class Head { hair, peaked_cap };
  Head head = Head::hair;
  bool chest_badge = false;  // its slot stays empty without
  std::string mesh_name = "person body";
};

MeshData build_person_body(const PersonBodyLook& look, bool coarse);
MeshData build_person_arm(bool coarse);
MeshData build_person_leg(bool coarse);

std::shared_ptr<const MeshAsset> person_body_mesh(const PersonBodyLook& look);
std::shared_ptr<const MeshAsset> person_arm_mesh();
std::shared_ptr<const MeshAsset> person_leg_mesh();

}  // namespace engine::modeller
