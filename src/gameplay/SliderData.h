#pragma once
// On each open-world criminal's car: its own health bar and number, which the police car writes.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

class SliderData : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Slider> OpenWorldMissonSlider;
  engine::Ref<engine::ui::Text> OpenWorldMissonSliderText;
};
