#pragma once
// The on-screen touch-input layer: every frame, after the pointer and the fingers are read, it
// turns the held TouchButtons and the dragged LookPad into axes of the "touch" source
// ("Horizontal", "Vertical", "Fire1", "Fire2", "Mouse X", "Mouse Y" for the walking policeman;
// "Gas", "Brake", "Steer", "Handbrake" for the car's pedals), and feeds the actions that share
// those axes (engine::Controls::set_touch). The walking actions' bound controls go into the same
// walking axes (source "keyboard": walk_forward = "Vertical", walk_back = "Horizontal",
// walk_right = "Fire1", walk_left = "Fire2"), the look actions into "Mouse X" and "Mouse Y".
// Several fingers hold several controls at once. A frame in which nothing is pressed and nothing changed since the last costs next to nothing.
// Each engine has its own layer; the controls join the one of their object's engine.
#include <string_view>

namespace engine {

class Engine;
class TouchButton;
class LookPad;

class TouchInput {
 public:
  // Hooks the layer into the input stage of `e` (once per engine, after the pointer hook).
  static void install(Engine& e);
  // The value the on-screen controls give `axis` this frame (0 when none holds it).
  static float value(std::string_view axis);
  // One pass over the controls of `e`; the installed hook runs it every frame.
  static void update(const Engine& e);

  // For the controls themselves (they join when put on an object, and leave when destroyed).
  static void add(TouchButton* b);
  static void remove(TouchButton* b);
  static void add(LookPad* p);
  static void remove(LookPad* p);
};

}  // namespace engine
