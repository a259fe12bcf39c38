/*
 * Turns wheel positions into strips of road marks. track remembers the last point of each wheel
 * and joins it to the next one, while age and opacity fade and remove the results.
 */
#include "platform/effects/skid_marks.h"

#include <algorithm>

#include <string>

#include "platform/core/log.h"

namespace engine {

void SkidMarks::track(int wheel, glm::vec3 point, float width, float strength) {
  if (wheel < 0 || wheel >= wheels) {
    log_error("SkidMarks: no wheel " + std::to_string(wheel));
    return;
  }
  auto& last = last_[std::size_t(wheel)];
  if (strength <= 0.f) {
    last.reset();  // gripping: the strip ends here
    return;
  }
  if (!last) {
    last = point;
    return;
  }
  // The old point stays, so short moves add up until they reach the minimum length.
  if (glm::length(point - *last) < min_length) return;
  Segment s{*last, point, width, 0.f, std::min(strength, 1.f)};
  last = point;
  if (max_segments == 0) return;
  // Kept oldest first: a full store drops its oldest mark.
  if (segments_.size() >= max_segments) segments_.erase(segments_.begin());
  segments_.push_back(s);
}

void SkidMarks::age(float dt) {
  for (Segment& s : segments_) s.age += std::max(dt, 0.f);
  const float end = fade_after + fade_time;
  std::erase_if(segments_, [&](const Segment& s) { return s.age >= end; });
}

// With the defaults, a mark 25 s old is at 1 - 5 / 10, half its strength.
float SkidMarks::opacity(const Segment& s) const {
  if (s.age <= fade_after) return s.strength;
  return s.strength * std::max(0.f, 1.f - (s.age - fade_after) / std::max(fade_time, 1e-3f));
}

}  // namespace engine
