#pragma once
// The one place the game talks to the ads SDK: initialises it, keeps three banners and three
// full-screen ads loaded, shows them when asked, reloads the used ones, and turns an earned
// rewarded video into a game reward by the active scene and PCRewardedNo.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"

namespace engine::ads {
class BannerView;
class InterstitialAd;
class AppOpenAd;
class RewardedAd;
struct Reward;
}  // namespace engine::ads

class AdsManager : public engine::Behaviour {
 public:
  // The surviving manager, set when the first copy is created; empty once it is destroyed.
  static inline engine::PerEngineRef<AdsManager> Instance;

  // Ad unit identifiers (filled from data/config.json by the scene).
  std::string admobRightBannerId;
  std::string admobLeftBannerId;
  std::string admobRectBannerId;
  std::string admobInterstitialId;
  std::string admobOpenAdId;
  std::string admobRewardedAdId;

  // Which game reward the next earned rewarded video pays: 0 none, 1 coins, 2 skip level.
  std::int32_t PCRewardedNo = 0;

  // Configuration beside the identifiers: the keyword of banner and rewarded requests and the
  // three web pages.
  std::string adRequestKeyword;
  std::string storePagePrefix;   // ends in "/store/apps/details?id="
  std::string applicationId;     // appended to storePagePrefix by RateUs
  std::string developerPageUrl;  // ".../store/apps/dev?id=" and the maker's identifier
  std::string privacyPolicyUrl;

  AdsManager();
  ~AdsManager() override;

  void on_create() override;
  void on_start() override;
  void publish(engine::Operations& ops) override;

  // What the other screens call.
  void ShowTopRightBanner();
  void HideTopRightBanner();
  void ShowTopLeftBanner();
  void HideTopLeftBanner();
  void ShowRectBanner();
  void HideRectBanner();
  void showInterstitialAd();
  void ShowOpenAd();
  void ShowRewardedAd();
  void SetEvent(const std::string& EventName);  // a hook that keeps nothing
  void RateUs();
  void MoreGame();
  void PrivacyPolicy();

  // The SDK life cycle, in order.
  void InitializeData();
  void InitializeFirebase();  // a hook that does nothing
  void CreateBannerViewTopRight();
  void LoadAd();
  void CreateBannerViewTopLeft();
  void LoadBannerAdTopLeft();
  void CreateBannerViewRect();
  void LoadBannerAdRect();
  void OpenAdLoad();
  void LoadInterstitialAd();
  void Load_AdmobeRewarded_Ads();
  void OnRewardComplete();
  bool IsAdAvailable() const;  // an app-open ad is held
  // A full-screen ad (interstitial, app-open or rewarded) is on the screen: from its opened
  // event to its closed or failed one. The game beneath waits for it.
  bool FullScreenAdShowing() const { return full_screen_shown_; }

 private:
  void OnInitializationComplete();
  void RegisterEventHandlers(engine::ads::InterstitialAd& ad);
  void RegisterEventHandlers(engine::ads::AppOpenAd& ad);
  void RegisterEventHandlers(engine::ads::RewardedAd& ad);
  void OnUserEarnedReward(const engine::ads::Reward& reward);
  // The three banners follow one pattern and differ only in field, identifier, size and corner.
  enum class Banner { top_right, top_left, rect };
  struct BannerSlot;
  BannerSlot banner(Banner which);
  void create_banner(Banner which);
  void load_banner(Banner which);

  bool isShowingAd = false;
  bool full_screen_shown_ = false;
  std::shared_ptr<engine::ads::BannerView> admobBannerView;      // top right
  std::shared_ptr<engine::ads::BannerView> admobRectBanner;      // bottom left
  std::shared_ptr<engine::ads::BannerView> admobGamePlayBanner;  // top left
  std::shared_ptr<engine::ads::InterstitialAd> AdmobInterstitialAd;
  std::shared_ptr<engine::ads::AppOpenAd> OpenAd;
  std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
};
