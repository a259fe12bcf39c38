#pragma once
// A thin thing of the scenery that a camera may look past (an awning, a sign, a tree, a lamp
// post): it stands between the camera and the car without blocking the camera, so while it is
// on the lines from the camera to the car it fades (see ThinPropFader). Its box is in its
// object's frame; its look is the mesh renderer on the same object.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

struct MeshData;

class ThinProp : public Component {
 public:
  struct Box {
    glm::vec3 center{0.f};
    glm::vec3 size{0.f};
  };
  ThinProp() = default;
  explicit ThinProp(Box box) : center(box.center), size(box.size) {}
  // The box round a mesh's vertices.
  static Box box_of(const MeshData& mesh);

  glm::vec3 center{0.f};
  glm::vec3 size{1.f};

  // How much of it shows: 1 solid, down to `faded` while it is in the way.
  static constexpr float faded = 0.3f;
  float shown() const { return shown_; }
  // Sets how much shows, in the alpha of its renderer's materials (opaque again at 1).
  void show(float share);

  // Whether the segment a-b passes through its box grown by `margin` metres.
  bool crosses(glm::vec3 a, glm::vec3 b, float margin = 0.f) const;
  // The sphere round its box in the world: centre and radius.
  glm::vec4 bounds() const;

 private:
  float shown_ = 1.f;
};

}  // namespace engine
