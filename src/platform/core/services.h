#pragma once
// The state an engine's packages keep beside its objects (input, saved data, configuration,
// sounds, the ad network, ...): one instance of each type, made on first use and owned by the
// engine. Each engine has its own, so two engines in one process share nothing, and a test
// stands up only what it touches. The engine destroys them after its objects, newest first, so
// a service made by another's constructor outlives it.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Engine;

class Services {
 public:
  explicit Services(Engine& e) : engine_(e) {}
  ~Services() { clear(); }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Engine& engine() const { return engine_; }

  // The engine's T, made on first use: T(Engine&) when T takes its engine, else T().
  template <class T>
  T& get() {
    if (T* t = find<T>()) return *t;
    return put(make<T>());
  }

  // The engine's T if it has one yet.
  template <class T>
  T* find() const {
    const std::size_t i = index<T>();
    return i < slots_.size() ? static_cast<T*>(slots_[i]) : nullptr;
  }

  // Installs `t` as the engine's T; a T there before is destroyed. A null `t` installs a fresh T.
  template <class T>
  T& put(std::unique_ptr<T> t) {
    if (!t) return put(make<T>());
    T& ref = *t;
    install(index<T>(), t.release(), [](void* p) { delete static_cast<T*>(p); });
    return ref;
  }

  // Destroys the engine's T, if any; the next get() makes a fresh one.
  template <class T>
  void remove() {
    drop(index<T>());
  }

  // Destroys every service, newest first (one made meanwhile is destroyed too).
  void clear();
  std::size_t size() const { return owned_.size(); }

 private:
  struct Owned {
    std::size_t index;
    void* object;
    void (*destroy)(void*);
  };

  template <class T>
  std::unique_ptr<T> make() {
    if constexpr (std::is_constructible_v<T, Engine&>) return std::make_unique<T>(engine_);
    else return std::make_unique<T>();
  }

  // A small number per type, handed out on first use: a slot in every engine's table. Only
  // the numbering is shared between engines, never a service.
  static std::size_t next_index();
  template <class T>
  static std::size_t index() {
    static const std::size_t i = next_index();
    return i;
  }

  void install(std::size_t index, void* object, void (*destroy)(void*));
  void drop(std::size_t index);

  Engine& engine_;
  std::vector<void*> slots_;  // by type number; null where the engine has none
  std::vector<Owned> owned_;  // in order of creation
};

}  // namespace engine
