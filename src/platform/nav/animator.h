#pragma once
// The animation state of a character: named boolean parameters that choose its clip (walking,
// strafing, ...). The renderer reads them; a parameter never set reads false.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace engine {

class Animator : public Component {
 public:
  void set_bool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
  bool get_bool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

 private:
  std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
