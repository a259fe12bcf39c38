#pragma once
// A car's brake lamps: one material slot of its body mesh glows brighter while the car's own
// vehicle controller brakes (or the handbrake is on), and dims back to the tail-light glow after.
#include <cstddef>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/ref.h"

namespace engine {

class VehicleController;

class BrakeLights : public Behaviour {
 public:
  Ref<MeshRenderer> lamps;
  std::size_t slot = 0;
  glm::vec3 off{0.35f, 0.02f, 0.02f};  // tail lights
  glm::vec3 on{1.8f, 0.08f, 0.06f};
  float threshold = 0.05f;

  void on_late_frame() override;
  bool lit() const { return lit_; }

 private:
  bool lit_ = false;
  Ref<VehicleController> vehicle_;  // found once: a component search every frame adds up
};

}  // namespace engine
