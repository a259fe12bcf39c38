#pragma once
// The named operations a behaviour publishes: what scheduling by name, buttons and the runner call.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Operation {
  std::string name;
  std::function<void()> plain;
  std::function<void(int)> with_int;
};

class Operations {
 public:
  void add(std::string name, std::function<void()> op) { ops_.push_back({std::move(name), std::move(op), {}}); }
  void add_int(std::string name, std::function<void(int)> op) { ops_.push_back({std::move(name), {}, std::move(op)}); }
  const Operation* find(std::string_view name) const {
    for (const auto& op : ops_)
      if (op.name == name) return &op;
    return nullptr;
  }
  const std::vector<Operation>& all() const { return ops_; }

 private:
  std::vector<Operation> ops_;
};

}  // namespace engine
