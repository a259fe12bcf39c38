#pragma once
// An on-screen control that holds an axis at `value` (exactly, 1 by default) while any finger,
// or the mouse's left button, is on its widget, through the touch source; a finger sliding off
// lets it go. It reads the ui::Button on its own object, so the widget decides where the control
// sits and what covers it. Buttons sharing an axis add up (-1..1).
#include <cstddef>
#include <string>

#include "platform/core/component.h"

namespace engine {

struct TouchLayer;

class TouchButton : public Component {
 public:
  TouchButton();
  TouchButton(std::string axis_, float value_ = 1.f);
  ~TouchButton() override;
  std::string axis;
  float value = 1.f;
  // Held now (a press point on its widget, on an active object).
  bool held() const;

  // Looked up once, not every frame: components only ever join an object.
  struct WidgetCache {
    const Component* widget = nullptr;
    std::size_t seen = 0;  // components the object had at the last look
  };

 protected:
  void refresh_state() override;

 private:
  friend class TouchInput;
  mutable WidgetCache widget_;
  int slot_ = -1;                // where the layer keeps this button's axis
  TouchLayer* layer_ = nullptr;  // of its object's engine, once on an object
};

}  // namespace engine
