#include "platform/core/statics.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
std::vector<std::pair<std::string, Statics::Slot>>& table() {
  static std::vector<std::pair<std::string, Statics::Slot>> t;
  return t;
}
Statics::Slot* lookup(std::string_view name) {
  for (auto& [n, s] : table())
    if (n == name) return &s;
  return nullptr;
}
}  // namespace

void Statics::add(std::string name, Slot slot) {
  if (Slot* s = lookup(name)) *s = slot;
  else table().emplace_back(std::move(name), slot);
}

std::optional<double> Statics::read(std::string_view name) {
  Slot* s = lookup(name);
  if (!s) return std::nullopt;
  return std::visit([](auto* p) { return double(*p); }, *s);
}

bool Statics::write(std::string_view name, double value) {
  Slot* s = lookup(name);
  if (!s) return false;
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, bool>) *p = value != 0.0;
        else *p = T(value);
      },
      *s);
  return true;
}

std::vector<std::string> Statics::names() {
  std::vector<std::string> out;
  for (auto& [n, s] : table()) out.push_back(n);
  return out;
}

}  // namespace engine
