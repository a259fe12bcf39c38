/*
 * Keeps a table of named variables in the current engine's services and reads or writes them
 * through it as doubles. Each call goes through table(), which is null without an engine: a read
 * then gives nullopt, a write false and names() an empty list.
 */
#include "platform/core/statics.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {
struct StaticsTable {
  std::vector<std::pair<std::string, Statics::Slot>> entries;
};
// The current engine's table; none without an engine.
std::vector<std::pair<std::string, Statics::Slot>>* table() {
  Engine* e = Engine::current_or_null();
  return e ? &e->services().get<StaticsTable>().entries : nullptr;
}
// Points into the vector, so an add() that appends may invalidate it.
Statics::Slot* lookup(std::string_view name) {
  if (auto* t = table())
    for (auto& [n, s] : *t)
      if (n == name) return &s;
  return nullptr;
}
}  // namespace

void Statics::add(std::string name, Slot slot) {
  auto* t = table();
  if (!t) return log_error("statics: " + name + " registered with no engine running: ignored");
  // A name registered again has its slot replaced, so names stay unique.
  if (Slot* s = lookup(name)) *s = slot;
  else t->emplace_back(std::move(name), slot);
}

std::optional<double> Statics::read(std::string_view name) {
  Slot* s = lookup(name);
  if (!s) return std::nullopt;
  return std::visit([](auto* p) { return double(p->get()); }, *s);
}

bool Statics::write(std::string_view name, double value) {
  Slot* s = lookup(name);
  if (!s) return false;
  std::visit(
      [&](auto* p) {
        using T = typename std::remove_pointer_t<decltype(p)>::value_type;
        // Any nonzero value makes a bool true, while an int drops the fraction: 2.9 stores 2.
        if constexpr (std::is_same_v<T, bool>) *p = value != 0.0;
        else *p = T(value);
      },
      *s);
  return true;
}

std::vector<std::string> Statics::names() {
  std::vector<std::string> out;
  if (auto* t = table())
    for (auto& [n, s] : *t) out.push_back(n);
  return out;
}

}  // namespace engine
