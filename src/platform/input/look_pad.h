#pragma once
// The look area of the on-screen controls: dragging across its widget (a ui::Button on the same
// object) gives "Mouse X" and "Mouse Y" through the touch source, `sensitivity` per canvas pixel
// of movement that frame; up the screen is positive.
#include "platform/core/component.h"
#include "platform/input/touch_button.h"

namespace engine {

class LookPad : public Component {
 public:
  LookPad();
  ~LookPad() override;
  float sensitivity = 0.1f;
  bool held() const;

 private:
  mutable TouchButton::WidgetCache widget_;
};

}  // namespace engine
