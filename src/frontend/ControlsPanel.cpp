/*
 * Rebinding works as a small state machine held in waiting_. rebind() stores an action number
 * there, on_frame() then polls for a pressed control, and the wait ends once bind() accepts one or
 * the player clicks away. Opening, closing and resetting also cancel it, and refresh() rewrites
 * the captions from the engine's bindings.
 */
#include "frontend/ControlsPanel.h"

#include <string>

#include "platform/controls/action.h"
#include "platform/controls/controls.h"
#include "platform/core/log.h"
#include "platform/core/operations.h"
#include "platform/input/input.h"

namespace {

int action_count() { return int(engine::all_actions().size()); }

}  // namespace

void ControlsPanel::on_start() { refresh(); }

void ControlsPanel::publish(engine::Operations& ops) {
  ops.add("open_controls", [this] { open_controls(); });
  ops.add("close_controls", [this] { close_controls(); });
  ops.add_int("rebind", [this](int a) { rebind(a); });
  ops.add("reset_controls", [this] { reset_controls(); });
}

void ControlsPanel::open_controls() {
  waiting_ = -1;
  refresh();
  if (auto* p = controls_panel.get()) p->set_active(true);
}

void ControlsPanel::close_controls() {
  // The captions are not redrawn here; open_controls() does that before the panel is seen again.
  waiting_ = -1;
  if (auto* p = controls_panel.get()) p->set_active(false);
}

void ControlsPanel::rebind(int action) {
  if (action < 0 || action >= action_count()) {
    engine::log_error("controls page: no action " + std::to_string(action));
    return;
  }
  waiting_ = action;
  fresh_ = true;
  refresh();
}

void ControlsPanel::reset_controls() {
  waiting_ = -1;
  engine::Controls::reset();
  refresh();
}

void ControlsPanel::on_frame() {
  if (waiting_ < 0) return;
  // The click that chose the action may have pressed and let go within this very frame.
  if (fresh_) {
    fresh_ = false;
    return;
  }
  // Tested before pressed_now(), so a left click cancels the wait and is not offered to bind().
  if (engine::Input::pointer_down(0)) {
    waiting_ = -1;  // clicked away: nothing changes
    refresh();
    return;
  }
  const std::string control = engine::Controls::pressed_now();
  if (control.empty()) return;
  // rebind() has already checked this number against the size of the list.
  const auto a = engine::all_actions()[std::size_t(waiting_)].action;
  // A control it may not take (pause's only key) leaves it waiting for another.
  if (!engine::Controls::bind(a, control)) return;
  waiting_ = -1;
  refresh();
}

void ControlsPanel::refresh() {
  const auto actions = engine::all_actions();
  // Stops at the shorter list, so five captions for eight actions fill only the first five.
  for (std::size_t i = 0; i < bindings.size() && i < actions.size(); ++i)
    if (auto* t = bindings[i].get())
      t->text = int(i) == waiting_ ? "Press a key or pad button" : engine::Controls::describe(actions[i].action);
}
