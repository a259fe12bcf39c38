#include "gameplay/PlaySceneHoldButton.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"

namespace {
void run(engine::Behaviour* target, const std::string& op) {
  if (!target) return;
  if (!target->call(op)) engine::log_error("PlaySceneHoldButton: no operation " + op);
}
}  // namespace

void PlaySceneHoldButton::on_frame() {
  if (!button_) button_ = object().get<engine::ui::Button>();
  const engine::ui::Button* b = button_.get();
  // Any finger holds it, not just the first: the horn sounds while another finger keeps the gas down.
  const bool down = b && (b->pressed || b->touches > 0) && b->reachable();
  if (down && !held_) {
    held_ = true;
    run(target.get(), on_press);
  } else if (!down && held_) {
    let_go();
  }
}

void PlaySceneHoldButton::on_disable() {
  if (held_) let_go();
}

void PlaySceneHoldButton::let_go() {
  held_ = false;
  run(target.get(), on_release);
}
