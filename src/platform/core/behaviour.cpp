/*
 * Moves a behaviour between its states and calls the matching hooks: on_create() once, then
 * on_enable() and on_disable() in turn as it becomes active or stops being so. Sequences and
 * delayed calls are handed to the engine.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

void Behaviour::refresh_state() {
  if (pending_) return;
  const bool want = active_and_enabled();
  if (want && !created_) {
    created_ = true;
    on_create();
    if (!active_and_enabled()) return;  // it switched itself off, or destroyed itself
  }
  if (want && !live_) {
    // Set before the hook runs, so a nested refresh does not enable it twice.
    live_ = true;
    engine().became_live(*this);
    on_enable();
  } else if (!want && live_) {
    live_ = false;
    engine().stages_changed();
    on_disable();
  }
}

// The default stage hooks take themselves off the schedule, so a class that does not override one
// stops being called for it.
void Behaviour::on_physics_step() { drop_stage(physics_stage); }
void Behaviour::on_frame() { drop_stage(frame_stage); }
void Behaviour::on_late_frame() { drop_stage(late_stage); }

void Behaviour::drop_stage(Stage s) {
  stages_ = std::uint8_t(stages_ & ~s);
  engine().stages_changed();
}

void Behaviour::start_sequence(Sequence sequence) {
  // release() hands over the handle, so a refused sequence has to be destroyed here.
  auto h = sequence.release();
  if (!h) return;
  if (!live_ || object().destroying()) {
    h.destroy();
    log_error("sequence not started: " + object().name + " is not active");
    return;
  }
  engine().start_sequence(*this, h);
}

void Behaviour::stop_sequences() { engine().stop_sequences_of(*this); }

void Behaviour::invoke(std::string_view name, float delay) { engine().schedule(*this, name, delay); }

void Behaviour::cancel_invokes() { engine().cancel_schedule(*this); }

// Published on first use and kept from then on.
const Operations& Behaviour::operations() {
  if (!ops_) {
    ops_ = std::make_unique<Operations>();
    publish(*ops_);
  }
  return *ops_;
}

// The argument has to fit the operation: an int missing or not wanted gives false and nothing
// runs.
bool Behaviour::call(std::string_view name, std::optional<int> arg) {
  const Operation* op = operations().find(name);
  if (!op) return false;
  if (op->with_int) {
    if (!arg) return false;
    op->with_int(*arg);
    return true;
  }
  if (arg) return false;
  op->plain();
  return true;
}

}  // namespace engine
