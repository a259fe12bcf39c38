// Rewarded videos: the dispatch by active scene and selector, paid exactly once, and the menu's
// rewarded-cash pop-up with PCAddCash and its banners.
#include <gtest/gtest.h>

#include <limits>

#include "ads/ads_test_world.h"

namespace {

using namespace adtest;
using ads::AdFormat;
using ads::TestNetwork;

// Enters `scene` ready for a video: in "PCLevelEnd" a won career level 3 worth 350 coins,
// past its loading overlay and the interstitial it shows.
void enter_for_reward(World& w, const std::string& scene) {
  // The splash comes first because it builds the ad manager and gives the first video time to
  // load.
  w.start();
  if (scene == "PCLevelEnd") {
    // The level end works from these values, so they are set before its scene loads.
    GameManagerStatics::ISPCLevelCompleted = true;
    GameManagerStatics::PCLevelScore = 350;
    engine::prefs().set_int(keys::SelectMode, 1);
    engine::prefs().set_int(keys::SelectLevel, 3);
    engine::prefs().set_int(keys::TotalCash, 200);
    w.enter("PCLevelEnd", 8.0);
    // 200 + 350: the win itself is already paid before any video. A failed assertion leaves only
    // this helper, and the calling test goes on.
    ASSERT_EQ(World::total_cash(), 550);
  } else {
    engine::prefs().set_int(keys::TotalCash, 120);
    w.enter(scene.c_str());
  }
  w.session.advance(1.0);  // the interstitial's reload answers too
}

// The selector is the value put in PCRewardedNo, and paid is the coins that one watched video must
// add in that scene.
struct DispatchCase {
  const char* scene;
  int selector;
  int paid;
};

// The same selector pays by scene: 1 gives 500 in the menu, the level's score of 350 at the level
// end and nothing in play. Rows that pay 0 still earn the reward event, reset the selector and
// load again.
TEST(RewardDispatch, PaysByActiveSceneAndSelectorOnceThenResetsTheSelector) {
  const DispatchCase cases[] = {
      {"PCMainMenu", 1, 500}, {"PCMainMenu", 2, 0},   {"PCMainMenu", 0, 0}, {"PCGamePlay", 1, 0},
      {"PCGamePlay", 2, 0},   {"PCLevelEnd", 1, 350}, {"PCLevelEnd", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " selector " + std::to_string(c.selector));
    World w;
    enter_for_reward(w, c.scene);
    const int before = World::total_cash();
    // Counted here because earlier loads are already in the total; only the two made by this video
    // matter.
    const auto rewarded_requests = World::requests_of(AdFormat::rewarded);
    const auto mark = engine::Log::mark();
    w.ads().PCRewardedNo = c.selector;
    w.ads().ShowRewardedAd();
    w.watch();
    EXPECT_EQ(World::total_cash(), before + c.paid);
    EXPECT_EQ(w.ads().PCRewardedNo, 0);
    EXPECT_TRUE(engine::Log::contains_since(mark, "Rewarded ad rewarded the user. Type: coins, amount: 1."));
    EXPECT_TRUE(engine::Log::contains_since(mark, "Rewarded ad full screen content closed."));
    // One new load at the reward and one at the close.
    EXPECT_EQ(World::requests_of(AdFormat::rewarded), rewarded_requests + 2);
    // Time for a late event to arrive, which must not pay a second time.
    w.session.advance(10.0);
    EXPECT_EQ(World::total_cash(), before + c.paid);
  }
}

// The balance goes from 550 to 900. The coin label shows the doubled pay, 350 + 350 = 700, and the
// button is switched off so the same win cannot be doubled again.
TEST(RewardDispatch, DoubleCoinsAtTheLevelEndShowOnItsLabels) {
  World w;
  enter_for_reward(w, "PCLevelEnd");
  level_end::Instance->ShowRewardedAdForCoins();
  w.watch();
  EXPECT_EQ(World::total_cash(), 900);
  EXPECT_EQ(w.engine().find("t_coin")->get<engine::ui::Text>()->text, "700");
  EXPECT_EQ(w.engine().find("t_totalCoins")->get<engine::ui::Text>()->text, "900");
  EXPECT_FALSE(w.engine().find("PCRewardedVideoButton")->get<engine::ui::Button>()->interactable);
}

// Skipping pays in progress, not coins: the balance stays at 550 while the selected level goes
// from 3 to 4 and play is loaded.
TEST(RewardDispatch, SkipLevelRewardUnlocksAndLoadsTheNextLevel) {
  World w;
  enter_for_reward(w, "PCLevelEnd");
  level_end::Instance->ShowRewardedAdForSkipLevel();
  w.watch();
  EXPECT_EQ(w.ads().PCRewardedNo, 0);
  EXPECT_EQ(World::total_cash(), 550);
  EXPECT_FALSE(w.engine().find("PCSkipLevelButton")->get<engine::ui::Button>()->interactable);
  // The next scene is not loaded at once, so the wait comes before the checks on it.
  w.session.advance(5.0);
  EXPECT_EQ(w.engine().active_scene(), "PCGamePlay");
  EXPECT_EQ(engine::prefs().get_int(keys::SelectLevel), 4);
}

// One frame after the splash no video has loaded. The call must be silent and leave the selector
// as the caller set it.
TEST(RewardDispatch, NoVideoReadyShowsNothingAndKeepsTheSelector) {
  World w;
  w.engine().load_scene("Splash");
  w.session.frame();
  const auto mark = engine::Log::mark();
  w.ads().PCRewardedNo = 1;
  w.ads().ShowRewardedAd();
  w.session.frame();
  EXPECT_FALSE(TestNetwork::showing());
  EXPECT_EQ(texts_since(mark), std::vector<std::string>{});
  EXPECT_EQ(w.ads().PCRewardedNo, 1);
}

TEST(RewardDispatch, VideoClosedBeforeItsEndPaysNothingAndReloads) {
  World w;
  enter_for_reward(w, "PCMainMenu");
  TestNetwork::settings().auto_close = false;  // as in the window: the player closes it
  PCRewardedAd::Instance->PCShowRewardedVideoAd();
  // One second in, the video is up but not finished, so closing it now earns nothing.
  w.session.advance(1.0);
  ASSERT_TRUE(TestNetwork::showing());
  EXPECT_TRUE(TestNetwork::close());
  w.session.advance(10.0);
  EXPECT_EQ(World::total_cash(), 120);
  // Only a reward resets the selector, so it still holds the 1 set by the menu's request.
  EXPECT_EQ(w.ads().PCRewardedNo, 1);
  // The first load and the one made on the early close; the second viewing below depends on it.
  EXPECT_EQ(World::requests_of(AdFormat::rewarded), 2u);

  // Watched to its end it earns while still on screen, and closes only when the player says.
  PCRewardedAd::Instance->PCShowRewardedVideoAd();
  w.watch();
  // 120 + 500, paid at the end of the video. The same total after the close shows that closing
  // adds nothing.
  EXPECT_EQ(World::total_cash(), 620);
  ASSERT_TRUE(TestNetwork::showing());
  EXPECT_TRUE(TestNetwork::showing()->finished);
  EXPECT_TRUE(TestNetwork::close());
  w.session.advance(1.0);
  EXPECT_FALSE(TestNetwork::showing());
  EXPECT_EQ(World::total_cash(), 620);
}

// A single reward must reach four places: the saved balance, both labels, the pop-up, which
// closes, and the rectangle banner, which is hidden with it.
TEST(RewardedCash, MenuRewardClosesThePopUpAndShowsTheNewBalanceEverywhere) {
  World w;
  enter_for_reward(w, "PCMainMenu");
  auto& e = w.engine();
  EXPECT_EQ(e.find("PCTotalCash[0]")->get<engine::ui::Text>()->text, "120");
  PCRewardedAd::Instance->PCShowRewardedVideoPopUp();
  EXPECT_TRUE(e.find("PCRewardedVideoPup")->active());
  // Index 2 is the rectangle, the third banner created.
  EXPECT_TRUE(TestNetwork::banners()[2].visible);
  PCRewardedAd::Instance->PCShowRewardedVideoAd();
  EXPECT_EQ(w.ads().PCRewardedNo, 1);
  w.watch();
  EXPECT_EQ(World::total_cash(), 620);
  EXPECT_FALSE(e.find("PCRewardedVideoPup")->active());
  EXPECT_FALSE(TestNetwork::banners()[2].visible);
  for (const char* label : {"PCTotalCash[0]", "PCTotalCash[1]"})
    EXPECT_EQ(e.find(label)->get<engine::ui::Text>()->text, "620");
}

TEST(RewardedCash, PopUpWithoutAnAdManagerStillOpensAndCloses) {
  World w;
  // The splash is skipped on purpose, since it is the scene that builds the ad manager.
  w.enter("PCMainMenu");
  ASSERT_FALSE(AdsManager::Instance);
  PCRewardedAd::Instance->PCShowRewardedVideoPopUp();
  EXPECT_TRUE(w.engine().find("PCRewardedVideoPup")->active());
  PCRewardedAd::Instance->PCShowRewardedVideoAd();  // nothing to ask
  PCRewardedAd::Instance->PCHideRewardedVideoPopUp();
  EXPECT_FALSE(w.engine().find("PCRewardedVideoPup")->active());
}

// The labels field is how many balance labels the menu keeps, and clamped marks the case whose sum
// passes the top of an int.
struct AddCashCase {
  const char* name;
  int start;
  int add;
  int labels;
  int expected;
  bool clamped;
};

// There is no floor at zero: 10 - 30 gives -20. At the other end max - 5 + 100 is held at max,
// with one error line beside the usual three.
TEST(RewardedCash, AddCashLogsItsThreeLinesAndRefreshesTheLabels) {
  constexpr int max = std::numeric_limits<int>::max();
  const AddCashCase cases[] = {
      {"daily prize", 120, 300, 2, 420, false},     {"nothing", 75, 0, 2, 75, false},
      {"no labels", 10, 5, 0, 15, false},           {"negative", 10, -30, 2, -20, false},
      {"past the top", max - 5, 100, 2, max, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    engine::prefs().set_int(keys::TotalCash, c.start);
    w.enter("PCMainMenu");
    auto& pc = *PCRewardedAd::Instance;
    // Shrinks the list built by the menu, so 0 covers a menu with no labels to refresh; the third
    // log line must report this count.
    pc.PCTotalCash.resize(std::size_t(c.labels));
    const auto mark = engine::Log::mark();
    pc.PCAddCash(c.add);
    EXPECT_EQ(World::total_cash(), c.expected);
    EXPECT_EQ(texts_since(mark, engine::LogLevel::info),
              (std::vector<std::string>{"Vrendel 01", "Vrendel 02 " + std::to_string(c.expected),
                                        "Vrendel 03 Leng " + std::to_string(c.labels)}));
    EXPECT_EQ(texts_since(mark, engine::LogLevel::error).size(), c.clamped ? 1u : 0u);
    for (auto& label : pc.PCTotalCash) EXPECT_EQ(label->text, std::to_string(c.expected));
  }
}

// Each half has its own block so that the first World is gone, its statics reset, before the
// second is built.
TEST(MenuAdTriggers, StartShowsTheThreeBannersOnceTheSdkIsReady) {
  {
    World w;
    w.start();
    w.enter("PCMainMenu");
    const auto banners = TestNetwork::banners();
    ASSERT_EQ(banners.size(), 3u);
    for (const auto& b : banners) EXPECT_TRUE(b.visible && b.loaded) << b.unit_id;
    auto& menu = *w.engine().find("PCMainMenuController")->get<MainMenu>();
    auto mark = engine::Log::mark();
    menu.ShowOpenAd();
    menu.ShowInter();  // behind the app-open ad: it fails to open and reloads
    w.session.frame();
    EXPECT_TRUE(engine::Log::contains_since(mark, "Showing app open ad."));
    EXPECT_TRUE(engine::Log::contains_since(mark, "Showing interstitial ad."));
    EXPECT_EQ(TestNetwork::showing()->format, AdFormat::app_open);
  }
  {
    World w;  // the menu before the SDK has started: no banner to show yet
    w.engine().load_scene("Splash");
    w.session.frame();
    // Three seconds cover the SDK's start, so a show request kept from the menu's opening would
    // have taken effect by now.
    w.enter("PCMainMenu", 3.0);
    for (const auto& b : TestNetwork::banners()) EXPECT_FALSE(b.visible) << b.unit_id;
  }
}

}  // namespace
