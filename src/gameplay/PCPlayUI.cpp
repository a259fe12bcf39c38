/*
 * Runs the pause panel, the ways out of the play scene and the siren button, and publishes them as
 * named operations. Pausing works through the engine's time scale, and PCKeyboardControls calls
 * the same methods and tells a paused game by that scale being 0.
 */
#include "gameplay/PCPlayUI.h"

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

using engine::set_active;

void PCPlayUI::publish(engine::Operations& ops) {
  ops.add("pause", [this] { pause(); });
  ops.add("resume", [this] { resume(); });
  ops.add("retry", [this] { retry(); });
  ops.add("menu", [this] { menu(); });
  ops.add("GoToGerage", [this] { GoToGerage(); });
  ops.add("PCPoliceCarSirenOff", [this] { PCPoliceCarSirenOff(); });
}

void PCPlayUI::on_start() {
  CurrentLevel = engine::prefs(engine()).get_int(keys::SelectLevel);
  CurrentMode = mode::playable(engine::prefs(engine()).get_int(keys::SelectMode));
  if (auto* t = t_level.get()) {
    // Two digits at least, so level 7 reads "07"; in modes other than these two the label keeps
    // its text.
    if (CurrentMode == mode::free_roam) t->text = fmt::format("{:02d}", CurrentLevel);
    else if (CurrentMode == mode::career) t->text = "--";
  }
  set_active(PCSirenOnIcon, true);
  set_active(PCSirenOffIcon, false);
  PCSirenCounter = 0;
  set_active(pause_panel, false);
  set_active(instructional_panel, true);
}

void PCPlayUI::pause() {
  engine().set_time_scale(0.f);
  engine().set_listener_volume(0.f);
  set_active(pause_panel, true);
  if (AdsManager* a = AdsManager::Instance.get()) {
    a->ShowRectBanner();
    a->showInterstitialAd();
  }
  // Set again after the ad calls, so time stands still on return whatever they did to the scale.
  engine().set_time_scale(0.f);
}

void PCPlayUI::resume() {
  set_active(pause_panel, false);
  engine().set_time_scale(1.f);
  engine().set_listener_volume(1.f);
  if (AdsManager* a = AdsManager::Instance.get()) a->HideRectBanner();
}

void PCPlayUI::retry() {
  engine().load_scene("PCGamePlay");
  // The pause panel leaves the scale at 0, and the scene being loaded must not start frozen.
  engine().set_time_scale(1.f);
}

void PCPlayUI::menu() {
  engine().load_scene("PCMainMenu");
  engine().set_time_scale(1.f);
}

void PCPlayUI::GoToGerage() {
  // The menu opens straight on the garage when it finds this set.
  PCMainUIStatics::isGoToGerage = true;
  engine().load_scene("PCMainMenu");
  engine().set_time_scale(1.f);
}

// The counter and icons change even when there is no sound manager, so they stay in step with each
// other. They must also match the start state set in on_start: counter 0 with the on icon showing.
void PCPlayUI::PCPoliceCarSirenOff() {
  SoundManager* s = SoundManager::Instance.get();
  if (PCSirenCounter == 0) {
    if (s)
      if (auto* a = s->aud_Police_siren.get()) a->stop();
    set_active(PCSirenOnIcon, false);
    set_active(PCSirenOffIcon, true);
    PCSirenCounter = 1;
  } else if (PCSirenCounter == 1) {
    if (s)
      if (auto* a = s->aud_Police_siren.get()) a->play();
    set_active(PCSirenOnIcon, true);
    set_active(PCSirenOffIcon, false);
    PCSirenCounter = 0;
  }
}
