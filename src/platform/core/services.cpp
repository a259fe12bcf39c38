#include "platform/core/services.h"

#include <atomic>

namespace engine {

std::size_t Services::next_index() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Services::install(std::size_t index, void* object, void (*destroy)(void*)) {
  if (index >= slots_.size()) slots_.resize(index + 1, nullptr);
  // The one it replaces goes after the new one is in place, so its destructor finds the new one.
  void* old = slots_[index];
  slots_[index] = object;
  owned_.push_back({index, object, destroy});
  if (!old) return;
  for (auto it = owned_.begin(); it != owned_.end(); ++it)
    if (it->object == old) {
      const Owned gone = *it;
      owned_.erase(it);
      gone.destroy(gone.object);
      return;
    }
}

void Services::drop(std::size_t index) {
  if (index >= slots_.size() || !slots_[index]) return;
  void* object = slots_[index];
  slots_[index] = nullptr;
  for (auto it = owned_.begin(); it != owned_.end(); ++it)
    if (it->object == object) {
      const Owned gone = *it;
      owned_.erase(it);
      gone.destroy(gone.object);
      return;
    }
}

void Services::clear() {
  // Out of the table before its destructor runs: a service that looks another up on its way out
  // finds only those still standing (or makes a fresh one, destroyed in turn).
  while (!owned_.empty()) {
    const Owned last = owned_.back();
    owned_.pop_back();
    if (last.index < slots_.size() && slots_[last.index] == last.object) slots_[last.index] = nullptr;
    last.destroy(last.object);
  }
}

}  // namespace engine
