#pragma once
// A value the game keeps beside its scenes for one run (a "static" of the game's classes), kept by
// the current engine: each engine starts from `initial` and never sees another's. The object
// itself holds only the initial value, so it can be a static member and still share nothing.
// Without an engine, it reads as its initial value and a write is refused with an error line.
#include <string>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

template <class T>
class PerEngine {
 public:
  using value_type = T;
  constexpr explicit PerEngine(T initial) : initial_(initial) {}
  PerEngine(const PerEngine&) = delete;
  PerEngine& operator=(const PerEngine&) = delete;

  operator T() const { return get(); }
  T get() const {
    Engine* e = Engine::current_or_null();
    if (!e) return initial_;
    const Values* v = e->services().find<Values>();
    if (!v) return initial_;
    auto it = v->by_static.find(this);
    return it == v->by_static.end() ? initial_ : it->second;
  }
  const T& initial() const { return initial_; }

  PerEngine& operator=(T v) {
    if (T* s = slot()) *s = v;
    return *this;
  }
  PerEngine& operator+=(T v) { return *this = get() + v; }
  PerEngine& operator-=(T v) { return *this = get() - v; }
  PerEngine& operator++() { return *this = get() + T(1); }
  PerEngine& operator--() { return *this = get() - T(1); }
  void reset() { *this = initial_; }

 private:
  struct Values {
    std::unordered_map<const PerEngine*, T> by_static;
  };

  T* slot() {
    Engine* e = Engine::current_or_null();
    if (!e) {
      log_error("a value kept per engine was written with no engine running: ignored");
      return nullptr;
    }
    return &e->services().get<Values>().by_static.try_emplace(this, initial_).first->second;
  }

  const T initial_;
};

}  // namespace engine
