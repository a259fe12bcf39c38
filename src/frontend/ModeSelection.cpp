/*
 * Switches between the garage panel, the mode panel and what follows it. modeSelection() saves the
 * choice first and then branches: career stays in this scene and sets up the level buttons, while
 * other values start LoadNext(), a timed sequence that ends by loading the play scene.
 */
#include "frontend/ModeSelection.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "frontend/level_selection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

namespace {

using engine::set_active;

// Does nothing when the sound manager or its menu music is absent.
void stop_menu_music() {
  if (SoundManager* s = SoundManager::Instance.get())
    if (engine::AudioSource* music = s->mainMenuBgMusic.get()) music->stop();
}

}  // namespace

void ModeSelection::publish(engine::Operations& ops) {
  ops.add("show_ModeSelection", [this] { show_ModeSelection(); });
  ops.add("backFrom_ModeSelection", [this] { backFrom_ModeSelection(); });
  ops.add_int("modeSelection", [this](int v) { modeSelection(v); });
}

void ModeSelection::show_ModeSelection() {
  if (SoundManager* s = SoundManager::Instance.get()) s->LevelSelectionClick();
  stop_menu_music();
  set_active(modeSelection_pannel, true);
  set_active(item_selection, false);
}

void ModeSelection::backFrom_ModeSelection() {
  if (SoundManager* s = SoundManager::Instance.get()) s->ClickSound();
  set_active(modeSelection_pannel, false);
  set_active(item_selection, true);
}

void ModeSelection::modeSelection(int val) {
  if (SoundManager* s = SoundManager::Instance.get()) s->ClickSound();
  engine::prefs(engine()).set_int(keys::SelectMode, val);
  set_active(modeSelection_pannel, false);
  if (val == mode::career) {
    set_active(level_selection, true);
    // The leading :: names the class, because the member level_selection hides it inside this
    // method.
    if (::level_selection* levels = PCLevelSelection.get()) levels->PCSetLevelSelectionButton();
    else engine::log_error("ModeSelection: no level selection to set the locks of");
    return;
  }
  stop_menu_music();
  // The overlay goes up first, so it covers the whole 2 + 3 second wait in LoadNext().
  set_active(loaidng, true);
  start_sequence(LoadNext());
}

engine::Sequence ModeSelection::LoadNext() {
  if (AdsManager* a = AdsManager::Instance.get()) a->ShowRectBanner();
  co_await engine::wait(2.0);
  // The manager is fetched again after the wait instead of holding a pointer across it.
  if (AdsManager* a = AdsManager::Instance.get()) a->showInterstitialAd();
  co_await engine::wait(3.0);
  engine().load_scene("PCGamePlay");
}
