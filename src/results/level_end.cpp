#include "results/level_end.h"

#include <string>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/CareerWin.h"
#include "state/CoinBalance.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

void set_label(const engine::Ref<engine::ui::Text>& label, std::int32_t value) {
  if (engine::ui::Text* t = label.get()) t->text = std::to_string(value);
}

}  // namespace

void level_end::on_create() {
  Instance = this;
  LevelEnd = this;
}

void level_end::on_start() {
  // A pause in the seconds between the win and this scene would otherwise come along: the
  // buttons' 5 s waits would never pass and the win would play silent. The result starts with
  // the game running and sound as the player set it.
  engine().set_time_scale(1.f);
  engine().set_listener_volume(engine::prefs(engine()).get_int(keys::Sound) == 0 ? 1.f : 0.f);
  PCCurrentLevel = engine::prefs(engine()).get_int(keys::SelectLevel);
  // The balance before this level's reward: a win recorded in the play scene has paid it already.
  const std::int32_t balance = CoinBalance::Get();
  set_label(t_totalCoins, CareerWin::Recorded() ? balance - CareerWin::CoinsPaid() : balance);
  start_sequence(PCLevelEnd());
}

void level_end::publish(engine::Operations& ops) {
  ops.add("GoToMainMenu", [this] { GoToMainMenu(); });
  ops.add("PCRestartLevel", [this] { PCRestartLevel(); });
  ops.add("PCLevelRestart", [this] { PCLevelRestart(); });
  ops.add("PCLoadNextLevel", [this] { PCLoadNextLevel(); });
  ops.add("PCLoadGamePlay", [this] { PCLoadGamePlay(); });
  ops.add("PCUnlockNextLevel", [this] { PCUnlockNextLevel(); });
  ops.add("ShowRewardedAdForCoins", [this] { ShowRewardedAdForCoins(); });
  ops.add("PCOnRewardedComplete", [this] { PCOnRewardedComplete(); });
  ops.add("ShowRewardedAdForSkipLevel", [this] { ShowRewardedAdForSkipLevel(); });
  ops.add("PCOnRewardedCompleteForSkipLevel", [this] { PCOnRewardedCompleteForSkipLevel(); });
}

// Loading overlay while the banner and the interstitial run, then the result. Real time: the
// result shows even if the play scene left the game paused.
engine::Sequence level_end::PCLevelEnd() {
  if (engine::Object* o = PCLoading.get()) o->set_active(true);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowRectBanner();
  co_await engine::wait_real(2.0);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->showInterstitialAd();
  co_await engine::wait_real(3.0);
  if (engine::Object* o = PCLoading.get()) o->set_active(false);

  if (GameManagerStatics::ISPCLevelCompleted) {
    if (AdsManager* ads = AdsManager::Instance.get())
      ads->SetEvent("Level " + std::to_string(PCCurrentLevel) + " COMPLETED");
    if (SoundManager* s = SoundManager::Instance.get()) {
      if (engine::AudioSource* music = s->gamePlayBgMusic.get()) music->stop();
      s->WinSoundPlay();
    }
    if (engine::Object* o = PCLevelComplete.get()) o->set_active(true);
    if (engine::Object* o = PCLevelFail.get()) o->set_active(false);
    // The play scene recorded the win when the criminal was caught (the next level opened, the
    // coins paid); a result reached without that record pays here. Either way it is paid once,
    // and the unlock logs "HighestLevel" as it was before the win.
    CareerWin::Record();
    unlock_next_level(CareerWin::HighestLevelBefore());
    CareerWin::Forget();
    set_label(t_coin, GameManagerStatics::PCLevelScore);
    PCTotalCoins = CoinBalance::Get();
    set_label(t_totalCoins, PCTotalCoins);
  } else {
    if (AdsManager* ads = AdsManager::Instance.get())
      ads->SetEvent("Level " + std::to_string(PCCurrentLevel) + " FAILED");
    if (SoundManager* s = SoundManager::Instance.get()) {
      if (engine::AudioSource* music = s->gamePlayBgMusic.get()) music->stop();
      s->LossSoundPlay();
    }
    if (engine::Object* o = PCLevelComplete.get()) o->set_active(false);
    if (engine::Object* o = PCLevelFail.get()) o->set_active(true);
  }
}

void level_end::GoToMainMenu() { engine().load_scene("PCMainMenu"); }

void level_end::PCRestartLevel() {
  if (engine::Object* o = PCLoading.get()) o->set_active(true);
  invoke("PCLevelRestart", 5.f);
}

void level_end::PCLevelRestart() { engine().load_scene("PCGamePlay"); }

void level_end::PCLoadNextLevel() {
  if (engine::Object* o = PCLoading.get()) o->set_active(true);
  invoke("PCLoadGamePlay", 5.f);
}

void level_end::PCLoadGamePlay() {
  PCCurrentLevel = engine::prefs(engine()).get_int(keys::SelectLevel);
  // Level 10 ends the career: with no level 11 to play, the next-level button and the skip
  // reward take the player back to the main menu and "SelectLevel" stays at 10.
  if (PCCurrentLevel >= CareerWin::LastLevel) {
    engine::log("No level after level " + std::to_string(PCCurrentLevel) + ": back to the main menu");
    engine().load_scene("PCMainMenu");
    return;
  }
  engine::prefs(engine()).set_int(keys::SelectLevel, PCCurrentLevel + 1);
  engine().load_scene("PCGamePlay");
}

void level_end::PCUnlockNextLevel() { unlock_next_level(std::nullopt); }

void level_end::unlock_next_level(std::optional<std::int32_t> highest) {
  // The mode the play scene played, which a save it could not play fell back from.
  PCCurrentMode = mode::playable(engine::prefs(engine()).get_int(keys::SelectMode));
  PCCurrentLevel = engine::prefs(engine()).get_int(keys::SelectLevel);
  engine::log("Selected Level " + std::to_string(PCCurrentLevel));
  engine::log("Highest Level " + std::to_string(PCHighestLevel));
  if (PCCurrentMode != mode::career) return;  // only the career has levels to open
  engine::log("Highest Level 01" + std::to_string(PCHighestLevel));
  PCHighestLevel = highest ? *highest : engine::prefs(engine()).get_int(keys::HighestLevel);
  if (CareerWin::Opens(PCCurrentMode, PCCurrentLevel, PCHighestLevel))
    engine::prefs(engine()).set_int(keys::HighestLevel, PCCurrentLevel);
  engine::log("Highest Level 02 " + std::to_string(PCHighestLevel));
}

void level_end::ShowRewardedAdForCoins() {
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->PCRewardedNo = 1;
    ads->ShowRewardedAd();
  }
}

void level_end::PCOnRewardedComplete() {
  if (engine::ui::Button* b = PCRewardedVideoButton.get()) b->interactable = false;
  PCDoubleScore = 2 * GameManagerStatics::PCLevelScore;
  set_label(t_coin, PCDoubleScore);
  // The level's first payment was made at the win: one more score doubles it.
  PCTotalCoins = CoinBalance::Add(GameManagerStatics::PCLevelScore);
  set_label(t_totalCoins, PCTotalCoins);
}

void level_end::ShowRewardedAdForSkipLevel() {
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->PCRewardedNo = 2;
    ads->ShowRewardedAd();
  }
}

void level_end::PCOnRewardedCompleteForSkipLevel() {
  if (engine::ui::Button* b = PCSkipLevelButton.get()) b->interactable = false;
  PCUnlockNextLevel();
  PCLoadNextLevel();
}
