#pragma once
// Internal to the layout loader's own files (layout_loader.cpp, layout_loader_parts.cpp,
// layout_loader_nodes.cpp): the keys of each kind, typed reads of them, and the parts a node is
// made of.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace engine::ui {

class Button;

namespace layout_detail {

using nlohmann::json;

// The keys of each kind, besides node_keys.
const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& kinds();

inline std::string pointer(const std::string& path, std::string_view key) { return path + "/" + std::string(key); }

using Complain = std::function<void(std::string_view, std::string_view)>;

// Typed reads of a node's keys: a value of the wrong type is an error line and the default.
class Keys {
 public:
  Keys(json values, Complain complain, std::string path)
      : values_(std::move(values)), complain_(std::move(complain)), path_(std::move(path)) {}

  bool has(std::string_view key) const { return values_.contains(key); }

  std::optional<float> number(std::string_view key, float lo = -1e9f, float hi = 1e9f) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo || v->get<double>() > hi) {
      if (lo <= -1e9f && hi >= 1e9f) bad(key, v->dump() + " is not a number");
      else if (hi >= 1e9f) bad(key, fmt::format("{} is not a number from {}", v->dump(), lo));
      else bad(key, fmt::format("{} is not a number from {} to {}", v->dump(), lo, hi));
      return std::nullopt;
    }
    return float(v->get<double>());
  }
  std::optional<int> whole(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) {
      bad(key, v->dump() + " is not a whole number");
      return std::nullopt;
    }
    const auto n = v->get<std::int64_t>();
    if (n < -2147483647 || n > 2147483647) {
      bad(key, v->dump() + " is not a whole number within 32 bits");
      return std::nullopt;
    }
    return int(n);
  }
  std::optional<bool> boolean(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
      bad(key, v->dump() + " is not true or false");
      return std::nullopt;
    }
    return v->get<bool>();
  }
  // A text; a whole number reads as its digits (a repeat's "{n}" on its own stays a number).
  std::optional<std::string> text(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->dump();
    if (!v->is_string()) {
      bad(key, v->dump() + " is not a text");
      return std::nullopt;
    }
    return v->get<std::string>();
  }
  // An array of `n` finite numbers (2 for points and sizes, 4 for margins).
  template <int N>
  std::optional<glm::vec<N, float>> vec(std::string_view key, bool not_negative = false) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    glm::vec<N, float> out(0.f);
    bool fine = v->is_array() && v->size() == N;
    for (int i = 0; fine && i < N; ++i) {
      const json& x = (*v)[i];
      fine = x.is_number() && std::isfinite(x.get<double>()) && !(not_negative && x.get<double>() < 0);
      if (fine) out[i] = float(x.get<double>());
    }
    if (!fine) {
      bad(key, fmt::format("{} is not [{}]", v->dump(),
                           not_negative ? fmt::format("{} numbers not below 0", N) : fmt::format("{} numbers", N)));
      return std::nullopt;
    }
    return out;
  }
  // [r, g, b] or [r, g, b, a], each 0 to 1.
  std::optional<glm::vec4> colour(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    glm::vec4 out(1.f);
    bool fine = v->is_array() && (v->size() == 3 || v->size() == 4);
    for (std::size_t i = 0; fine && i < v->size(); ++i) {
      const json& x = (*v)[i];
      fine = x.is_number() && x.get<double>() >= 0.0 && x.get<double>() <= 1.0;
      if (fine) out[int(i)] = float(x.get<double>());
    }
    if (!fine) {
      bad(key, v->dump() + " is not a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
      return std::nullopt;
    }
    return out;
  }
  // A list of texts.
  std::optional<std::vector<std::string>> texts(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    std::vector<std::string> out;
    bool fine = v->is_array();
    for (std::size_t i = 0; fine && i < v->size(); ++i) {
      fine = (*v)[i].is_string();
      if (fine) out.push_back((*v)[i].get<std::string>());
    }
    if (!fine) {
      bad(key, v->dump() + " is not a list of texts");
      return std::nullopt;
    }
    return out;
  }
  const json* object(std::string_view key) const {
    const json* v = find(key);
    if (!v) return nullptr;
    if (!v->is_object()) {
      bad(key, v->dump() + " is not an object");
      return nullptr;
    }
    return v;
  }
  void bad(std::string_view key, std::string_view message) const { complain_(pointer(path_, key), message); }

 private:
  const json* find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
  }
  json values_;
  Complain complain_;
  std::string path_;
};

// The components of a node of `kind` on its object, in the order the renderer and the hit test
// read them; a button's caption is a child "ID Label". The button, if it is one.
Button* make_parts(Engine& e, Object& o, std::string_view kind, const Keys& k, const Complain& complain,
                   const std::string& where);

}  // namespace layout_detail
}  // namespace engine::ui
