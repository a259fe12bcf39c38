#pragma once
// The configuration: data/config.json (or --config FILE). The game and the packages declare
// their settings in groups of their own (the game's identifiers, web addresses, ad units and
// prices; the ads SDK's fill rate and timings), each setting once, with its key in the file, its
// default and what it means; this reads them. Reading checks each value's type and range: a bad
// value is one error line naming the key, its meaning and the default, and the default is used;
// a key no declared group has is one warning line, so a misspelt setting is never silently
// ignored.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {

class Engine;

// Any text; a web address must be http(s) on a host that can exist (no reserved example or
// test domains, which never load).
struct TextSetting {
  const char* key;
  std::string value;
  const char* meaning;
  bool web_address = false;
};

// Whole coins from 0 to the 32-bit limit, so no price can pay the player or wrap a balance.
struct PriceSetting {
  const char* key;
  std::int32_t value;
  const char* meaning;
};

// One price per entry; the default's length is how many entries the game reads.
struct PriceListSetting {
  const char* key;
  std::vector<std::int32_t> value;
  const char* meaning;
};

// A finite number from lo to hi.
struct NumberSetting {
  const char* key;
  double value;
  const char* meaning;
  double lo, hi;
};

using SettingRef = std::variant<TextSetting*, PriceSetting*, PriceListSetting*, NumberSetting*>;

// The configuration of one engine. A group is a struct of the settings above, holding its
// defaults, with `template <class F> void each(F&& f)` calling f on each setting in order. Every
// group is declared before the file is read, so the unknown-key check knows all their keys (the
// session declares them); one first asked for later is declared then, with its defaults.
class Config {
 public:
  Config();
  ~Config();
  Config(const Config& other);
  Config& operator=(const Config& other);

  // The configuration of the current engine, or of `e`.
  static Config& current();
  static Config& of(Engine& e);

  // Declares group T with its defaults; declaring it again changes nothing.
  template <class T>
  T& declare() {
    if (T* t = find<T>()) return *t;
    auto g = std::make_unique<GroupOf<T>>();
    T& ref = g->value;
    groups_.push_back(std::move(g));
    return ref;
  }
  template <class T>
  const T& get() {
    return declare<T>();
  }

  // Every setting of every group, read in this order: the sections of the file ("/web", "/ads",
  // ...) in the order a group first declares one, and within a section the groups in the order
  // they were declared. So the lines of a file with several bad values come in the file's order
  // whichever group declares each setting.
  template <class F>
  void each(F&& f) {
    for (const SettingRef& s : settings()) std::visit([&](auto* setting) { f(*setting); }, s);
  }
  std::vector<SettingRef> settings();

  // The declared groups read from `doc`, from their defaults, checked as above (the lines are
  // logged here).
  void set(const nlohmann::json& doc);
  // Reads `file`. A missing, unreadable or malformed file is one error line and the defaults.
  bool load(const std::filesystem::path& file);
  const std::filesystem::path& path() const { return path_; }  // of the last load
  // The error and warning lines of the last load or set, for a run whose log is not shown.
  const std::vector<LogLine>& problems() const { return problems_; }

  // Why `file` cannot be read at all (a folder, missing, no permission), or nothing.
  static std::optional<std::string> unreadable(const std::filesystem::path& file);

 private:
  struct Group {
    virtual ~Group() = default;
    virtual const void* type() const = 0;
    virtual std::unique_ptr<Group> clone() const = 0;
    virtual void reset() = 0;  // back to the defaults
    virtual std::vector<SettingRef> settings() = 0;
  };
  template <class T>
  static const void* type_of() {
    static const char tag = 0;
    return &tag;
  }
  template <class T>
  struct GroupOf final : Group {
    T value;
    const void* type() const override { return type_of<T>(); }
    std::unique_ptr<Group> clone() const override { return std::make_unique<GroupOf>(*this); }
    void reset() override { value = T{}; }
    std::vector<SettingRef> settings() override {
      std::vector<SettingRef> out;
      value.each([&](auto& s) { out.emplace_back(&s); });
      return out;
    }
  };
  template <class T>
  T* find() {
    for (auto& g : groups_)
      if (g->type() == type_of<T>()) return &static_cast<GroupOf<T>&>(*g).value;
    return nullptr;
  }

  std::vector<std::unique_ptr<Group>> groups_;
  std::filesystem::path path_;
  std::vector<LogLine> problems_;
};

}  // namespace engine
