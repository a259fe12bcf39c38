#pragma once
// Timed sequences: C++20 coroutines that a behaviour starts and the frame loop resumes.
//
//   engine::Sequence ShowBar() {
//     co_await engine::wait(1.f);       // game time: stands still while the time scale is 0
//     ...
//     co_await engine::wait_real(3.f);  // real time: goes on while the game is paused
//   }
//   start_sequence(ShowBar());
//
// A sequence runs at once up to its first wait, like a direct call; it ends with its behaviour's
// object (destroyed or deactivated).
#include <coroutine>
#include <exception>
#include <utility>

#include "platform/core/ticks.h"

namespace engine {

enum class Clock { game, real };

class Sequence {
 public:
  struct promise_type {
    Clock clock = Clock::game;
    Ticks due = 0;
    bool failed = false;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct Wait {
  Clock clock;
  Ticks duration;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

Wait wait(double seconds);       // game time
Wait wait_real(double seconds);  // real time
Wait next_frame();               // resume on the next frame's sequence stage

}  // namespace engine
