/*
 * Offers coins for a rewarded video and shows the balance. Showing the video records choice 1 in
 * AdsManager, which calls back through Instance once the reward is earned in the main menu. The
 * completion step closes the pop-up, adds VideoReward and redraws the labels from the saved total.
 */
#include "ads/PCRewardedAd.h"

#include <string>

#include "ads/AdsManager.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/CoinBalance.h"
#include "state/SavedKeys.h"

// The latest copy created replaces any earlier one.
void PCRewardedAd::on_create() { Instance = this; }

void PCRewardedAd::on_start() { ShowBalance(); }

void PCRewardedAd::publish(engine::Operations& ops) {
  ops.add("PCShowRewardedVideoPopUp", [this] { PCShowRewardedVideoPopUp(); });
  ops.add("PCHideRewardedVideoPopUp", [this] { PCHideRewardedVideoPopUp(); });
  ops.add("PCShowRewardedVideoAd", [this] { PCShowRewardedVideoAd(); });
  ops.add("PCPCOnCompleteRewardedVideoAd", [this] { PCPCOnCompleteRewardedVideoAd(); });
  ops.add_int("PCAddCash", [this](int amount) { PCAddCash(amount); });
}

void PCRewardedAd::PCShowRewardedVideoPopUp() {
  if (auto* pop = PCRewardedVideoPup.get()) pop->set_active(true);
  if (AdsManager::Instance) AdsManager::Instance->ShowRectBanner();
}

void PCRewardedAd::PCHideRewardedVideoPopUp() {
  if (auto* pop = PCRewardedVideoPup.get()) pop->set_active(false);
  if (AdsManager::Instance) AdsManager::Instance->HideRectBanner();
}

void PCRewardedAd::PCShowRewardedVideoAd() {
  if (!AdsManager::Instance) return;
  // Must be set before the ad is shown, since the reward callback reads it to decide what to pay.
  AdsManager::Instance->PCRewardedNo = 1;
  AdsManager::Instance->ShowRewardedAd();
}

void PCRewardedAd::PCPCOnCompleteRewardedVideoAd() {
  PCHideRewardedVideoPopUp();
  CoinBalance::Add(VideoReward);
  ShowBalance();
}

void PCRewardedAd::PCAddCash(std::int32_t ToAdd) {
  engine::log("Vrendel 01");
  CoinBalance::Add(ToAdd);
  engine::log("Vrendel 02 " + std::to_string(engine::prefs(engine()).get_int(keys::TotalCash)));
  engine::log("Vrendel 03 Leng " + std::to_string(PCTotalCash.size()));
  ShowBalance();
}

void PCRewardedAd::ShowBalance() {
  const std::string balance = std::to_string(engine::prefs(engine()).get_int(keys::TotalCash));
  // Labels that no longer resolve are skipped, so the list may hold empty entries.
  for (auto& label : PCTotalCash)
    if (auto* t = label.get()) t->text = balance;
}
