#pragma once
// The colours and the name that the engine's own screens (the daily-reward calendar, the test
// ads, the window's title) take from the game, so that no game's look is written into them.
#include <string>

#include <glm/glm.hpp>

namespace engine::ui {

struct Look {
  std::string title;                             // the application's name
  glm::vec4 panel{0.1f, 0.1f, 0.12f, 0.9f};      // backgrounds of panels and cards
  glm::vec4 accent{0.3f, 0.5f, 0.9f, 1.f};       // buttons and what is current
  glm::vec4 highlight{0.95f, 0.75f, 0.2f, 1.f};  // what asks to be pressed or read first
  glm::vec4 text{1.f, 1.f, 1.f, 1.f};
  glm::vec4 danger{0.85f, 0.25f, 0.25f, 1.f};  // what closes or ends
};

}  // namespace engine::ui
