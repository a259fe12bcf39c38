#pragma once
// City buildings as an artist blocks them out: a ground floor of shops set back under the
// floors above, with a fascia and awnings on the street sides; one to three tiers stepping back
// as they rise, each with a cornice; a parapet round the top roof and plant on it (units, a lift
// room, a water tank). Facades are textured in metres so window grids keep their size on every
// wall. Everything goes into the slots of one SlotMesh, so a block of buildings is one mesh.
//
// Frame: the block's own, y up, the ground at y = 0.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/modeller/slot_mesh.h"

namespace engine::modeller {

// The material slots of a city block's mesh, in part order.
enum BlockSlot : std::size_t {
  facade_render = 0,  // painted walls with punched windows
  facade_brick,
  facade_glass,  // curtain walls
  shopfront,
  roof,
  stone,  // cornices, fascias, parapet caps, kerbs
  plant,  // flag poles, street metal
  awning,
  pavement,
  block_slots
};

// One bay of the facade textures: this wide and one storey tall; the textures hold 8 x 8 bays.
inline constexpr float bay_width = 3.f;
inline constexpr float storey = 3.2f;
inline constexpr float shop_height = 4.2f;  // the ground floor is taller
inline constexpr float shop_tile = 24.f;    // the shopfront texture's width in metres

// Sides of a footprint, for the streets it faces.
enum Side : unsigned { west = 1u, east = 2u, south = 4u, north = 8u };

struct BuildingSpec {
  glm::vec2 centre{0.f};  // of the footprint (x, z)
  glm::vec2 size{20.f};   // of the footprint (x, z)
  int floors = 6;         // above the ground floor
  int tiers = 1;          // 1..3: each above the first steps in by `setback`
  float setback = 3.f;
  std::size_t facade = facade_render;
  bool shops = true;
  unsigned street_sides = west | east | south | north;  // where shops get awnings
  float parapet = 0.9f;                                 // 0: none
  int roof_units = 2;
  bool tank = false;
  std::uint32_t seed = 0;  // where the roof plant stands
  bool awnings = true;     // false: left to be placed apart, at awning_spots
};

// The height of the top roof (the parapet not counted).
float building_height(const BuildingSpec& b);
// Adds the building (block slots); `coarse` keeps only walls and roofs.
void add_building(SlotMesh& m, const BuildingSpec& b, bool coarse);

// What stands on the top roof, placed rather than built in: each kind is one small shared mesh
// (prop_model), so far away and on the minimap it drops out on its own.
enum class FittingKind { unit, lift_room, tank };
struct Fitting {
  FittingKind kind;
  glm::vec3 position;  // its foot, in the building's frame
  glm::vec3 size;      // a unit's or lift room's box; a tank's is its own
};
std::vector<Fitting> roof_fittings(const BuildingSpec& b);

// One shop's awning, 2 m wide: its top edge along x through the origin against the wall, sloping
// out along +z with a valance at its front; one part (on `atlas` when given, one region).
MeshData build_awning(const std::vector<AtlasRegion>& atlas = {});
// Where the awnings of a building's shops go, in its frame: each places build_awning's, scaled
// along x to the shop's width.
std::vector<glm::mat4> awning_spots(const BuildingSpec& b);

}  // namespace engine::modeller
