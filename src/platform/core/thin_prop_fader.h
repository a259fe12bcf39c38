#pragma once
// Beside a camera that follows a car: each frame the thin props (ThinProp) on the lines from
// the camera to its subject (the car's middle and roof) fade toward ThinProp::faded, and
// the others come back, eased so nothing pops. While its camera draws nothing or follows
// nothing it leaves the props as they are; switched off, it shows them all again.
#include <cstdint>
#include <unordered_map>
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
  std::vector<Known> props_;
  // The props by the ground cell their middle stands in: a frame looks at the few cells round
  // the view line, not at the whole city's props.
  static constexpr float cell_ = 16.f;
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
  float widest_ = 0.f;  // the largest sphere's radius
  std::vector<int> near_;
  std::vector<Ref<ThinProp>> fading_;  // not wholly shown now
  bool gathered_ = false;
};

}  // namespace engine
