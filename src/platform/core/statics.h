#pragma once
// The game's cross-scene statics, registered by "Class.member" so the runner and tests can read
// them. Each engine has its own table (the session fills it), and the values are the engine's.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/per_engine.h"

namespace engine {

class Statics {
 public:
  using Slot = std::variant<PerEngine<bool>*, PerEngine<int>*, PerEngine<float>*>;
  static void add(std::string name, Slot slot);
  static std::optional<double> read(std::string_view name);  // bools read as 0 or 1
  static bool write(std::string_view name, double value);
  static std::vector<std::string> names();
};

}  // namespace engine
