/*
 * Keeps a button's action as a closure beside the label it is found by, and runs it on a click if
 * the button's own state allows.
 */
#include "platform/ui/button.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace engine::ui {

void Button::bind(Behaviour& target, const std::string& op, std::optional<int> arg) {
  label_ = arg ? op + "(" + std::to_string(*arg) + ")" : op;
  Ref<Behaviour> t(target);
  action_ = [t, op, arg] {
    // A Ref that yields null makes the press do nothing, with no log line.
    if (Behaviour* b = t.get()) {
      if (!b->call(op, arg)) log_error("button: " + b->object().name + " has no operation " + op);
    }
  };
}

void Button::bind(std::string label, std::function<void()> action) {
  label_ = std::move(label);
  action_ = std::move(action);
}

bool Button::answers_to(std::string_view label) const {
  if (label == label_) return true;
  for (const std::string& a : label_aliases)
    if (a == label) return true;
  return false;
}

bool Button::reachable() const {
  if (!interactable || !active_and_enabled()) return false;
  // The nearest canvas, starting at the button's own object, decides alone; ones further up are
  // not consulted.
  for (const Object* o = &object(); o; o = o->parent())
    if (const Canvas* c = o->get<Canvas>()) return c->enabled();
  return true;
}

bool Button::click() {
  if (!interactable || !active_and_enabled()) return false;
  // True means the press was accepted, even with nothing bound or a failed operation.
  if (action_) action_();
  return true;
}

}  // namespace engine::ui
