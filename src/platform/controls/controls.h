#pragma once
// The action map of an engine: which controls (engine::Control names) hold each action, read by
// the game and the vehicle package instead of keys. Each action starts with its defaults
// (engine::ActionInfo); the player's own bindings are saved in the preference store as texts
// "Controls.<action id>" = "J, PadX", apart from the game's keys. Empty entries between commas
// are left out and a name given twice counts once. A saved value that is not a text, names an
// unknown control or none, leaves pause without a key or a pad control, or holds a control of
// another action it clashes with is one error line, and the action keeps its defaults.
//
// Rebinding replaces the action's controls of the kind pressed (keyboard and mouse, or pad) with
// that one control; another action of a clashing context that had it loses it, and when that
// leaves it none of that kind it takes over those of the rebound action's old ones that no action
// clashing with it holds (the two swap). So within a context no control is on two actions, and
// pause, which clashes with all, keeps a key and a pad control: a rebind that would leave it none
// of a kind, with nothing free to take, is refused.
//
// The on-screen controls feed the actions that share their axis (set_touch), apart from the
// bound controls: the car counts them only while its mobile controller is on.
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/action.h"

namespace engine {

class Engine;

class Controls {
 public:
  // Keeps the edges of the sticks: runs in the input stage, after Input::begin_frame.
  static void install(Engine& e);

  static bool held(Action a);
  static bool down(Action a);  // one of its controls went down this frame
  static bool up(Action a);    // one of its controls let go this frame, and none is held
  // Some key, button, stick or trigger went down or up this frame: without, no action did.
  static bool any_edge();
  static float value(Action a);  // 0..1: the most any of its controls gives
  static float touch(Action a);  // what the on-screen controls give it this frame
  static void set_touch(Action a, float v);

  static const std::vector<std::string>& bindings(Action a);
  // "W, Up arrow, Pad right trigger"
  static std::string describe(Action a);
  // Binds `control` as above and saves what changed; false for a control that does not exist (an
  // error line) and for a rebind that would leave pause without a key (a log line).
  static bool bind(Action a, std::string_view control);
  // Every action back to its defaults; the saved bindings go.
  static void reset();
  // Reads the saved bindings of the current engine's store (the session does at its start).
  static void load();

  // The control that went down this frame, for rebinding ("" for none); sticks and triggers
  // count when they cross the press point.
  static std::string pressed_now();

  static std::string pref_key(Action a);
  static std::string join(const std::vector<std::string>& names);
};

}  // namespace engine
