/*
 * Offers a rewarded video for cash and keeps the balance labels current. The request goes out
 * through AdsManager with PCRewardedNo set to 1, and comes back through
 * PCPCOnCompleteRewardedVideoAd when the reward is earned in the main menu. The stored TotalCash
 * is the only balance; labels are rewritten from it after each change.
 */
#include "ads/PCRewardedAd.h"

#include <limits>
#include <string>

#include "ads/AdsManager.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

namespace {

// The balance is a 32-bit count: a sum past its ends is held at the end, with one error line,
// rather than wrapping round to a nonsense balance.
void add_to_balance(std::int32_t amount) {
  // Widened before adding, so the sum itself cannot overflow: 2147483647 + 100 gives 2147483747,
  // which is then kept at 2147483647.
  const std::int64_t sum = std::int64_t(engine::prefs().get_int(keys::TotalCash)) + amount;
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  std::int64_t kept = sum;
  if (sum < lo || sum > hi) {
    kept = sum < lo ? lo : hi;
    engine::log_error("TotalCash " + std::to_string(sum) + " is out of range: kept at " + std::to_string(kept));
  }
  engine::prefs().set_int(keys::TotalCash, int(kept));
}

}  // namespace

// The latest instance created takes over, unlike AdsManager, where the first one stays.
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
  // Set before the show call, because OnRewardComplete reads it to choose the reward.
  AdsManager::Instance->PCRewardedNo = 1;
  AdsManager::Instance->ShowRewardedAd();
}

void PCRewardedAd::PCPCOnCompleteRewardedVideoAd() {
  // Closes the pop-up and its rectangle banner before paying VideoReward.
  PCHideRewardedVideoPopUp();
  add_to_balance(VideoReward);
  ShowBalance();
}

void PCRewardedAd::PCAddCash(std::int32_t ToAdd) {
  engine::log("Vrendel 01");
  // The amount may be negative, which lowers the balance.
  add_to_balance(ToAdd);
  engine::log("Vrendel 02 " + std::to_string(engine::prefs().get_int(keys::TotalCash)));
  engine::log("Vrendel 03 Leng " + std::to_string(PCTotalCash.size()));
  ShowBalance();
}

void PCRewardedAd::ShowBalance() {
  const std::string balance = std::to_string(engine::prefs().get_int(keys::TotalCash));
  // A label entry may be empty and is then skipped.
  for (auto& label : PCTotalCash)
    if (auto* t = label.get()) t->text = balance;
}
