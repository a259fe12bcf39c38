#pragma once
// The game's own settings in data/config.json: its identifier, web addresses, ad units, the ad
// request keyword and the garage's prices, each declared once with its key, default and meaning.
// The ads SDK declares its own (fill rate, timings) beside it.
#include <cstdint>

#include "platform/core/config.h"

namespace state {

struct GameSettings {
  engine::TextSetting application_id{"/application_id", "com.sirencity.police.game",
                                     "the game's identifier in the store; its store page ends with it"};
  engine::TextSetting store_page_prefix{"/web/store_page_prefix", "https://play.google.com/store/apps/details?id=",
                                        "the store's details page, before the application identifier", true};
  engine::TextSetting developer_page{"/web/developer_page", "https://play.google.com/store/apps/dev?id=SirenCityGames",
                                     "the maker's page in the store (more games)", true};
  engine::TextSetting privacy_policy{"/web/privacy_policy", "https://sirencity.game/privacy", "the privacy-policy page",
                                     true};
  engine::TextSetting right_banner_id{"/ads/right_banner_id", "siren-test/banner/top-right",
                                      "ad unit of the top-right banner"};
  engine::TextSetting left_banner_id{"/ads/left_banner_id", "siren-test/banner/top-left",
                                     "ad unit of the top-left banner"};
  engine::TextSetting rect_banner_id{"/ads/rect_banner_id", "siren-test/banner/rectangle",
                                     "ad unit of the rectangle banner"};
  engine::TextSetting interstitial_id{"/ads/interstitial_id", "siren-test/interstitial", "ad unit of the interstitial"};
  engine::TextSetting app_open_id{"/ads/app_open_id", "siren-test/app-open", "ad unit of the app-open ad"};
  engine::TextSetting rewarded_id{"/ads/rewarded_id", "siren-test/rewarded", "ad unit of the rewarded video"};
  engine::TextSetting request_keyword{"/ads/request_keyword", "police driving game",
                                      "keyword sent with the banner and rewarded requests"};
  engine::PriceListSetting garage_prices{"/garage/prices",
                                         {0, 1500, 2500, 4000, 6000, 8000, 10000, 12500, 15000, 20000},
                                         "coins for each garage vehicle, vehicle 0 first"};
  engine::PriceSetting truck_upgrade_price{"/garage/truck_upgrade_price", 400, "coins for one truck capacity upgrade"};

  // Every setting in the order above.
  template <class F>
  void each(F&& f) {
    f(application_id), f(store_page_prefix), f(developer_page), f(privacy_policy);
    f(right_banner_id), f(left_banner_id), f(rect_banner_id), f(interstitial_id), f(app_open_id), f(rewarded_id);
    f(request_keyword), f(garage_prices), f(truck_upgrade_price);
  }

  // Those of the current engine's configuration.
  static const GameSettings& current();
};

}  // namespace state
