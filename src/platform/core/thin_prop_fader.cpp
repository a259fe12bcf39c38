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

constexpr float cell_size = 8.f;  // metres; a view line spans a square or two
constexpr int most_cells = 512;   // a side, however far apart the props stand

// The square `d` metres along from the grid's edge falls in, of `n` (clamped before the cast).
int cell(float d, int n) {
  const float c = std::floor(d / cell_size);
  return c >= 0.f ? int(std::min(c, float(n - 1))) : 0;
}

}  // namespace

void ThinPropFader::gather() {
  gathered_ = true;
  props_.clear();
  for (ThinProp* p : engine().components<ThinProp>()) props_.push_back({Ref<ThinProp>(p), p->bounds()});
  cell_start_.clear();
  cell_props_.clear();
  grid_w_ = grid_h_ = 0;
  if (props_.empty()) return;
  glm::vec2 lo(props_[0].sphere.x, props_[0].sphere.z), hi = lo;
  for (const Known& k : props_) {
    lo = glm::min(lo, glm::vec2(k.sphere.x - k.sphere.w, k.sphere.z - k.sphere.w));
    hi = glm::max(hi, glm::vec2(k.sphere.x + k.sphere.w, k.sphere.z + k.sphere.w));
  }
  grid_from_ = lo;
  grid_w_ = cell(hi.x - lo.x, most_cells) + 1;
  grid_h_ = cell(hi.y - lo.y, most_cells) + 1;
  const auto cells_of = [](float from, float to, int n, int& first, int& last) {
    first = cell(from, n);
    last = cell(to, n);
  };
  // Counted, then filled: each prop in every cell its sphere's square touches, in gathered order.
  cell_start_.assign(std::size_t(grid_w_ * grid_h_) + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::uint32_t> fill;
    if (pass == 1) {
      for (std::size_t i = 1; i < cell_start_.size(); ++i) cell_start_[i] += cell_start_[i - 1];
      cell_props_.resize(cell_start_.back());
      fill.assign(cell_start_.begin(), cell_start_.end() - 1);
    }
    for (std::uint32_t i = 0; i < props_.size(); ++i) {
      const glm::vec4 s = props_[i].sphere;
      int x0, x1, z0, z1;
      cells_of(s.x - s.w - lo.x, s.x + s.w - lo.x, grid_w_, x0, x1);
      cells_of(s.z - s.w - lo.y, s.z + s.w - lo.y, grid_h_, z0, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const std::size_t c = std::size_t(z * grid_w_ + x);
          if (pass == 0) ++cell_start_[c + 1];
          else cell_props_[fill[c]++] = i;
        }
    }
  }
}

void ThinPropFader::near_line(glm::vec3 a, glm::vec3 b, float reach, std::vector<std::uint32_t>& out) const {
  out.clear();
  if (grid_w_ == 0) return;
  // A metre over the reach: no rounding at a square's edge loses a prop.
  const float r = reach + 1.f;
  const auto span = [&](float p, float q, float from, int n, int& first, int& last) {
    first = cell(std::min(p, q) - r - from, n);
    last = cell(std::max(p, q) + r - from, n);
  };
  int x0, x1, z0, z1;
  span(a.x, b.x, grid_from_.x, grid_w_, x0, x1);
  span(a.z, b.z, grid_from_.y, grid_h_, z0, z1);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const std::size_t c = std::size_t(z * grid_w_ + x);
      out.insert(out.end(), cell_props_.begin() + cell_start_[c], cell_props_.begin() + cell_start_[c + 1]);
    }
  // In gathered order, each once: as a pass over them all would meet them.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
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
    near_line(eye, low, margin + lens->subject_rise, near_);
    for (const std::uint32_t i : near_) {
      const Known& k = props_[i];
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
