#pragma once
// Builds a MeshData a face at a time: the primitives and the modelled meshes share it.
// Triangles wind counter-clockwise seen from the side their normal points to.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"

namespace engine {

class MeshBuilder {
 public:
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv = glm::vec2(0.f));
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // A flat quad with its own normal, corners counter-clockwise seen from outside.
  void flat_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
  // A flat face: centre c, half extents along u and v, normal u x v.
  void face(glm::vec3 c, glm::vec3 u, glm::vec3 v);
  // A disc about `axis` (unit, the normal) at `centre`; `seg` slices.
  void disc(glm::vec3 centre, glm::vec3 axis, glm::vec3 e1, float radius, int seg);
  // A surface of revolution about `axis` through the profile points (radius, height) in order;
  // `normals` gives the outward normal in the (radial, axial) plane at each point.
  void lathe(glm::vec3 axis, glm::vec3 e1, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
             int seg);
  // A box with its edges cut at 45 degrees by `bevel` (centre, full size).
  void bevelled_box(glm::vec3 centre, glm::vec3 size, float bevel);

  // Closes the current part: the faces added since the last one take the next material slot.
  void end_part();
  std::size_t part_count() const { return m_.parts.size(); }
  MeshData finish();

 private:
  MeshData m_;
  std::uint32_t part_start_ = 0;
};

}  // namespace engine
