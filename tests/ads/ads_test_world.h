#pragma once
// A small game for the ads suites: the splash with the two managers, a menu with the rewarded-
// video pop-up and its balance labels, an empty play scene and a level end.
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/MainMenu.h"
#include "ads/PCRewardedAd.h"
#include "app/Session.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "results/level_end.h"
#include "scenes/CrossSceneManagers.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace adtest {

namespace ads = engine::ads;

inline siren::SessionOptions bare(std::optional<std::filesystem::path> config = std::nullopt) {
  siren::SessionOptions o;
  o.register_game = false;
  o.config = config;
  return o;
}

inline void build_menu(engine::Engine& e) {
  auto& ctl = e.create("PCMainMenuController");
  auto& reward = ctl.add<PCRewardedAd>();
  ctl.add<MainMenu>();
  auto& pop = e.create("PCRewardedVideoPup");
  pop.set_active(false);
  reward.PCRewardedVideoPup = pop;
  for (int i = 0; i < 2; ++i)
    reward.PCTotalCash.push_back(e.create("PCTotalCash[" + std::to_string(i) + "]").add<engine::ui::Text>());
}

inline void build_level_end(engine::Engine& e) {
  auto& o = e.create("level_end");
  auto& le = o.add<level_end>();
  le.PCLevelComplete = e.create("PCLevelComplete");
  le.PCLevelFail = e.create("PCLevelFail");
  le.PCLoading = e.create("PCLoading");
  le.PCRewardedVideoButton = e.create("PCRewardedVideoButton").add<engine::ui::Button>();
  le.PCSkipLevelButton = e.create("PCSkipLevelButton").add<engine::ui::Button>();
  le.t_coin = e.create("t_coin").add<engine::ui::Text>();
  le.t_totalCoins = e.create("t_totalCoins").add<engine::ui::Text>();
}

struct World {
  siren::Session session;
  std::vector<std::string> opened_urls;

  explicit World(std::optional<std::filesystem::path> config = std::nullopt) : session(bare(config)) {
    state::reset_statics();
    auto& e = session.engine();
    e.register_scene("Splash", [](engine::Engine& en) { scenes::build_cross_scene_managers(en); });
    e.register_scene("PCMainMenu", build_menu);
    e.register_scene("PCGamePlay", [](engine::Engine&) {});
    e.register_scene("PCLevelEnd", build_level_end);
    e.register_scene("SplashAgain", [](engine::Engine& en) { scenes::build_cross_scene_managers(en); });
    e.set_url_opener([this](const std::string& url) { opened_urls.push_back(url); });
  }
  ~World() { state::reset_statics(); }

  engine::Engine& engine() { return session.engine(); }
  AdsManager& ads() { return *AdsManager::Instance; }

  // The splash, then long enough for the SDK to start and every first load to answer.
  void start(double settle = 2.0) {
    engine().load_scene("Splash");
    session.advance(settle);
  }
  void enter(const char* scene, double settle = 0.1) {
    engine().load_scene(scene);
    session.advance(settle);
  }
  // Past the end of a full-screen ad and its close.
  void watch() { session.advance(ads::TestNetwork::settings().ad_length + 0.2); }

  static int total_cash() { return engine::prefs().get_int(keys::TotalCash); }

  static std::size_t requests_of(ads::AdFormat f) {
    std::size_t n = 0;
    for (const auto& r : ads::TestNetwork::requests()) n += r.format == f;
    return n;
  }
};

// The texts logged since `mark`, at the given level.
inline std::vector<std::string> texts_since(std::size_t mark, std::optional<engine::LogLevel> level = std::nullopt) {
  std::vector<std::string> out;
  for (const auto& l : engine::Log::since(mark))
    if (!level || l.level == *level) out.push_back(l.text);
  return out;
}

}  // namespace adtest
