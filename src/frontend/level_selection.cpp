/*
 * Sets up the career's level buttons from the saved progress and starts the chosen level.
 * PCSetLevelSelectionButton locks the whole list and then opens the earned part; level_select
 * saves the choice, raises the loading overlay and hands over to a timed sequence that shows ads
 * and loads the play scene.
 */
#include "frontend/level_selection.h"

#include <algorithm>
#include <string>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "state/SavedKeys.h"

namespace {

using engine::set_active;

void set_interactable(const level_selection::ObjectRef& o, bool on) {
  if (engine::Object* p = o.get())
    if (engine::ui::Button* b = p->get<engine::ui::Button>()) b->interactable = on;
}

}  // namespace

void level_selection::publish(engine::Operations& ops) {
  ops.add("PCSetLevelSelectionButton", [this] { PCSetLevelSelectionButton(); });
  ops.add_int("level_select", [this](int n) { level_select(n); });
  ops.add("back_from_levelSelection", [this] { back_from_levelSelection(); });
}

void level_selection::PCSetLevelSelectionButton() {
  // Lock everything first, so the result depends on the saved progress alone and not on how the
  // buttons stood before.
  for (std::size_t i = 0; i < level_btn.size(); ++i) {
    set_interactable(level_btn[i], false);
    if (i < lock_btns.size()) set_active(lock_btns[i], true);
  }
  hl = engine::prefs(engine()).get_int(keys::HighestLevel);
  if (hl >= 1) {
    // HighestLevel is used as a count of entries. With 3 saved, entries 0 to 2 open, which are
    // levels 2, 3 and 4; with 0 nothing opens.
    std::size_t open = std::size_t(hl);
    if (open > level_btn.size() || open > lock_btns.size()) {
      engine::log_error("level_selection: HighestLevel " + std::to_string(hl) + " is beyond the last level");
      // Cut to the shorter list, since the loop below indexes both.
      open = std::min(level_btn.size(), lock_btns.size());
    }
    for (std::size_t i = 0; i < open; ++i) {
      set_active(lock_btns[i], false);
      set_interactable(level_btn[i], true);
    }
  }
}

void level_selection::level_select(int level_no) {
  if (SoundManager* s = SoundManager::Instance.get()) {
    s->LevelSelectionClick();
    if (engine::AudioSource* music = s->mainMenuBgMusic.get()) music->stop();
  }
  // Saved before the sequence starts, because the play scene reads its level from this key.
  engine::prefs(engine()).set_int(keys::SelectLevel, level_no);
  set_active(loading, true);
  start_sequence(PCShowGameAd());
}

void level_selection::back_from_levelSelection() {
  if (SoundManager* s = SoundManager::Instance.get()) s->ClickSound();
  set_active(level_selection_pannel, false);
  set_active(mode_selection_pannel, true);
}

engine::Sequence level_selection::PCShowGameAd() {
  if (AdsManager* a = AdsManager::Instance.get()) a->ShowRectBanner();
  co_await engine::wait(2.0);
  // The instance is fetched again after the wait rather than kept across it, as it may have gone
  // meanwhile.
  if (AdsManager* a = AdsManager::Instance.get()) a->showInterstitialAd();
  co_await engine::wait(3.0);
  engine().load_scene("PCGamePlay");
}
