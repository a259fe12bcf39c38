#pragma once
// The saved preferences: int, float and text values by key, kept as one JSON text on a medium
// that only ever replaces it whole (PrefFile: a file on disk), so a crash never tears it.
// Main thread only. Nothing is written until flush(); the game's session decides when
// (SaveSchedule), and destroying a store does not flush it.
//
// Whatever goes wrong at load keeps the saved text aside before anything is written over it: an
// unreadable text is moved aside whole and play starts from the defaults; a text with some bad
// entries (a number beyond a double, a wrong type) keeps its good ones and a copy of it is set
// aside. When it cannot be set aside, nothing is saved until it can.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/prefs/pref_medium.h"

namespace engine {

class PrefStore {
 public:
  PrefStore();                                    // in memory only, never writes
  explicit PrefStore(std::filesystem::path dir);  // a PrefFile: loads dir/"prefs.json"
  explicit PrefStore(std::unique_ptr<PrefMedium> medium);
  ~PrefStore();

  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // A key holds one type: reading it as the other type gives the default.
  int get_int(std::string_view key, int def = 0) const;
  float get_float(std::string_view key, float def = 0.f) const;
  std::string get_text(std::string_view key, std::string_view def = {}) const;
  // Whether `key` holds a value at all, of any type.
  bool has(std::string_view key) const;
  bool holds_text(std::string_view key) const;
  void remove(std::string_view key);  // a key not there is no change
  // Writing a key as the other type replaces it. A key that is not valid UTF-8 cannot be saved
  // and is refused with an error line.
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_text(std::string_view key, std::string value);  // also refused when not valid UTF-8

  bool dirty() const;  // changed since the last successful flush
  // Keys whose change the schedule writes at the end of its frame, not later (the coins).
  void mark_precious(std::string key);
  bool precious_unsaved() const;  // a precious key changed since the last successful flush
  // False on failure, and the store stays dirty so a later flush retries. The first failure
  // logs an error line, as does a change of its cause; the first success after one logs
  // "prefs: saving FILE again". The file on disk is left as it was.
  bool flush() noexcept;
  // Why the last flush failed, in a few words for the player ("No space left on device");
  // empty while saving works. From the start when another copy of the game holds the saved
  // data: such a store plays on and never writes.
  const std::string& save_problem() const;
  const std::filesystem::path& file() const;  // the medium's name; empty for an in-memory store
  // Runs after each flush that wrote the file (the browser copies the folder to its lasting
  // store there). It must not throw.
  void set_after_write(std::function<void()> hook) { after_write_ = std::move(hook); }
  std::size_t size() const;

 private:
  using Value = std::variant<int, float, std::string>;
  void set(std::string_view key, Value value);
  void changed(std::string_view key);
  void load();
  // The entries of a saved text, and the keys of those that cannot be read; a reason when the
  // text as a whole cannot be.
  std::string parse(std::string text, std::vector<std::string>& skipped);
  std::optional<std::string> keep_aside(bool copy, std::string& error);
  void unreadable(const std::string& head);  // logs `head`, starts from the defaults
  void failed(const std::string& reason, const std::string& problem) noexcept;

  std::unique_ptr<PrefMedium> medium_;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> precious_;
  bool dirty_ = false;
  bool precious_dirty_ = false;
  bool owned_ = true;           // false: another copy of the game holds the saved data
  bool aside_pending_ = false;  // the text found at load must be set aside before any write
  bool aside_by_copy_ = false;
  std::string failure_;  // the logged cause of the failing saves; empty while they work
  std::string problem_;
  std::function<void()> after_write_;
};

class Engine;

// The store of the current engine, which the game uses: in memory until one is installed.
PrefStore& prefs();
PrefStore& prefs(Engine& e);
// Installs the current engine's store (the one before is dropped unsaved); null puts back a
// fresh in-memory store.
void set_prefs(std::unique_ptr<PrefStore> store);

}  // namespace engine
