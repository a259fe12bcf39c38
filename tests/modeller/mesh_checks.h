#pragma once
// What the modeller tests look for in a mesh: faces wound against their normals, and how high
// a part reaches.
#include <algorithm>
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"

namespace mesh_checks {

// Triangles whose winding faces away from their vertices' normals.
inline int wrong_windings(const engine::MeshData& m) {
  int wrong = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    const glm::vec3 f = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(f) < 1e-7f) continue;
    if (glm::dot(f, a.normal + b.normal + c.normal) <= 0.f) ++wrong;
  }
  return wrong;
}

// The lowest and highest y of one part's vertices ({1e9, -1e9} for an empty part).
inline glm::vec2 part_heights(const engine::MeshData& m, std::size_t part) {
  glm::vec2 r{1e9f, -1e9f};
  const auto& p = m.parts[part];
  for (std::uint32_t i = p.first_index; i < p.first_index + p.index_count; ++i) {
    r.x = std::min(r.x, m.vertices[m.indices[i]].position.y);
    r.y = std::max(r.y, m.vertices[m.indices[i]].position.y);
  }
  return r;
}

}  // namespace mesh_checks
