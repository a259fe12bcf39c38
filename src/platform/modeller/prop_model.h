#pragma once
// Street furniture and roadside pieces, each a small mesh with its own material slots and a far
// copy, shared by every copy in the city: street lamps, traffic lights, benches, bins, bus
// stops, street signs, trees, and the highway's concrete barrier as a profile to sweep.
//
// Frame: the prop's own, standing on y = 0, facing +z (a lamp's arm and a signal's lenses
// reach toward +z, over the road).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"
#include "platform/modeller/slot_mesh.h"

namespace engine::modeller {

enum LampSlot : std::size_t { lamp_metal = 0, lamp_lens, lamp_slots };
enum SignalSlot : std::size_t {
  signal_metal = 0,
  signal_housing,
  signal_red,
  signal_amber,
  signal_green,
  signal_slots
};
enum BenchSlot : std::size_t { bench_wood = 0, bench_metal, bench_slots };
enum StopSlot : std::size_t { stop_frame = 0, stop_glass, stop_roof, stop_panel, stop_slots };
enum SignSlot : std::size_t { sign_pole = 0, sign_face, sign_slots };
enum TreeSlot : std::size_t { tree_trunk = 0, tree_leaves, tree_slots };

// A roof unit one metre each way (placed scaled to its size), with a fan grille on top.
MeshData build_roof_unit(bool coarse);  // one slot
// A water tank on four legs, 2.8 m across and 4.4 m tall.
MeshData build_water_tank(bool coarse);  // one slot
// With `atlas` (one region a slot), a prop samples one atlas and is one part.
MeshData build_street_lamp(bool coarse, const std::vector<AtlasRegion>& atlas = {});
MeshData build_traffic_light(bool coarse, const std::vector<AtlasRegion>& atlas = {});
MeshData build_bench(bool coarse);
MeshData build_bin(bool coarse);  // one slot
MeshData build_bus_stop(bool coarse);
MeshData build_street_sign(bool coarse);
// `height` to the top of the crown; `seed` bends the crown's clumps.
MeshData build_tree(float height, unsigned seed, bool coarse);

// The concrete barrier's cross-section (x across, y up), counter-clockwise, open at the foot.
std::vector<glm::vec2> barrier_profile();

// The meshes with their far copies, for the props placed as shared copies (the others are
// merged into the meshes of the blocks they stand on).
std::shared_ptr<const MeshAsset> street_lamp_mesh(const std::vector<AtlasRegion>& atlas = {});
std::shared_ptr<const MeshAsset> traffic_light_mesh(const std::vector<AtlasRegion>& atlas = {});
std::shared_ptr<const MeshAsset> bus_stop_mesh();
std::shared_ptr<const MeshAsset> tree_mesh(float height, unsigned seed);

}  // namespace engine::modeller
