// Saved data as it may be found on disk: any bytes as prefs.json. Loading never crashes nor
// hangs; a load that finds anything wrong keeps the bytes it found, unchanged, before anything is
// written, and one that finds nothing wrong keeps no copy; whatever loads is saved whole and
// loads again to the same values, and that second load finds nothing to complain about.
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, on a memory file system where there is one (fsync is cheap),
// removed when the process ends.
struct Folder {
  fs::path path;
  Folder() {
    const fs::path shm = "/dev/shm";
    path = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) / ("siren-fuzz-prefs-" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path& folder() {
  static const Folder dir;
  return dir.path;
}

// Every key the file may hold: those under "ints" and "floats", when it parses that far.
std::set<std::string> keys_in(const std::uint8_t* data, std::size_t size) {
  std::set<std::string> keys;
  const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return keys;
  for (const char* group : {"ints", "floats"})
    if (auto it = doc.find(group); it != doc.end() && it->is_object())
      for (const auto& [key, value] : it->items()) keys.insert(key);
  return keys;
}

// What a key reads as: an int, a float (by its bits) or nothing, told apart by two defaults.
struct Held {
  enum { none, int_value, float_value } kind = none;
  std::uint32_t bits = 0;
  bool operator==(const Held&) const = default;
};

Held held(const engine::PrefStore& s, const std::string& key) {
  if (s.get_int(key, 0) == s.get_int(key, 1)) return {Held::int_value, std::uint32_t(s.get_int(key))};
  const auto a = std::bit_cast<std::uint32_t>(s.get_float(key, 0.f));
  if (a == std::bit_cast<std::uint32_t>(s.get_float(key, 1.f))) return {Held::float_value, a};
  return {};
}

engine::Engine* fuzz_log_owner = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The log keeps its lines for the checks below only while an engine is there to own them. Kept
  // in a global the leak checker can see: a function's static that is never read may be dropped.
  if (!fuzz_log_owner) fuzz_log_owner = new engine::Engine;
  // What an input logs goes with it: libFuzzer takes memory kept from one input to the next for a leak.
  struct ClearLog {
    ~ClearLog() { engine::Log::clear_capture(); }
  } clear_log;
  const fs::path& dir = folder();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  {
    std::ofstream out(dir / "prefs.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  const std::set<std::string> keys = keys_in(data, size);
  // A key the file does not have, written so that the store has something to save.
  std::string probe = "fuzz probe";
  while (keys.count(probe)) probe += "+";

  std::size_t loaded_size = 0;
  std::vector<Held> loaded;
  {
    const std::size_t at_load = engine::Log::mark();
    engine::PrefStore first(dir);
    bool complained = false;
    for (const engine::LogLine& l : engine::Log::since(at_load)) complained |= l.level != engine::LogLevel::info;
    for (const std::string& k : keys) loaded.push_back(held(first, k));
    first.set_int(probe, 7);
    loaded_size = first.size();
    fuzz::check(first.flush(), "the loaded store could not be saved: " + first.save_problem());
    // Written now: what the load complained about must have been kept as it was.
    const std::string found(reinterpret_cast<const char*>(data), size);
    int copies = 0, same = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
        ++copies;
        same += slurp(entry.path()) == found ? 1 : 0;
      }
    if (complained)
      fuzz::check(same == 1, "the load found something wrong, but " + std::to_string(same) + " of " +
                                 std::to_string(copies) + " copies kept aside hold the file as it was");
    else fuzz::check(copies == 0, "a file that loaded cleanly was kept aside");
  }

  const std::size_t mark = engine::Log::mark();
  engine::PrefStore second(dir);
  for (const engine::LogLine& l : engine::Log::since(mark))
    fuzz::check(l.level == engine::LogLevel::info, "the saved file did not load cleanly: " + l.text);
  fuzz::check(second.size() == loaded_size,
              "saved " + std::to_string(loaded_size) + " values, loaded " + std::to_string(second.size()));
  fuzz::check(second.get_int(probe) == 7, "the probe value did not come back");
  std::size_t i = 0;
  for (const std::string& k : keys)
    fuzz::check(held(second, k) == loaded[i++], "the value of " + k + " changed on the way through the file");
  return 0;
}
