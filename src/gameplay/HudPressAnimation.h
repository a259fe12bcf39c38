#pragma once
// A control's answer to a finger: while its button is held the icon sinks a little and a ring
// lights round it; each press starts with a short squeeze. Drawing only: the button itself stays
// where it is, and nothing of its input changes.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/rect.h"

class HudPressAnimation : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> icon;  // scaled on a press
  engine::Ref<engine::Object> glow;  // shown while held
  float held_scale = 0.88f;
  float squeeze_scale = 0.78f;  // the first moment of a press
  float squeeze_seconds = 0.12f;

  void on_late_frame() override;
  void on_disable() override;

  float scale() const { return scale_; }

 private:
  engine::Ref<engine::ui::Button> button_;
  engine::Ref<engine::ui::Rect> rect_;
  glm::vec2 size_{0.f};
  bool idle_ = false;  // let go and put back: frames change nothing until the next press
  bool held_ = false;
  float since_press_ = 1e9f;
  float scale_ = 1.f;
};
