#pragma once
// Beside a camera that follows a car: each frame the thin props (ThinProp) on the lines from
// the camera to its subject (the car's middle and roof) fade toward ThinProp::faded, and
// the others come back, eased so nothing pops. While its camera draws nothing or follows
// nothing it leaves the props as they are; switched off, it shows them all again.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/thin_prop.h"

namespace engine {

class ThinPropFader : public Behaviour {
 public:
  float rate = 6.f;     // per second, of the eased share shown
  float margin = 0.3f;  // metres round a prop's box that still count as in the way

  void on_late_frame() override;
  void on_disable() override;

 private:
  struct Known {
    Ref<ThinProp> prop;
    glm::vec4 sphere;  // the scenery stands still: its bounds once
  };
  void gather();
  // The props whose spheres reach into each square of a grid over the ground, so that a frame
  // looks at those near its view line only.
  void near_line(glm::vec3 a, glm::vec3 b, float reach, std::vector<std::uint32_t>& out) const;
  std::vector<Known> props_;
  glm::vec2 grid_from_{0.f};
  int grid_w_ = 0, grid_h_ = 0;
  std::vector<std::uint32_t> cell_start_, cell_props_;  // props of cell i: [start[i], start[i+1])
  std::vector<std::uint32_t> near_;                     // kept for its room
  std::vector<Ref<ThinProp>> fading_;                   // not wholly shown now
  bool gathered_ = false;
};

}  // namespace engine
