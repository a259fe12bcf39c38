#pragma once
// The saved preferences: int, float and text values by key, kept in one JSON file that is only ever
// replaced whole (temp file, fsync, rename, fsync of the folder), so a crash never tears it.
// Main thread only. Nothing is written until flush(); the engine flushes at the end of every
// frame that changed the store and at exit, and destroying a store does not flush it.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PrefStore {
 public:
  PrefStore();                                    // in memory only, never writes
  explicit PrefStore(std::filesystem::path dir);  // loads dir/"prefs.json"; creates dir when missing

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

  bool dirty() const;     // changed since the last successful flush
  // False on failure, and the store stays dirty so a later flush retries. The first failure
  // logs an error line, as does a change of its cause; the first success after one logs
  // "prefs: saving FILE again". The file on disk is left as it was.
  bool flush() noexcept;
  // Why the last flush failed, in a few words for the player ("No space left on device");
  // empty while saving works.
  const std::string& save_problem() const;
  const std::filesystem::path& file() const;  // empty for an in-memory store
  // Runs after each flush that wrote the file (the browser copies the folder to its lasting
  // store there). It must not throw.
  void set_after_write(std::function<void()> hook) { after_write_ = std::move(hook); }
  std::size_t size() const;

 private:
  using Value = std::variant<int, float, std::string>;
  void set(std::string_view key, Value value);
  void load();
  bool write_file(const std::string& text, std::string& reason, int& error);

  std::filesystem::path dir_;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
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
