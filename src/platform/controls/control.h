#pragma once
// The controls an action can be bound to, by name, read from engine::Input:
//   keys       as Input names them: "W", "UpArrow", "Space", "Escape", "Alpha1", "F1", ...
//   mouse      "MouseRight", "MouseMiddle" (the left button is the pointer, for the UI)
//   pad        buttons as keys: "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack",
//              "PadLeftShoulder", "PadRightShoulder", "PadLeftStick", "PadRightStick",
//              "PadUp", "PadDown", "PadLeft", "PadRight" (the d-pad);
//              the halves of the sticks and the triggers from the pad's axes ("PadLeftX",
//              "PadLeftY" up +, "PadRightX", "PadRightY", "PadLeftTrigger", "PadRightTrigger"):
//              "PadLeftStickUp", "PadLeftStickDown", ..., "PadRightStickRight",
//              "PadLeftTrigger", "PadRightTrigger"
// A stick or a trigger counts as pressed past `press`, as a button does when held.
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Control {
 public:
  enum class Kind { none, keyboard, pad };  // the mouse's buttons count as keyboard
  static constexpr float press = 0.4f;

  static Kind kind(std::string_view name);  // none: no such control
  static bool known(std::string_view name) { return kind(name) != Kind::none; }
  // Now, 0..1 (a stick's or trigger's travel, else 0 or 1).
  static float value(std::string_view name);
  static bool pressed(std::string_view name) { return value(name) > press; }
  // Went down this frame, for the keys and buttons Input keeps edges of; sticks are left to the
  // caller, which knows their last frame.
  static bool went_down(std::string_view name);
  static bool went_up(std::string_view name);
  static bool is_axis(std::string_view name);
  // Every control, keys first, the sticks' and triggers' halves last.
  static std::span<const std::string> all();
  static std::span<const std::string> sticks();  // those halves alone
  // For the player: "Up arrow", "Pad A", "RT" (the right trigger), "LS up".
  static std::string label(std::string_view name);
};

}  // namespace engine
