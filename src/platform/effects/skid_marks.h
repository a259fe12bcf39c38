#pragma once
// Dark tyre marks left on the road: each wheel lays a strip of segments while it slides, broken
// when it grips again; old segments fade and the oldest go once the store is full.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class SkidMarks : public Component {
 public:
  struct Segment {
    glm::vec3 from{0.f}, to{0.f};
    float width = 0.25f;
    float age = 0.f;
    float strength = 1.f;  // 0..1, how hard the tyre slid
  };
  static constexpr int wheels = 4;
  std::size_t max_segments = 600;
  float fade_after = 20.f;   // seconds a mark stays dark
  float fade_time = 10.f;    // then it is gone after this much more
  float min_length = 0.35f;  // metres a wheel moves before a new segment starts

  // A wheel touching the ground at `point` this frame, sliding (strength > 0) or not.
  void track(int wheel, glm::vec3 point, float width, float strength);
  void age(float dt);
  float opacity(const Segment& s) const;
  const std::vector<Segment>& segments() const { return segments_; }

 private:
  std::vector<Segment> segments_;
  std::array<std::optional<glm::vec3>, wheels> last_{};
};

}  // namespace engine
