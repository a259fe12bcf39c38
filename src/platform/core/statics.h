#pragma once
// The game's cross-scene statics, registered by "Class.member" so the runner and tests can read them.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Statics {
 public:
  using Slot = std::variant<bool*, int*, float*>;
  static void add(std::string name, Slot slot);
  static std::optional<double> read(std::string_view name);  // bools read as 0 or 1
  static bool write(std::string_view name, double value);
  static std::vector<std::string> names();
};

}  // namespace engine
