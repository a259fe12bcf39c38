#pragma once
// A pressable widget. Its binding label names what it does: the operation's name, with its
// integer argument as "Name(3)"; the runner presses buttons by this label.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine::ui {

class Button : public Component {
 public:
  bool interactable = true;
  bool pressed = false;  // held down under the pointer (drawn darker)
  // Press points on it now, it topmost under them (fingers, and the mouse's left button), and the
  // id of one that went down on it this frame: the ui system keeps these every frame for the
  // on-screen controls, which any finger holds. Clicks stay with the pointer.
  int touches = 0;
  std::optional<int> touch_started;

  const std::string& label() const { return label_; }
  // Other labels it answers to: one control that stands for two operations of the same effect
  // stays pressable by either name.
  std::vector<std::string> label_aliases;
  bool answers_to(std::string_view label) const;
  // Calls the published operation `op` of `target` (with `arg` when given).
  void bind(Behaviour& target, const std::string& op, std::optional<int> arg = std::nullopt);
  // Engine widgets without a behaviour (the reward calendar's own buttons).
  void bind(std::string label, std::function<void()> action);

  // Presses it as a player would: nothing unless it is active, enabled and interactable.
  bool click();
  // The button can be pressed now: active, enabled, interactable, on an enabled canvas.
  bool reachable() const;

 private:
  std::string label_;
  std::function<void()> action_;
};

}  // namespace engine::ui
