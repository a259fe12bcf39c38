#pragma once
#include <functional>

#include "platform/core/component.h"

namespace engine::ui {

class Slider : public Component {
 public:
  float min_value = 0.f;
  float max_value = 1.f;
  bool whole_numbers = false;
  bool interactable = true;
  std::function<void(float)> on_change;  // after every change of value

  float value() const { return value_; }
  // Clamps to the range; calls on_change when the value changes.
  void set_value(float v);
  // Sets the value without calling on_change (scene set-up).
  void set_value_silently(float v);
  float normalized() const;

 private:
  float clamp(float v) const;
  float value_ = 0.f;
};

}  // namespace engine::ui
