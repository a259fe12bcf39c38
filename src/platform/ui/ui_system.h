#pragma once
// Walks the canvases: what lies under the pointer, and the pointer's presses and drags.
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class Object;
}

namespace engine::ui {

class Button;
class Canvas;
class Slider;

class UiSystem {
 public:
  // Enabled screen canvases on active objects, bottom first.
  static std::vector<Canvas*> canvases(const Engine& e);
  // Every active object of a canvas in drawing order (parents before children).
  static void draw_order(const Canvas& c, std::vector<Object*>& out);
  // The topmost object under `p` that takes the pointer (buttons, sliders, blocking images).
  static Object* hit(const Engine& e, glm::vec2 p);
  // The button under `p`, if the topmost object there is a button that can be pressed.
  static Button* button_at(const Engine& e, glm::vec2 p);
  // A press and release at `p` at once (the runner's tap): true when a button was pressed.
  static bool tap(const Engine& e, glm::vec2 p);
  // The input stage: a release over the button that took the press clicks it; sliders drag.
  // Then every press point (each finger, the mouse's left button) is counted on the button
  // topmost under it (Button::touches).
  static void process_pointer(const Engine& e);
  // Forgets the current engine's press, drag and touched buttons (each engine keeps its own).
  static void reset();
};

}  // namespace engine::ui
