#pragma once
// What the player can do, apart from the keys that do it: the game and the vehicle package read
// actions, and the player chooses their keys, mouse and controller buttons (engine::Controls).
// An action belongs to a context: two actions of one context never share a control, while the
// driving and the walking ones do (W both accelerates and walks).
#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class Action {
  accelerate,
  brake,
  steer_left,
  steer_right,
  handbrake,
  horn,
  reload,
  repair,
  siren,
  pause,
  walk_forward,
  walk_back,
  walk_left,
  walk_right,
  look_left,
  look_right,
  look_up,
  look_down,
};

enum class ActionContext { driving, on_foot, everywhere };

struct ActionInfo {
  Action action;
  std::string_view id;     // in saved settings: "accelerate"
  std::string_view label;  // on the controls page: "Accelerate"
  ActionContext context;
  std::span<const std::string_view> defaults;  // control names, keyboard ones first
  // The on-screen controls' axis that holds it too, and which way ("" for none).
  std::string_view touch_axis;
  float touch_sign = 1.f;
};

// Every action, in the order above (the controls page lists them so).
std::span<const ActionInfo> all_actions();
const ActionInfo& action_info(Action a);
std::optional<Action> action_named(std::string_view id);
// Whether two actions may not share a control.
bool actions_clash(Action a, Action b);

}  // namespace engine
