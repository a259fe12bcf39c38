/*
 * Clamps each new value before storing it, and reports it when it differs from the old one.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float Slider::clamp(float v) const {
  // std::clamp needs its bounds in order, and min_value may be the larger.
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  v = std::clamp(v, lo, hi);
  return whole_numbers ? std::round(v) : v;
}

void Slider::set_value(float v) {
  v = clamp(v);
  if (v == value_) return;
  value_ = v;
  if (on_change) on_change(value_);
}

void Slider::set_value_silently(float v) { value_ = clamp(v); }

float Slider::normalized() const {
  // An empty range gives 0 rather than a division by zero.
  return max_value == min_value ? 0.f : (value_ - min_value) / (max_value - min_value);
}

}  // namespace engine::ui
