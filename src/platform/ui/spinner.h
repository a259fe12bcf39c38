#pragma once
// A moving "please wait" indicator: an arc that turns inside its object's rect (the loading
// overlays). It carries no logic; the window draws it turning with real time, so it keeps moving
// while the game time is frozen.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine::ui {

class Spinner : public Component {
 public:
  glm::vec4 color{1.f};
  float turns_per_second = 1.f;
  float thickness = 0.18f;  // of the radius
  float arc = 0.7f;         // of a full circle
};

}  // namespace engine::ui
