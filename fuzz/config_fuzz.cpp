// The configuration as it may be written by hand: any bytes as config.json. Loading never
// crashes; every value the game then reads is of its type and in its range (prices whole coins
// from 0, as many garage prices as the garage has cars, timings and rates within their bounds,
// web addresses http or https), and the settings read back from their own values unchanged and
// without a single error or warning line.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "fuzz_check.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/core/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/GameSettings.h"

namespace fs = std::filesystem;
using engine::Config;

namespace {

struct File {
  fs::path path;
  File() {
    const fs::path shm = "/dev/shm";
    path = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) /
           ("siren-fuzz-config-" + std::to_string(::getpid()) + ".json");
  }
  ~File() {
    std::error_code ec;
    fs::remove(path, ec);
  }
};

const fs::path& file() {
  static const File f;
  return f.path;
}

// Every group of settings the game reads, at their defaults.
Config declared() {
  Config c;
  siren::Session::declare_settings(c);
  return c;
}

Config read(const nlohmann::json& doc) {
  Config c = declared();
  c.set(doc);
  return c;
}

bool web(const std::string& s) { return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0; }

// The game's reads of one configuration: types and ranges.
void check_ranges(Config c) {
  Config defaults = declared();
  const auto& default_prices = defaults.get<state::GameSettings>().garage_prices.value;
  c.each([&](const auto& s) {
    using S = std::decay_t<decltype(s)>;
    const std::string key = s.key;
    if constexpr (std::is_same_v<S, engine::TextSetting>) {
      if (s.web_address) fuzz::check(web(s.value), key + " is not a web address: " + s.value);
    } else if constexpr (std::is_same_v<S, engine::PriceSetting>) {
      fuzz::check(s.value >= 0, key + " is a negative price");
    } else if constexpr (std::is_same_v<S, engine::PriceListSetting>) {
      fuzz::check(s.value.size() == default_prices.size(), key + " lost or gained prices");
      for (std::int32_t p : s.value) fuzz::check(p >= 0, key + " holds a negative price");
    } else {
      fuzz::check(std::isfinite(s.value) && s.value >= s.lo && s.value <= s.hi, key + " is out of its range");
    }
  });
}

// The settings as a document of their own.
nlohmann::json as_document(Config c) {
  nlohmann::json doc = nlohmann::json::object();
  c.each([&](const auto& s) { doc[nlohmann::json::json_pointer(s.key)] = s.value; });
  return doc;
}

bool same(Config a, Config b) { return as_document(a) == as_document(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // What an input logs goes with it: libFuzzer takes memory kept from one input to the next for a leak.
  struct ClearLog {
    ~ClearLog() { engine::Log::clear_capture(); }
  } clear_log;
  {
    std::ofstream out(file(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // One engine for every input: the ads read their settings from the current engine's.
  static engine::Engine* const game = new engine::Engine;
  Config c = declared();
  const bool loaded = c.load(file());
  check_ranges(c);
  Config::of(*game) = c;
  const auto ads = engine::ads::NetworkSettings::from_config();
  fuzz::check(ads.fill_rate >= 0.0 && ads.fill_rate <= 1.0, "the ads' fill rate is out of range");
  fuzz::check(std::isfinite(ads.load_latency) && ads.load_latency >= 0.0, "the ads' load latency is out of range");
  fuzz::check(std::isfinite(ads.ad_length) && ads.ad_length >= 0.0, "the ads' length is out of range");

  const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
  fuzz::check(loaded == (!doc.is_discarded() && doc.is_object()), "load() and the file's JSON disagree");
  if (loaded) fuzz::check(same(c, read(doc)), "load() and read() of the same document differ");
  if (!loaded) fuzz::check(same(c, declared()), "a file that is not a JSON object did not give the defaults");

  // What was taken reads back the same, with nothing to say about it.
  const std::size_t mark = engine::Log::mark();
  const Config again = read(as_document(c));
  for (const engine::LogLine& l : engine::Log::since(mark)) fuzz::fail("reading the settings back logged: " + l.text);
  fuzz::check(same(c, again), "the settings changed when read back");
  return 0;
}
