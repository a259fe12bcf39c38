// The ad manager: start-up, loads and their keywords, showing, reloading, failures, web pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "ads/ads_test_world.h"

namespace {

using namespace adtest;
using ads::AdFormat;
using ads::TestNetwork;
using engine::LogLevel;

// The clock is read on both sides of the one-second delay: no initialise call at 0.95 s, exactly
// one by 2.0 s. The extra second also leaves time for the loads to answer.
TEST(AdsManagerStart, InitialisesAfterOneSecondThenCreatesLoadsAndHidesInOrder) {
  World w;
  const auto mark = engine::Log::mark();
  w.engine().load_scene("Splash");
  w.session.advance(0.95);
  EXPECT_EQ(TestNetwork::initialize_calls(), 0);
  w.session.advance(1.05);
  EXPECT_EQ(TestNetwork::initialize_calls(), 1);

  // The whole log is compared, so an extra line fails as surely as a missing one. Requests go out
  // banners first, then interstitial, app open and rewarded; the answers come back in that same
  // order, numbered 1 to 3.
  const std::vector<std::string> expected = {
      "Creating banner view",
      "Loading banner ad.",
      "Creating banner view",
      "Loading banner ad.",
      "Creating banner view",
      "Loading banner ad.",
      "Loading the interstitial ad.",
      "Loading the app open ad.",
      "Loading the rewarded ad.",
      "Interstitial ad loaded with response : test-network (response test-000001)",
      "App open ad loaded with response : test-network (response test-000002)",
      "Rewarded ad loaded with response : test-network (response test-000003)"};
  EXPECT_EQ(texts_since(mark), expected);

  // Every banner loaded, at its corner and size, and hidden until a screen shows it.
  const auto banners = TestNetwork::banners();
  // Asserted, not expected, because the loop below indexes three entries.
  ASSERT_EQ(banners.size(), 3u);
  // Rows follow the order of creation: right, left, rectangle. Other tests rely on it when they
  // read banners by index, with 2 as the rectangle.
  const struct {
    std::string id;
    ads::AdSize size;
    ads::AdPosition pos;
  } layout[] = {{w.ads().admobRightBannerId, ads::AdSize::banner(), ads::AdPosition::top_right},
                {w.ads().admobLeftBannerId, ads::AdSize::banner(), ads::AdPosition::top_left},
                {w.ads().admobRectBannerId, ads::AdSize::medium_rectangle(), ads::AdPosition::bottom_left}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(banners[i].unit_id, layout[i].id);
    EXPECT_EQ(banners[i].size, layout[i].size);
    EXPECT_EQ(banners[i].position, layout[i].pos);
    EXPECT_TRUE(banners[i].loaded);
    EXPECT_FALSE(banners[i].visible);
  }
  EXPECT_TRUE(w.ads().IsAdAvailable());
}

// Three keyword rules are told apart: banners and the rewarded video send the configured keyword,
// the interstitial sends its own unit id, and the app-open request sends none.
TEST(AdsManagerStart, EachRequestCarriesItsOwnKeywordSet) {
  World w;
  w.start();
  const auto& am = w.ads();
  const std::vector<std::string> keyword{am.adRequestKeyword};
  // The expected sets are built from this same member, so an empty keyword would match itself and
  // prove nothing.
  ASSERT_FALSE(am.adRequestKeyword.empty());
  const struct {
    AdFormat format;
    std::string unit;
    std::vector<std::string> keywords;
  } expected[] = {{AdFormat::banner, am.admobRightBannerId, keyword},
                  {AdFormat::banner, am.admobLeftBannerId, keyword},
                  {AdFormat::banner, am.admobRectBannerId, keyword},
                  {AdFormat::interstitial, am.admobInterstitialId, {am.admobInterstitialId}},
                  {AdFormat::app_open, am.admobOpenAdId, {}},
                  {AdFormat::rewarded, am.admobRewardedAdId, keyword}};
  const auto& got = TestNetwork::requests();
  // Equal sizes keep expected[i] in bounds in the loop.
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].format, expected[i].format);
    EXPECT_EQ(got[i].unit_id, expected[i].unit);
    EXPECT_EQ(got[i].keywords, expected[i].keywords);
  }
}

// The second scene builds the managers again. The first instance must stay the only one, and the
// counts must stay at those of a single start: one initialise call and six requests.
TEST(AdsManagerStart, LaterCopyRemovesItselfAndNeverStartsTheSdkAgain) {
  World w;
  w.start();
  AdsManager* first = AdsManager::Instance.get();
  // Five seconds is well past the one-second start delay, so a second copy still alive would have
  // initialised by now.
  w.enter("SplashAgain", 5.0);
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_EQ(w.engine().components<AdsManager>().size(), 1u);
  EXPECT_EQ(TestNetwork::initialize_calls(), 1);
  EXPECT_EQ(TestNetwork::requests().size(), 6u);
}

// A show call made before the banners exist is dropped, not remembered: after the SDK has started
// and loaded, the three are still hidden.
TEST(AdsManagerStart, ShowingBannersBeforeTheSdkIsReadyFindsNone) {
  World w;
  w.engine().load_scene("Splash");
  w.session.frame();
  w.ads().ShowTopLeftBanner();
  w.ads().ShowTopRightBanner();
  w.ads().ShowRectBanner();
  w.session.advance(2.0);
  for (const auto& b : TestNetwork::banners()) EXPECT_FALSE(b.visible) << b.unit_id;
  // The left banner is deliberately not asked for again, so it shows whether the early request had
  // a late effect. The right one covers show followed by hide.
  w.ads().ShowRectBanner();
  w.ads().ShowTopRightBanner();
  w.ads().HideTopRightBanner();
  const auto banners = TestNetwork::banners();
  EXPECT_FALSE(banners[0].visible);  // top right: shown, then hidden
  EXPECT_FALSE(banners[1].visible);  // top left: never shown after loading
  EXPECT_TRUE(banners[2].visible);   // rectangle
}

// The manager is destroyed just after the one-second delay, with the start-up unfinished. Two more
// seconds let the outstanding answers arrive with no manager to receive them; the run must get
// through that and leave Instance empty.
TEST(AdsManagerStart, ManagerGoneWhileLoadsAreUnderWayIsNoFault) {
  World w;
  w.engine().load_scene("Splash");
  w.session.advance(1.05);  // initialising
  w.engine().find("AdsManager")->destroy();
  w.session.advance(2.0);
  EXPECT_FALSE(AdsManager::Instance);
}

// One frame after the splash nothing has loaded, so each call must log its error and no "Showing"
// line.
TEST(AdsManagerInterstitial, NotReadyIsOneErrorLine) {
  World w;
  w.engine().load_scene("Splash");
  w.session.frame();
  const auto mark = engine::Log::mark();
  w.ads().showInterstitialAd();
  w.ads().ShowOpenAd();
  EXPECT_EQ(texts_since(mark, LogLevel::error),
            (std::vector<std::string>{"Interstitial ad is not ready yet.", "App open ad is not ready yet."}));
  EXPECT_EQ(texts_since(mark, LogLevel::info), std::vector<std::string>{});
}

// Follows one interstitial through its life: shown, refused while on screen, closed and replaced,
// then shown again from the new load.
TEST(AdsManagerInterstitial, ShownAdRunsItsEventsAndReloadsOnClose) {
  World w;
  w.start();
  auto mark = engine::Log::mark();
  w.ads().showInterstitialAd();
  // One frame is enough for the opened, impression and paid events to be delivered.
  w.session.frame();
  EXPECT_EQ(texts_since(mark),
            (std::vector<std::string>{"Showing interstitial ad.", "Interstitial ad full screen content opened.",
                                      "Interstitial ad recorded an impression.", "Interstitial ad paid 1000 USD."}));
  // While it is on screen it cannot be shown again.
  mark = engine::Log::mark();
  w.ads().showInterstitialAd();
  EXPECT_EQ(texts_since(mark, LogLevel::error), std::vector<std::string>{"Interstitial ad is not ready yet."});

  mark = engine::Log::mark();
  w.watch();
  // The reload is asked for before the closed line is logged, so this order is part of what is
  // checked.
  EXPECT_EQ(texts_since(mark),
            (std::vector<std::string>{"Loading the interstitial ad.", "Interstitial ad full screen content closed."}));
  // The first load and the one made on closing.
  EXPECT_EQ(World::requests_of(AdFormat::interstitial), 2u);
  // Gives the new load time to answer; without it the next show could still find no ad ready.
  w.session.advance(1.0);
  mark = engine::Log::mark();
  w.ads().showInterstitialAd();
  EXPECT_TRUE(engine::Log::contains_since(mark, "Showing interstitial ad."));
}

// One pairing of full-screen ads: on_screen is shown first and second is tried behind it. The
// error_prefix is joined with the network's reason to make the full line, and reloads tells
// whether the failed format asks for a new ad.
struct OpenFailureCase {
  const char* name;
  void (AdsManager::*on_screen)();
  void (AdsManager::*second)();
  AdFormat second_format;
  const char* error_prefix;
  bool reloads;
};

TEST(AdsManagerFullScreen, FailureToOpenReloadsInterstitialAndRewardedButNeverTheAppOpenAd) {
  // In each row the two formats differ, so the requests counted for second_format cannot come from
  // the ad on screen when that one closes and reloads.
  const OpenFailureCase cases[] = {
      {"interstitial behind app open", &AdsManager::ShowOpenAd, &AdsManager::showInterstitialAd, AdFormat::interstitial,
       "Interstitial ad failed to open full screen content with error : ", true},
      {"rewarded behind interstitial", &AdsManager::showInterstitialAd, &AdsManager::ShowRewardedAd, AdFormat::rewarded,
       "Rewarded ad failed to open full screen content with error : ", true},
      {"app open behind interstitial", &AdsManager::showInterstitialAd, &AdsManager::ShowOpenAd, AdFormat::app_open,
       "App open ad failed to open full screen content with error : ", false},
  };
  const std::string why = "code 12: Another full-screen ad is already showing.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.start();
    (w.ads().*c.on_screen)();
    // Set after the first ad is up and before the second is tried, so a change to it can be laid
    // to the failed show.
    w.ads().PCRewardedNo = 1;
    // Taken after the first ad was shown, which keeps that ad's own show line out of the
    // comparison.
    const auto mark = engine::Log::mark();
    (w.ads().*c.second)();
    w.session.frame();
    EXPECT_EQ(texts_since(mark, LogLevel::error), std::vector<std::string>{c.error_prefix + why});
    const auto all = texts_since(mark);
    // Finds the first full-screen load line. The banners' line reads "Loading banner ad." and does
    // not match this prefix.
    const auto reload = std::find_if(all.begin(), all.end(),
                                     [](const std::string& t) { return t.rfind("Loading the ", 0) == 0; });
    const auto error = std::find(all.begin(), all.end(), c.error_prefix + why);
    EXPECT_EQ(reload != all.end(), c.reloads);
    if (c.reloads) {
      EXPECT_LT(reload, error);  // the new load is asked for before the error line
    }
    EXPECT_EQ(w.ads().PCRewardedNo, 1);  // a video that did not open pays and resets nothing
    // Long enough for the first ad to close and for a late retry to appear: a reloading format
    // stands at 2 requests, the app-open ad still at its first.
    w.session.advance(20.0);
    EXPECT_EQ(World::requests_of(c.second_format), c.reloads ? 2u : 1u);
  }
}

// The app-open ad is used once per start: after closing it logs no load line, a second show is
// refused, and thirty seconds later there is still one request.
TEST(AdsManagerAppOpen, LoadedOnceShownOnceClosedWithoutReload) {
  World w;
  w.start();
  auto mark = engine::Log::mark();
  w.ads().ShowOpenAd();
  w.watch();
  EXPECT_EQ(texts_since(mark),
            (std::vector<std::string>{"Showing app open ad.", "App open ad full screen content opened.",
                                      "App open ad recorded an impression.", "App open ad paid 1000 USD.",
                                      "App open ad full screen content closed."}));
  // Availability here means that the slot is filled, not that the ad can be shown: the very next
  // show call fails.
  EXPECT_TRUE(w.ads().IsAdAvailable());  // the slot keeps its shown ad
  mark = engine::Log::mark();
  w.ads().ShowOpenAd();
  EXPECT_EQ(texts_since(mark, LogLevel::error), std::vector<std::string>{"App open ad is not ready yet."});
  w.session.advance(30.0);
  EXPECT_EQ(World::requests_of(AdFormat::app_open), 1u);
}

TEST(AdsManagerLoadFailure, EmptySlotsWithTheirErrorLinesAndNoRetry) {
  World w;
  // Set before start, so the first loads already meet a network with nothing to give.
  TestNetwork::settings().fill_rate = 0.0;
  const auto mark = engine::Log::mark();
  w.start();
  EXPECT_EQ(texts_since(mark, LogLevel::error),
            (std::vector<std::string>{"interstitial ad failed to load an ad with error : code 3: No fill.",
                                      "app open ad failed to load an ad with error : code 3: No fill.",
                                      "Rewarded ad failed to load an ad with error : code 3: No fill."}));
  EXPECT_FALSE(w.ads().IsAdAvailable());
  for (const auto& b : TestNetwork::banners()) EXPECT_FALSE(b.loaded);

  const auto after = engine::Log::mark();
  // The selector must outlast a show that found no video, so 2 is still there afterwards.
  w.ads().PCRewardedNo = 2;
  w.ads().ShowRewardedAd();
  EXPECT_EQ(texts_since(after), std::vector<std::string>{});  // no video: nothing at all
  EXPECT_EQ(w.ads().PCRewardedNo, 2);
  // A missing interstitial is reported, where the missing video above was silent.
  w.ads().showInterstitialAd();
  EXPECT_EQ(texts_since(after, LogLevel::error), std::vector<std::string>{"Interstitial ad is not ready yet."});
  w.session.advance(30.0);
  // Three banner and three full-screen requests from the start; thirty seconds later no retry has
  // been added.
  EXPECT_EQ(TestNetwork::requests().size(), 6u);
}

TEST(AdsManagerWeb, PagesOpenTheConfiguredAddresses) {
  World w;
  // A tenth of a second is less than the SDK's one-second delay, so the pages must open without
  // waiting for the ads.
  w.start(0.1);
  w.ads().RateUs();
  w.ads().MoreGame();
  w.ads().PrivacyPolicy();
  ASSERT_EQ(w.opened_urls.size(), 3u);
  // The store page is the prefix and the identifier joined, with nothing between them.
  EXPECT_EQ(w.opened_urls[0], w.ads().storePagePrefix + w.ads().applicationId);
  EXPECT_NE(w.opened_urls[0].find("/store/apps/details?id="), std::string::npos);
  // With an empty identifier the comparison above would still pass on the bare prefix.
  EXPECT_FALSE(w.ads().applicationId.empty());
  EXPECT_NE(w.opened_urls[1].find("/store/apps/dev?id="), std::string::npos);
  EXPECT_EQ(w.opened_urls[2], w.ads().privacyPolicyUrl);
  EXPECT_FALSE(w.opened_urls[2].empty());
}

struct ConfigCase {
  const char* name;
  const char* contents;  // nullptr: no file at all
};

// Covers no file, text cut off in mid-array, and valid JSON whose root is an array. In each case
// the built-in settings must carry a normal start, with ads requested and available.
TEST(AdsManagerConfig, MissingOrMalformedFileIsOneErrorLineAndWorkingDefaults) {
  const ConfigCase cases[] = {{"missing", nullptr}, {"malformed", "{ \"ads\": [1, 2"}, {"not an object", "[1, 2, 3]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = std::filesystem::temp_directory_path() / ("siren-ads-config-" + std::string(c.name) + ".json");
    // Clears a file left by an earlier run, which would otherwise turn the missing case into
    // another one.
    std::filesystem::remove(file);
    if (c.contents) std::ofstream(file) << c.contents;
    // Taken before the World is built, so that an error logged during its construction is counted
    // too.
    const auto mark = engine::Log::mark();
    World w(file);
    w.start();
    EXPECT_EQ(texts_since(mark, LogLevel::error).size(), 1u);
    // The default declared in GameSettings, which shows that the fallback value reached the
    // manager.
    EXPECT_EQ(w.ads().admobInterstitialId, "siren-test/interstitial");
    EXPECT_FALSE(w.ads().adRequestKeyword.empty());
    EXPECT_EQ(World::requests_of(AdFormat::interstitial), 1u);
    EXPECT_TRUE(w.ads().IsAdAvailable());
    std::filesystem::remove(file);
  }
}

}  // namespace
