#pragma once
// A handle the game keeps as a static (a manager's Instance), kept by the current engine: each
// engine has its own, empty until set and empty again once its target is destroyed. The object
// itself holds nothing, so it can be a static member and still share nothing between engines.
// Without an engine it reads as empty and a write is refused with an error line.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace engine {

template <class T>
class PerEngineRef {
 public:
  constexpr PerEngineRef() = default;
  PerEngineRef(const PerEngineRef&) = delete;
  PerEngineRef& operator=(const PerEngineRef&) = delete;

  T* get() const {
    Engine* e = Engine::current_or_null();
    const Slots* s = e ? e->services().find<Slots>() : nullptr;
    if (!s) return nullptr;
    auto it = s->by_handle.find(this);
    return it == s->by_handle.end() ? nullptr : it->second.get();
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const PerEngineRef& a, const T* b) { return a.get() == b; }

  PerEngineRef& operator=(Ref<T> target) {
    Engine* e = Engine::current_or_null();
    if (!e) {
      log_error("a handle kept per engine was set with no engine running: ignored");
      return *this;
    }
    e->services().get<Slots>().by_handle[this] = target;
    return *this;
  }
  PerEngineRef& operator=(T* target) { return *this = Ref<T>(target); }
  void reset() { *this = Ref<T>(); }

 private:
  struct Slots {
    std::unordered_map<const PerEngineRef*, Ref<T>> by_handle;
  };
};

}  // namespace engine
