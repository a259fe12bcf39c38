#pragma once
// data/config.json: ad unit identifiers, web addresses, prices and other settings of the game.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Config {
 public:
  // A missing or malformed file is one error line and an empty document (built-in defaults).
  static bool load(const std::filesystem::path& file);
  static void set(nlohmann::json doc);
  static const nlohmann::json& get();
  static const std::filesystem::path& path();

  // A value at a "/"-separated path, or `fallback` when it is absent or of another type.
  template <class T>
  static T value(const std::string& pointer, T fallback) {
    try {
      const auto& doc = get();
      nlohmann::json::json_pointer p(pointer);
      if (!doc.contains(p)) return fallback;
      return doc.at(p).get<T>();
    } catch (...) {
      return fallback;
    }
  }
};

}  // namespace engine
