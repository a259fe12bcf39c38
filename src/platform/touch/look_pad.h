#pragma once
// The look area of the on-screen controls: dragging across its widget (a ui::Button on the same
// object) gives "Mouse X" and "Mouse Y" through the touch source, `sensitivity` per canvas pixel
// of movement that frame; up the screen is positive. It follows the one finger (or the mouse's
// left button) that went down on it, wherever that goes until it lifts; other fingers walk or
// press buttons meanwhile.
#include <optional>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/touch/touch_button.h"

namespace engine {

class LookPad : public Component {
 public:
  LookPad();
  ~LookPad() override;
  float sensitivity = 0.1f;
  // A finger (or the mouse) is on it, and it is shown.
  bool held() const;

 private:
  friend class TouchInput;
  mutable TouchButton::WidgetCache widget_;
  std::optional<int> finger_;  // the press point it follows
  glm::vec2 last_{0.f};        // where that was last frame
};

}  // namespace engine
