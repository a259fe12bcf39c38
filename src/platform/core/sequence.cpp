/*
 * Turns a wait into a clock and a due time on the coroutine's promise, and logs exceptions that
 * escape a sequence.
 */
#include "platform/core/sequence.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
  failed = true;
  try {
    // Rethrown only to learn its type; both handlers swallow it, so the sequence ends without
    // unwinding into whoever resumed it.
    throw;
  } catch (const std::exception& e) { log_error(std::string("sequence ended by an error: ") + e.what()); } catch (...) {
    log_error("sequence ended by an unknown error");
  }
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
  auto& p = h.promise();
  p.clock = clock;
  Engine* e = Engine::current_or_null();
  p.due = (e ? e->now(clock) : 0) + duration;
}

Wait wait(double seconds) { return {Clock::game, to_ticks(seconds)}; }
Wait wait_real(double seconds) { return {Clock::real, to_ticks(seconds)}; }
Wait next_frame() { return {Clock::real, 0}; }

}  // namespace engine
