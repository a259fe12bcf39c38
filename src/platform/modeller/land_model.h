#pragma once
// The land round a world: a band that starts at a closed edge on the ground and runs outward,
// its height given by the caller (hills, a headland, a sea wall), cut into pieces along the edge
// so each can be culled and drawn coarse on its own. Faces are sorted into grass, rock (steep or
// high) and sand (low by the water) slots.
#include <cstddef>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"
#include "platform/modeller/slot_mesh.h"

namespace engine::modeller {

enum LandSlot : std::size_t { land_grass = 0, land_rock, land_sand, land_slots };

struct LandSpec {
  // The inner edge, on the ground, in order so that the right of travel is outward.
  std::vector<glm::vec3> edge;
  std::vector<float> rings{0.f, 40.f, 120.f, 260.f, 450.f, 700.f};  // distances out from the edge
  float step = 60.f;                                                // spacing of the samples along the edge
  int samples_per_piece = 12;
  float rock_above = 80.f;  // heights above this are rock, and slopes steeper than 40 degrees
  // Height at `edge_point` moved `out` metres along `normal` (the edge's outward direction),
  // `along` metres round the edge from its first point.
  std::function<float(glm::vec3 edge_point, glm::vec3 normal, float out, float along)> height;
  // Faces the caller wants as sand (a beach), by the same measures at the face's middle.
  std::function<bool(glm::vec3 edge_point, glm::vec3 normal, float out, float along)> sand;
  // When given (one region a land slot), the pieces sample one atlas and have one part each.
  std::vector<AtlasRegion> atlas;
};

struct LandPiece {
  glm::vec3 origin;  // the piece's vertices are relative to it
  MeshData detail, coarse;
};

std::vector<LandPiece> build_land(const LandSpec& plan);

}  // namespace engine::modeller
