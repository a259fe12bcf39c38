#pragma once
// Draws one generated primitive with its materials (the first material slot is the main one).
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/material.h"

namespace engine {

enum class Shape { box, cylinder, sphere, plane, wheel, cone, torus };

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Shape s, Material m) : shape(s), materials{m} {}
  Shape shape = Shape::box;
  std::vector<Material> materials{Material{}};
  bool cast_shadow = true;

  Material& material() {
    if (materials.empty()) materials.emplace_back();
    return materials.front();
  }
};

}  // namespace engine
