#include "platform/core/thin_prop_fader.h"

#include <algorithm>
#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace engine {
namespace {

// The distance from `p` to the segment a-b.
float to_segment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = b - a;
  const float len2 = glm::dot(d, d);
  const float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
  return glm::length(a + d * t - p);
}

}  // namespace

void ThinPropFader::gather() {
  gathered_ = true;
  props_.clear();
  for (ThinProp* p : engine().components<ThinProp>()) props_.push_back({Ref<ThinProp>(p), p->bounds()});
}

void ThinPropFader::on_late_frame() {
  const Camera* lens = object().get<Camera>();
  const bool looking = lens && lens->active_and_enabled() && lens->has_subject;
  if (!looking && fading_.empty()) return;
  const float step = std::clamp(rate * engine().real_delta_time(), 0.f, 1.f);
  // What is in the way now, by its sphere first: a few of the city's props near the view line.
  // A camera that no longer draws lets what it faded come back.
  std::vector<Ref<ThinProp>> in_way;
  if (looking) {
    if (!gathered_) gather();
    const glm::vec3 eye = transform().position();
    const glm::vec3 low = lens->subject, high = lens->subject + glm::vec3(0.f, lens->subject_rise, 0.f);
    for (const Known& k : props_) {
      ThinProp* p = k.prop.get();
      if (!p || !p->enabled() || !p->object().active()) continue;
      if (to_segment(glm::vec3(k.sphere), eye, low) > k.sphere.w + margin + lens->subject_rise) continue;
      if (p->crosses(eye, low, margin) || p->crosses(eye, high, margin)) in_way.emplace_back(*p);
    }
  }
  for (const Ref<ThinProp>& r : in_way) {
    ThinProp* p = r.get();
    p->show(std::max(ThinProp::faded, p->shown() + (ThinProp::faded - p->shown()) * step - 1e-3f));
    if (std::find(fading_.begin(), fading_.end(), r) == fading_.end()) fading_.push_back(r);
  }
  // The rest of what faded comes back.
  for (auto it = fading_.begin(); it != fading_.end();) {
    ThinProp* p = it->get();
    if (!p) {
      it = fading_.erase(it);
      continue;
    }
    if (std::find(in_way.begin(), in_way.end(), *it) == in_way.end()) {
      const float back = p->shown() + (1.f - p->shown()) * step + 1e-3f;
      p->show(back >= 0.999f ? 1.f : back);
      if (p->shown() >= 1.f) {
        it = fading_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void ThinPropFader::on_disable() {
  for (const Ref<ThinProp>& r : fading_)
    if (ThinProp* p = r.get()) p->show(1.f);
  fading_.clear();
}

}  // namespace engine
