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

int cell_of(float v, float size) { return int(std::floor(v / size)); }
std::int64_t key(int x, int z) { return (std::int64_t(x) << 32) ^ std::int64_t(std::uint32_t(z)); }

}  // namespace

void ThinPropFader::gather() {
  gathered_ = true;
  props_.clear();
  cells_.clear();
  widest_ = 0.f;
  for (ThinProp* p : engine().components<ThinProp>()) {
    const glm::vec4 s = p->bounds();
    cells_[key(cell_of(s.x, cell_), cell_of(s.z, cell_))].push_back(int(props_.size()));
    widest_ = std::max(widest_, s.w);
    props_.push_back({Ref<ThinProp>(p), s});
  }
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
    // The cells a prop in the way could stand in, the view line's box widened by the widest prop.
    const float reach = widest_ + margin + lens->subject_rise;
    const glm::vec3 lo = glm::min(eye, glm::min(low, high)) - reach, hi = glm::max(eye, glm::max(low, high)) + reach;
    near_.clear();
    for (int z = cell_of(lo.z, cell_); z <= cell_of(hi.z, cell_); ++z)
      for (int x = cell_of(lo.x, cell_); x <= cell_of(hi.x, cell_); ++x)
        if (const auto it = cells_.find(key(x, z)); it != cells_.end()) near_.insert(near_.end(), it->second.begin(), it->second.end());
    // In the order they were gathered, as a walk over all of them would meet them.
    std::sort(near_.begin(), near_.end());
    for (const int i : near_) {
      const Known& k = props_[std::size_t(i)];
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
