#pragma once
// data/config.json (or --config FILE): the game's identifiers, web addresses, ad units, ad timings
// and prices. Every setting is declared once below, with its key in the file, its default and
// what it means. Reading checks each value's type and range: a bad value is one error line naming
// the key, its meaning and the default, and the default is used; a key the game does not know is
// one warning line, so a misspelt setting is never silently ignored.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {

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

struct Config {
  TextSetting application_id{"/application_id", "com.sirencity.police.game",
                             "the game's identifier in the store; its store page ends with it"};
  TextSetting store_page_prefix{"/web/store_page_prefix", "https://play.google.com/store/apps/details?id=",
                                "the store's details page, before the application identifier", true};
  TextSetting developer_page{"/web/developer_page", "https://play.google.com/store/apps/dev?id=SirenCityGames",
                             "the maker's page in the store (more games)", true};
  TextSetting privacy_policy{"/web/privacy_policy", "https://sirencity.game/privacy", "the privacy-policy page",
                             true};
  TextSetting right_banner_id{"/ads/right_banner_id", "siren-test/banner/top-right", "ad unit of the top-right banner"};
  TextSetting left_banner_id{"/ads/left_banner_id", "siren-test/banner/top-left", "ad unit of the top-left banner"};
  TextSetting rect_banner_id{"/ads/rect_banner_id", "siren-test/banner/rectangle", "ad unit of the rectangle banner"};
  TextSetting interstitial_id{"/ads/interstitial_id", "siren-test/interstitial", "ad unit of the interstitial"};
  TextSetting app_open_id{"/ads/app_open_id", "siren-test/app-open", "ad unit of the app-open ad"};
  TextSetting rewarded_id{"/ads/rewarded_id", "siren-test/rewarded", "ad unit of the rewarded video"};
  TextSetting request_keyword{"/ads/request_keyword", "police driving game",
                              "keyword sent with the banner and rewarded requests"};
  NumberSetting fill_rate{"/ads/fill_rate", 1.0, "share of ad requests the test network fills", 0.0, 1.0};
  NumberSetting load_latency{"/ads/load_latency_seconds", 0.5, "seconds from an ad request to its answer", 0.0,
                             60.0};
  NumberSetting ad_length{"/ads/ad_length_seconds", 5.0, "seconds a full-screen ad runs", 0.0, 120.0};
  PriceListSetting garage_prices{"/garage/prices",
                                 {0, 1500, 2500, 4000, 6000, 8000, 10000, 12500, 15000, 20000},
                                 "coins for each garage vehicle, vehicle 0 first"};
  PriceSetting truck_upgrade_price{"/garage/truck_upgrade_price", 400, "coins for one truck capacity upgrade"};

  // Every setting in the order above; reading and the unknown-key check go through this.
  template <class F>
  void each(F&& f) {
    f(application_id), f(store_page_prefix), f(developer_page), f(privacy_policy);
    f(right_banner_id), f(left_banner_id), f(rect_banner_id), f(interstitial_id), f(app_open_id), f(rewarded_id);
    f(request_keyword), f(fill_rate), f(load_latency), f(ad_length);
    f(garage_prices), f(truck_upgrade_price);
  }

  // The settings of a parsed document, checked as above (the lines are logged here).
  static Config read(const nlohmann::json& doc);

  // Reads `file` into current(). A missing, unreadable or malformed file is one error line and
  // the defaults.
  static bool load(const std::filesystem::path& file);
  static void set(const nlohmann::json& doc);  // current() read from a document
  static const Config& current();
  static const std::filesystem::path& path();  // of the last load
  // The error and warning lines of the last load or set, for a run whose log is not shown.
  static const std::vector<LogLine>& problems();

  // Why `file` cannot be read at all (a folder, missing, no permission), or nothing.
  static std::optional<std::string> unreadable(const std::filesystem::path& file);
};

}  // namespace engine
