/*
 * Runs the game's ads through one surviving manager. A delayed call starts the SDK, and its
 * completion callback builds three hidden banners and requests the three full-screen ads. Each
 * full-screen load replaces its field asynchronously: the old ad is dropped at once, and the new
 * one is stored and given its event handlers when the load callback arrives. Those handlers keep
 * full_screen_shown_ current and, for interstitial and rewarded ads, start the next load. An
 * earned reward is paid according to PCRewardedNo and the active scene, so the caller must set
 * that number before the video is shown.
 */
#include "ads/AdsManager.h"

#include <fmt/format.h>

#include "ads/PCRewardedAd.h"
#include "ads/RewardedVideoPayee.h"
#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace ads = engine::ads;

namespace {

// Builds a request with exactly one keyword. The interstitial passes its unit identifier here,
// while banners and the rewarded ad pass adRequestKeyword.
ads::AdRequest request_with(const std::string& keyword) {
  ads::AdRequest r;
  r.keywords.push_back(keyword);
  return r;
}

// Gives an empty string when there is no error object, because the load callbacks also count a
// null ad without an error as a failure and still log it.
std::string error_text(const std::optional<ads::AdError>& e) { return e ? e->text() : std::string(); }

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

void AdsManager::on_create() {
  // The first copy wins. One created later, for instance by reloading a scene that holds a
  // manager, destroys its own object and leaves Instance and the loaded ads alone.
  if (Instance) {
    object().destroy();
    return;
  }
  Instance = this;
  object().keep_across_loads();
}

void AdsManager::on_start() {
  // A duplicate that on_create has marked for destruction must not start the SDK a second time, so
  // only the copy in Instance goes on.
  if (Instance.get() != this) return;
  invoke("InitializeData", 1.f);
}

void AdsManager::publish(engine::Operations& ops) {
  // The strings are the names other code uses to reach these methods, so they must stay as spelt,
  // including the lower-case s of showInterstitialAd. Renaming a method does not require renaming
  // its operation.
  ops.add("ShowTopRightBanner", [this] { ShowTopRightBanner(); });
  ops.add("HideTopRightBanner", [this] { HideTopRightBanner(); });
  ops.add("ShowTopLeftBanner", [this] { ShowTopLeftBanner(); });
  ops.add("HideTopLeftBanner", [this] { HideTopLeftBanner(); });
  ops.add("ShowRectBanner", [this] { ShowRectBanner(); });
  ops.add("HideRectBanner", [this] { HideRectBanner(); });
  ops.add("showInterstitialAd", [this] { showInterstitialAd(); });
  ops.add("ShowOpenAd", [this] { ShowOpenAd(); });
  ops.add("ShowRewardedAd", [this] { ShowRewardedAd(); });
  ops.add("RateUs", [this] { RateUs(); });
  ops.add("MoreGame", [this] { MoreGame(); });
  ops.add("PrivacyPolicy", [this] { PrivacyPolicy(); });
  ops.add("InitializeData", [this] { InitializeData(); });
  ops.add("InitializeFirebase", [this] { InitializeFirebase(); });
}

// --- banners ---------------------------------------------------------------------------------

void AdsManager::ShowTopRightBanner() {
  // The view is null until OnInitializationComplete has run. A show request before then does
  // nothing and is not remembered: the banner created later starts hidden.
  if (admobBannerView) admobBannerView->show();
}
void AdsManager::HideTopRightBanner() {
  if (admobBannerView) admobBannerView->hide();
}
void AdsManager::ShowTopLeftBanner() {
  if (admobGamePlayBanner) admobGamePlayBanner->show();
}
void AdsManager::HideTopLeftBanner() {
  if (admobGamePlayBanner) admobGamePlayBanner->hide();
}
void AdsManager::ShowRectBanner() {
  if (admobRectBanner) admobRectBanner->show();
}
void AdsManager::HideRectBanner() {
  if (admobRectBanner) admobRectBanner->hide();
}

// --- full-screen ads -------------------------------------------------------------------------

void AdsManager::showInterstitialAd() {
  // Holding an ad is not enough, as the SDK must also report that it can be shown. While a reload
  // is under way the field is empty, so this takes the error branch.
  if (AdmobInterstitialAd && AdmobInterstitialAd->can_show()) {
    engine::log("Showing interstitial ad.");
    AdmobInterstitialAd->show();
  } else {
    engine::log_error("Interstitial ad is not ready yet.");
  }
}

void AdsManager::ShowOpenAd() {
  if (OpenAd && OpenAd->can_show()) {
    engine::log("Showing app open ad.");
    OpenAd->show();
  } else {
    engine::log_error("App open ad is not ready yet.");
  }
}

void AdsManager::ShowRewardedAd() {
  // Unlike the other two full-screen ads, an unready rewarded ad is passed over without a log
  // line.
  if (!rewardedAd || !rewardedAd->can_show()) return;
  // The reward arrives later through this callback, so it holds a Ref and tests it, rather than a
  // bare this that could outlive the manager.
  rewardedAd->show([self = engine::Ref<AdsManager>(this)](const ads::Reward& reward) {
    if (self) self->OnUserEarnedReward(reward);
  });
}

void AdsManager::SetEvent(const std::string& EventName) {}

// --- web pages -------------------------------------------------------------------------------

void AdsManager::RateUs() { engine().open_url(storePagePrefix + applicationId); }
void AdsManager::MoreGame() { engine().open_url(developerPageUrl); }
void AdsManager::PrivacyPolicy() { engine().open_url(privacyPolicyUrl); }

// --- the SDK life cycle ----------------------------------------------------------------------

void AdsManager::InitializeData() {
  // Nothing may be loaded before the SDK reports that it is ready, so all banner and ad creation
  // hangs on this callback.
  ads::MobileAds::initialize([self = engine::Ref<AdsManager>(this)](const ads::InitStatus&) {
    if (self) self->OnInitializationComplete();
  });
  invoke("InitializeFirebase", 2.f);
}

void AdsManager::InitializeFirebase() {}

void AdsManager::OnInitializationComplete() {
  // Banners come first, then the full-screen loads. Each step destroys what its field already
  // holds, so running the whole sequence again replaces the ads instead of piling them up.
  CreateBannerViewTopRight();
  CreateBannerViewTopLeft();
  CreateBannerViewRect();
  LoadInterstitialAd();
  OpenAdLoad();
  Load_AdmobeRewarded_Ads();
}

void AdsManager::CreateBannerViewTopRight() { create_banner(Banner::top_right); }
void AdsManager::LoadAd() { load_banner(Banner::top_right); }
void AdsManager::CreateBannerViewTopLeft() { create_banner(Banner::top_left); }
void AdsManager::LoadBannerAdTopLeft() { load_banner(Banner::top_left); }
void AdsManager::CreateBannerViewRect() { create_banner(Banner::rect); }
void AdsManager::LoadBannerAdRect() { load_banner(Banner::rect); }

// The view and id are references to the manager's own fields. Assigning b.view therefore changes
// the manager, even through a const BannerSlot, and a slot must not outlive it.
struct AdsManager::BannerSlot {
  std::shared_ptr<ads::BannerView>& view;
  const std::string& id;
  ads::AdSize size;
  ads::AdPosition position;
};

// Maps a banner to its field, identifier, size and corner. The switch has no default, so compilers
// can warn about an enumerator left out; top_right breaks to the final return, which gives every
// path a value.
AdsManager::BannerSlot AdsManager::banner(Banner which) {
  switch (which) {
    case Banner::top_left:
      return {admobGamePlayBanner, admobLeftBannerId, ads::AdSize::banner(), ads::AdPosition::top_left};
    case Banner::rect:
      return {admobRectBanner, admobRectBannerId, ads::AdSize::medium_rectangle(), ads::AdPosition::bottom_left};
    case Banner::top_right: break;
  }
  return {admobBannerView, admobRightBannerId, ads::AdSize::banner(), ads::AdPosition::top_right};
}

void AdsManager::create_banner(Banner which) {
  const BannerSlot b = banner(which);
  engine::log("Creating banner view");
  // The old view is destroyed explicitly before the reference is released, so that two banners
  // never occupy the same corner.
  if (b.view) {
    engine::log("Destroying banner ad.");
    b.view->destroy();
    b.view.reset();
  }
  b.view = ads::BannerView::create(b.id, b.size, b.position);
  load_banner(which);
}

void AdsManager::load_banner(Banner which) {
  const BannerSlot b = banner(which);
  // With no view yet, create_banner stores one and calls back into this method, which then finds
  // it and does not recurse again. The slot's reference sees the new view, so b.view can be used
  // below.
  if (!b.view) create_banner(which);
  auto request = request_with(adRequestKeyword);
  engine::log("Loading banner ad.");
  b.view->load(request);
  // Loading leaves the banner hidden; it appears only when one of the Show methods asks for it.
  b.view->hide();
}

void AdsManager::LoadInterstitialAd() {
  if (AdmobInterstitialAd) {
    AdmobInterstitialAd->destroy();
    AdmobInterstitialAd.reset();
  }
  engine::log("Loading the interstitial ad.");
  // This request carries the interstitial's own unit identifier as its keyword.
  auto request = request_with(admobInterstitialId);
  ads::InterstitialAd::load(admobInterstitialId, request,
                            [self = engine::Ref<AdsManager>(this)](std::shared_ptr<ads::InterstitialAd> ad,
                                                                   std::optional<ads::AdError> error) {
                              // A failed load leaves the field empty, so showInterstitialAd
                              // reports the ad as not ready.
                              if (!ad || error) {
                                engine::log_error("interstitial ad failed to load an ad with error : " +
                                                  error_text(error));
                                return;
                              }
                              engine::log("Interstitial ad loaded with response : " + ad->response_info().text());
                              // The manager may have been destroyed while the request was in
                              // flight; the ad is then not stored.
                              if (!self) return;
                              self->AdmobInterstitialAd = ad;
                              // Handlers belong to the ad object, not the manager, so every newly
                              // loaded ad needs its own registration.
                              self->RegisterEventHandlers(*ad);
                            });
}

void AdsManager::OpenAdLoad() {
  // Dropping the held ad first makes IsAdAvailable return false until the new load succeeds.
  if (OpenAd) {
    OpenAd->destroy();
    OpenAd.reset();
  }
  engine::log("Loading the app open ad.");
  ads::AdRequest request;  // no keyword
  ads::AppOpenAd::load(admobOpenAdId, ads::ScreenOrientation::landscape, request,
                       [self = engine::Ref<AdsManager>(this)](std::shared_ptr<ads::AppOpenAd> ad,
                                                              std::optional<ads::AdError> error) {
                         if (!ad || error) {
                           engine::log_error("app open ad failed to load an ad with error : " + error_text(error));
                           return;
                         }
                         engine::log("App open ad loaded with response : " + ad->response_info().text());
                         if (!self) return;
                         self->OpenAd = ad;
                         self->RegisterEventHandlers(*ad);
                       });
}

void AdsManager::Load_AdmobeRewarded_Ads() {
  if (rewardedAd) {
    rewardedAd->destroy();
    rewardedAd.reset();
  }
  engine::log("Loading the rewarded ad.");
  auto request = request_with(adRequestKeyword);
  ads::RewardedAd::load(admobRewardedAdId, request,
                        [self = engine::Ref<AdsManager>(this)](std::shared_ptr<ads::RewardedAd> ad,
                                                               std::optional<ads::AdError> error) {
                          // Either a missing ad or a reported error counts as failure, even if the
                          // other value looks fine.
                          if (!ad || error) {
                            engine::log_error("Rewarded ad failed to load an ad with error : " + error_text(error));
                            return;
                          }
                          engine::log("Rewarded ad loaded with response : " + ad->response_info().text());
                          if (!self) return;
                          self->rewardedAd = ad;
                          self->RegisterEventHandlers(*ad);
                        });
}

void AdsManager::OnUserEarnedReward(const ads::Reward& reward) {
  // Pays before the reload, using the choice stored in PCRewardedNo, which this call also clears.
  OnRewardComplete();
  Load_AdmobeRewarded_Ads();  // the ad that has just paid goes; the next one loads
  engine::log(fmt::format("Rewarded ad rewarded the user. Type: {}, amount: {}.", reward.type, reward.amount));
}

void AdsManager::OnRewardComplete() {
  // Scene and number must both match. For example, 2 in PCLevelEnd skips the level, 1 there pays
  // coins, but 2 in PCMainMenu pays nothing.
  const std::string& scene = engine().active_scene();
  if (scene == "PCMainMenu") {
    if (PCRewardedNo == 1 && PCRewardedAd::Instance) PCRewardedAd::Instance->PCPCOnCompleteRewardedVideoAd();
  } else if (scene == "PCLevelEnd") {
    if (RewardedVideoPayee* payee = RewardedVideoPayee::LevelEnd.get()) {
      if (PCRewardedNo == 2) payee->PayRewardedSkipLevel();
      else if (PCRewardedNo == 1) payee->PayRewardedCoins();
    }
  }
  // Cleared on every path, paid or not, so one choice cannot pay for a later video.
  PCRewardedNo = 0;
}

// True means only that an ad is held; ShowOpenAd still asks can_show before using it.
bool AdsManager::IsAdAvailable() const { return OpenAd != nullptr; }

// --- events of the full-screen ads -----------------------------------------------------------

void AdsManager::RegisterEventHandlers(ads::InterstitialAd& ad) {
  // The handlers capture the manager's Ref and not the ad. An ad holding a shared pointer to
  // itself in its own events would never be freed.
  engine::Ref<AdsManager> self(this);
  ad.events.paid = [](const ads::AdValue& v) {
    engine::log(fmt::format("Interstitial ad paid {} {}.", v.value, v.currency_code));
  };
  ad.events.impression_recorded = [] { engine::log("Interstitial ad recorded an impression."); };
  ad.events.clicked = [] { engine::log("Interstitial ad was clicked."); };
  ad.events.opened = [self] {
    if (self) self->full_screen_shown_ = true;
    engine::log("Interstitial ad full screen content opened.");
  };
  ad.events.closed = [self] {
    if (self) {
      self->full_screen_shown_ = false;
      self->LoadInterstitialAd();
    }
    engine::log("Interstitial ad full screen content closed.");
  };
  // An ad that could not open is replaced just like a closed one, and the flag is cleared so that
  // the game does not keep waiting.
  ad.events.failed_to_open = [self](const ads::AdError& e) {
    if (self) {
      self->full_screen_shown_ = false;
      self->LoadInterstitialAd();
    }
    engine::log_error("Interstitial ad failed to open full screen content with error : " + e.text());
  };
}

void AdsManager::RegisterEventHandlers(ads::AppOpenAd& ad) {
  engine::Ref<AdsManager> self(this);
  ad.events.paid = [](const ads::AdValue& v) {
    engine::log(fmt::format("App open ad paid {} {}.", v.value, v.currency_code));
  };
  ad.events.impression_recorded = [] { engine::log("App open ad recorded an impression."); };
  ad.events.clicked = [] { engine::log("App open ad was clicked."); };
  ad.events.opened = [self] {
    // One flag serves all three kinds of ad, and FullScreenAdShowing reads it.
    if (self) self->full_screen_shown_ = true;
    engine::log("App open ad full screen content opened.");
  };
  // The app-open ad is loaded once a run: neither a close nor a failure loads another.
  ad.events.closed = [self] {
    if (self) self->full_screen_shown_ = false;
    engine::log("App open ad full screen content closed.");
  };
  ad.events.failed_to_open = [self](const ads::AdError& e) {
    if (self) self->full_screen_shown_ = false;
    engine::log_error("App open ad failed to open full screen content with error : " + e.text());
  };
}

void AdsManager::RegisterEventHandlers(ads::RewardedAd& ad) {
  engine::Ref<AdsManager> self(this);
  ad.events.paid = [](const ads::AdValue& v) {
    engine::log(fmt::format("Rewarded ad paid {} {}.", v.value, v.currency_code));
  };
  ad.events.impression_recorded = [] { engine::log("Rewarded ad recorded an impression."); };
  ad.events.clicked = [] { engine::log("Rewarded ad was clicked."); };
  ad.events.opened = [self] {
    if (self) self->full_screen_shown_ = true;
    engine::log("Rewarded ad full screen content opened.");
  };
  // This reload also covers a video closed before any reward was earned, when OnUserEarnedReward
  // does not run.
  ad.events.closed = [self] {
    engine::log("Rewarded ad full screen content closed.");
    if (self) {
      self->full_screen_shown_ = false;
      self->Load_AdmobeRewarded_Ads();
    }
  };
  ad.events.failed_to_open = [self](const ads::AdError& e) {
    if (self) {
      self->full_screen_shown_ = false;
      self->Load_AdmobeRewarded_Ads();
    }
    engine::log_error("Rewarded ad failed to open full screen content with error : " + e.text());
  };
}
