// The configuration: each value is checked when read, a bad one falls back to the game's default
// with one error line, an unknown key is one warning, and a file that cannot be read is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Session.h"
#include "platform/ads_sdk/network_config.h"
#include "platform/core/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/GameSettings.h"

namespace {

using engine::Config;
using engine::LogLevel;
using engine::ads::NetworkConfig;
using nlohmann::json;
using state::GameSettings;

std::vector<std::string> lines_since(std::size_t mark, LogLevel level) {
  std::vector<std::string> out;
  for (const auto& l : engine::Log::since(mark))
    if (l.level == level) out.push_back(l.text);
  return out;
}

// Every group of settings the game reads, at their defaults.
Config declared() {
  Config c;
  siren::Session::declare_settings(c);
  return c;
}

// The game's settings read from a document.
Config read(const json& doc) {
  Config c = declared();
  c.set(doc);
  return c;
}

// The document of a configuration's settings.
json document_of(Config c) {
  json doc = json::object();
  c.each([&](const auto& s) { doc[json::json_pointer(s.key)] = s.value; });
  return doc;
}

// Every setting at its default, so a case changes exactly one value.
json defaults_document() { return document_of(declared()); }

// The value a setting holds after reading, as JSON, whatever its type (a list entry too).
json value_at(const Config& c, const std::string& key) { return document_of(c).at(json::json_pointer(key)); }

struct ReadCase {
  const char* name;
  const char* key;
  json given;
  json expected;  // what the game uses: the given value, or the default when it is refused
  bool refused;
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

class TypedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TypedRead, UsesTheValueOrTheDefaultWithOneErrorNamingBoth) {
  engine::Engine e;  // the log the lines go to
  const ReadCase& c = GetParam();
  json doc = defaults_document();
  doc[json::json_pointer(c.key)] = c.given;
  const auto mark = engine::Log::mark();
  const Config got = read(doc);
  EXPECT_EQ(value_at(got, c.key), c.expected);
  const auto errors = lines_since(mark, LogLevel::error);
  EXPECT_TRUE(lines_since(mark, LogLevel::warning).empty());
  if (!c.refused) {
    EXPECT_TRUE(errors.empty()) << errors.front();
    return;
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("config " + std::string(c.key) + " (", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("using the default " + c.expected.dump()), std::string::npos) << errors[0];
}

const char* const upgrade = "/garage/truck_upgrade_price";
const char* const van = "/garage/prices/1";
const char* const fill = "/ads/fill_rate";
const char* const latency = "/ads/load_latency_seconds";
const char* const privacy = "/web/privacy_policy";

INSTANTIATE_TEST_SUITE_P(
    Config, TypedRead,
    ::testing::Values(
        ReadCase{"price_ok", upgrade, 250, 250, false}, ReadCase{"price_zero", upgrade, 0, 0, false},
        ReadCase{"price_at_the_32_bit_limit", upgrade, 2147483647, 2147483647, false},
        ReadCase{"price_whole_in_float_form", upgrade, 1500.0, 1500, false},
        ReadCase{"price_negative", upgrade, -5, 400, true}, ReadCase{"price_fractional", upgrade, 12.5, 400, true},
        ReadCase{"price_3e9_float", upgrade, 3e9, 400, true}, ReadCase{"price_3e9_whole", upgrade, 3000000000u, 400, true},
        ReadCase{"price_one_past_the_limit", upgrade, 2147483648ll, 400, true},
        ReadCase{"price_1e300", upgrade, 1e300, 400, true}, ReadCase{"price_1e97", upgrade, 1e97, 400, true},
        ReadCase{"price_minus_1e97", upgrade, -1e97, 400, true}, ReadCase{"price_nan", upgrade, nan, 400, true},
        ReadCase{"price_infinite", upgrade, inf, 400, true}, ReadCase{"price_as_text", upgrade, "400", 400, true},
        ReadCase{"price_null", upgrade, nullptr, 400, true}, ReadCase{"price_true", upgrade, true, 400, true},
        ReadCase{"list_price_ok", van, 900, 900, false}, ReadCase{"list_price_negative", van, -500, 1500, true},
        ReadCase{"list_price_3e9", van, 3e9, 1500, true}, ReadCase{"list_price_fractional", van, 0.5, 1500, true},
        ReadCase{"fill_rate_ok", fill, 0.25, 0.25, false}, ReadCase{"fill_rate_zero", fill, 0, 0.0, false},
        ReadCase{"fill_rate_one", fill, 1, 1.0, false}, ReadCase{"fill_rate_1_5", fill, 1.5, 1.0, true},
        ReadCase{"fill_rate_negative", fill, -0.1, 1.0, true}, ReadCase{"fill_rate_nan", fill, nan, 1.0, true},
        ReadCase{"fill_rate_as_text", fill, "1.0", 1.0, true}, ReadCase{"latency_ok", latency, 2, 2.0, false},
        ReadCase{"latency_negative", latency, -0.5, 0.5, true}, ReadCase{"latency_infinite", latency, inf, 0.5, true},
        ReadCase{"latency_1e300", latency, 1e300, 0.5, true},
        ReadCase{"privacy_ok", privacy, "https://sirencity.game/legal/privacy", "https://sirencity.game/legal/privacy",
                 false},
        ReadCase{"privacy_example_domain", privacy, "https://sirencity.example/privacy",
                 "https://sirencity.game/privacy", true},
        ReadCase{"privacy_example_com", privacy, "https://www.EXAMPLE.com/privacy", "https://sirencity.game/privacy", true},
        ReadCase{"privacy_not_http", privacy, "ftp://sirencity.game/privacy", "https://sirencity.game/privacy", true},
        ReadCase{"privacy_empty", privacy, "", "https://sirencity.game/privacy", true},
        ReadCase{"privacy_no_host", privacy, "https:///privacy", "https://sirencity.game/privacy", true},
        ReadCase{"privacy_as_number", privacy, 5, "https://sirencity.game/privacy", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Config, TheDefaultsAreTheShippedFileAndItReadsCleanly) {
  engine::Engine e;  // the log the lines go to
  siren::Session::declare_settings(Config::of(e));
  const auto mark = engine::Log::mark();
  ASSERT_TRUE(Config::current().load(siren::Session::default_config()));
  EXPECT_TRUE(engine::Log::since(mark).empty()) << engine::Log::since(mark).front().text;
  EXPECT_TRUE(Config::current().problems().empty());
  // Declared once: the file says what the built-in defaults say, so a missing file plays the same.
  EXPECT_EQ(defaults_document(), json::parse(std::ifstream(siren::Session::default_config())));
}

TEST(Config, UnknownKeysAreOneWarningEachAndChangeNothing) {
  engine::Engine e;  // the log the lines go to
  json doc = defaults_document();
  doc["ads"]["fil_rate"] = 0.5;              // a typo of fill_rate
  doc["garage"]["prices"].push_back(30000);  // an eleventh vehicle the garage does not have
  doc["sound"] = {{"volume", 1}};
  const auto mark = engine::Log::mark();
  Config c = read(doc);
  const auto warnings = lines_since(mark, LogLevel::warning);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], "config /ads/fil_rate: no such setting, ignored");
  EXPECT_EQ(warnings[1], "config /sound: no such setting, ignored");
  EXPECT_EQ(warnings[2], "config /garage/prices: 11 prices, the game reads 10: the rest are ignored");
  EXPECT_TRUE(lines_since(mark, LogLevel::error).empty());
  EXPECT_EQ(c.get<NetworkConfig>().fill_rate.value, 1.0);
  EXPECT_EQ(c.get<GameSettings>().garage_prices.value, GameSettings{}.garage_prices.value);
}

// The game and the ads SDK declare their settings apart; the file is read into both, and a key
// is unknown only when no declared group has it.
TEST(Config, EveryDeclaredGroupIsReadAndOnlyKeysOfNoneWarn) {
  engine::Engine e;  // the log the lines go to
  const json doc = {{"ads", {{"fill_rate", 0.25}, {"interstitial_id", "unit/7"}}}};

  Config game_only;
  game_only.declare<GameSettings>();
  auto mark = engine::Log::mark();
  game_only.set(doc);
  EXPECT_EQ(lines_since(mark, LogLevel::warning),
            std::vector<std::string>{"config /ads/fill_rate: no such setting, ignored"});
  EXPECT_EQ(game_only.get<GameSettings>().interstitial_id.value, "unit/7");

  Config both = declared();
  mark = engine::Log::mark();
  both.set(doc);
  EXPECT_TRUE(engine::Log::since(mark).empty()) << engine::Log::since(mark).front().text;
  EXPECT_EQ(both.get<GameSettings>().interstitial_id.value, "unit/7");
  EXPECT_EQ(both.get<NetworkConfig>().fill_rate.value, 0.25);

  both.set(json::object());
  EXPECT_EQ(both.get<NetworkConfig>().fill_rate.value, 1.0) << "each read starts from the defaults";
  EXPECT_EQ(both.get<GameSettings>().interstitial_id.value, "siren-test/interstitial");
}

TEST(Config, AGroupThatIsNotAnObjectKeepsItsSettingsAtTheirDefaults) {
  engine::Engine e;  // the log the lines go to
  json doc = defaults_document();
  doc["garage"] = 5;
  const auto mark = engine::Log::mark();
  Config c = read(doc);
  const auto errors = lines_since(mark, LogLevel::error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("config /garage: 5 is not a group of settings", 0), 0u) << errors[0];
  EXPECT_EQ(c.get<GameSettings>().truck_upgrade_price.value, 400);
}

// A list cut short (a vehicle's price left out, a line lost in an edit) says so in one error line;
// the vehicles it misses keep their default prices rather than reading past it.
TEST(Config, AShortPriceListIsOneErrorLineAndKeepsTheDefaultsOfTheRest) {
  engine::Engine e;  // the log the lines go to
  json doc = defaults_document();
  doc["garage"]["prices"] = {0, 100};
  const auto mark = engine::Log::mark();
  Config c = read(doc);
  EXPECT_EQ(lines_since(mark, LogLevel::error),
            std::vector<std::string>{"config /garage/prices (coins for each garage vehicle, vehicle 0 first): 2 prices "
                                     "for 10 entries: entries 2 to 9 keep the default"});
  EXPECT_TRUE(lines_since(mark, LogLevel::warning).empty());
  EXPECT_EQ(c.problems().size(), 1u);
  const auto& prices = c.get<GameSettings>().garage_prices.value;
  EXPECT_EQ(prices[1], 100);
  EXPECT_EQ(prices[2], 2500);
  EXPECT_EQ(prices.size(), 10u);

  // One missing: the line names it alone.
  doc["garage"]["prices"].push_back(3);
  for (int k = 3; k < 9; ++k) doc["garage"]["prices"].push_back(k * 1000);
  const auto again = engine::Log::mark();
  Config c9 = read(doc);
  EXPECT_EQ(lines_since(again, LogLevel::error),
            std::vector<std::string>{"config /garage/prices (coins for each garage vehicle, vehicle 0 first): 9 prices "
                                     "for 10 entries: entry 9 keeps the default"});
  EXPECT_EQ(c9.get<GameSettings>().garage_prices.value[8], 8000);
  EXPECT_EQ(c9.get<GameSettings>().garage_prices.value[9], 20000);
}

// Several bad values: their lines come in the order of the file's sections, whichever group
// declares each setting (the SDK's ad timings sit among the game's ad units).
TEST(Config, SeveralBadValuesAreReportedInTheFilesOrder) {
  engine::Engine e;  // the log the lines go to
  json doc = defaults_document();
  doc["garage"]["truck_upgrade_price"] = -5;
  doc["ads"]["ad_length_seconds"] = 500;
  doc["ads"]["request_keyword"] = 3;
  doc["web"]["privacy_policy"] = "ftp://sirencity.game/privacy";
  const auto mark = engine::Log::mark();
  read(doc);
  const auto errors = lines_since(mark, LogLevel::error);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].rfind("config /web/privacy_policy ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("config /ads/request_keyword ", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2],
            "config /ads/ad_length_seconds (seconds a full-screen ad runs): 500 is not a number from 0 to 120: "
            "using the default 5.0");
  EXPECT_EQ(errors[3],
            "config /garage/truck_upgrade_price (coins for one truck capacity upgrade): -5 is not a whole number of "
            "coins from 0 to 2147483647: using the default 400");
}

// A file that cannot be read (a folder opens as a stream on Linux and throws inside the read).
TEST(Config, AFileThatCannotBeReadIsOneErrorAndTheDefaults) {
  engine::Engine e;  // the log the lines go to
  siren::Session::declare_settings(Config::of(e));
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("siren-config-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    fs::path file;
    const char* reason;
  };
  for (const Case& c :
       {Case{"folder", dir, "is a folder, not a file"}, Case{"missing", dir / "none.json", "no such file"}}) {
    SCOPED_TRACE(c.name);
    Config::current().set({{"garage", {{"truck_upgrade_price", 9}}}});
    ASSERT_EQ(GameSettings::current().truck_upgrade_price.value, 9);
    const auto mark = engine::Log::mark();
    EXPECT_EQ(Config::unreadable(c.file), std::optional<std::string>(c.reason));
    EXPECT_FALSE(Config::current().load(c.file));
    const auto errors = lines_since(mark, LogLevel::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(GameSettings::current().truck_upgrade_price.value, 400);
  }
  std::ofstream(dir / "ok.json") << "{}";
  EXPECT_EQ(Config::unreadable(dir / "ok.json"), std::nullopt);
  fs::remove_all(dir);
}

}  // namespace
