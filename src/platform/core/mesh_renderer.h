#pragma once
// Draws one generated primitive, or a mesh made in code, with its materials: part i takes slot i
// (the last slot when there are fewer); the first slot is the main one.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/material.h"
#include "platform/core/mesh_asset.h"

namespace engine {

enum class Shape { box, cylinder, sphere, plane, wheel, cone, torus };

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Shape s, Material m) : shape(s), materials{m} {}
  MeshRenderer(std::shared_ptr<const MeshAsset> m, std::vector<Material> slots)
      : mesh(std::move(m)), materials(std::move(slots)) {}
  Shape shape = Shape::box;
  std::shared_ptr<const MeshAsset> mesh;  // drawn instead of the shape when set
  std::vector<Material> materials{Material{}};
  bool cast_shadow = true;
  // Metres from the camera beyond which it is not drawn (0: at any distance): small detail that
  // stands apart from a merged mesh drawn near only.
  float draw_within = 0.f;

  Material& material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
  }
};

}  // namespace engine
