/*
 * Drives the menu scene by switching panels on and off, with the slower changes run as timed
 * sequences behind PCLoadingPannel. on_start() restores saved choices and starts PCShowMainMenu(),
 * which leads to the flag panel, the garage or the main menu. From then on the operations
 * registered in publish() call handlers that switch panels, play sounds and write preferences.
 * Flags from the statics base help decide which opening runs and whether confirming a country
 * leads to the daily reward.
 */
#include "frontend/PCMainUI.h"

#include <string>

#include "ads/AdsManager.h"
#include "ads/PCRewardedAd.h"
#include "audio/SoundManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/daily_reward/daily_reward_panel.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/CoinBalance.h"
#include "state/GameSettings.h"
#include "state/SavedKeys.h"

namespace {

using engine::set_active;

// Looked up at each use, so the sequences keep no pointer across a wait; a null result means the
// ad step is skipped.
AdsManager* ads() { return AdsManager::Instance.get(); }

void click() {
  if (SoundManager* s = sound()) s->ClickSound();
}
void next_back() {
  if (SoundManager* s = sound()) s->NextBackPlay();
}
void gift() {
  if (SoundManager* s = sound()) s->giftSettingShopPlay();
}
void show_rect_banner() {
  if (AdsManager* a = ads()) a->ShowRectBanner();
}
void hide_rect_banner() {
  if (AdsManager* a = ads()) a->HideRectBanner();
}

}  // namespace

void PCMainUI::on_start() {
  // The saved country lights its glow (the first one while none is chosen).
  const int country = engine::prefs(engine()).get_int(keys::CurrentCountry);
  // Countries count from 1 and glows from 0: country 3 lights glow 2, and 0 lights glow 0. A
  // number outside the list lights nothing and is logged.
  const int glow = country != 0 ? country - 1 : 0;
  if (glow >= 0 && glow < int(PCFlagGlow.size())) set_active(PCFlagGlow[std::size_t(glow)], true);
  else engine::log_error("PCMainUI: no flag glow for country " + std::to_string(country));

  // 0 is the value sound_on_func() stores, so the preference starts as on at each menu start.
  engine::prefs(engine()).set_int(keys::Sound, 0);
  // Passing the saved value through contrel_set() lights the matching marker; it also writes the
  // value back and plays the click.
  contrel_set(engine::prefs(engine()).get_int(keys::ControlSelect, keys::ControlSelectDefault));
  engine().set_time_scale(1.f);
  // The menu stays hidden until the opening sequence has chosen where to go.
  set_active(PCMainMenuPannel, false);
  start_sequence(PCShowMainMenu());
}

// The lambdas hold a plain this, so the operations must not be called after this object is gone.
void PCMainUI::publish(engine::Operations& ops) {
  ops.add("play", [this] { play(); });
  ops.add("goToGerageShop", [this] { goToGerageShop(); });
  ops.add("BackFromGerageShop", [this] { BackFromGerageShop(); });
  ops.add("show_store_pannel", [this] { show_store_pannel(); });
  ops.add("back_from_store_pannel", [this] { back_from_store_pannel(); });
  ops.add("back_from_Shop", [this] { back_from_Shop(); });
  ops.add("back_from_modeSelection", [this] { back_from_modeSelection(); });
  ops.add("backFromLevelSelection", [this] { backFromLevelSelection(); });
  ops.add_int("mode_Set", [this](int v) { mode_Set(v); });
  ops.add("hideAll", [this] { hideAll(); });
  ops.add("ShowCreditPanel", [this] { ShowCreditPanel(); });
  ops.add("HideCreditPanel", [this] { HideCreditPanel(); });
  ops.add("show_setting", [this] { show_setting(); });
  ops.add("hide_setting", [this] { hide_setting(); });
  ops.add("change_setting", [this] { change_setting(); });
  ops.add("sound_on_func", [this] { sound_on_func(); });
  ops.add("sound_off_func", [this] { sound_off_func(); });
  ops.add_int("contrel_set", [this](int v) { contrel_set(v); });
  ops.add("exit", [this] { exit(); });
  ops.add("yes", [this] { yes(); });
  ops.add("no", [this] { no(); });
  ops.add("rate_us", [this] { rate_us(); });
  ops.add("privacy_policy", [this] { privacy_policy(); });
  ops.add("ShowFlagPanel", [this] { ShowFlagPanel(); });
  ops.add_int("ShowCountery", [this](int v) { ShowCountery(v); });
  ops.add("PressNextButton", [this] { PressNextButton(); });
  ops.add("HideFlagPanel", [this] { HideFlagPanel(); });
  ops.add("ShowDailyReward", [this] { ShowDailyReward(); });
  ops.add("CloseDailyReward", [this] { CloseDailyReward(); });
  ops.add("show_daily_reward", [this] { show_daily_reward(); });
  ops.add_int("OnClaimPrize", [this](int v) { OnClaimPrize(v); });
}

// The opening: 7 s to the flag panel on the first start of the game, 10 s to the main menu on
// the first opening of a run, 6 s on every later one.
engine::Sequence PCMainUI::PCShowMainMenu() {
  engine::log("Vrendel Coerrr");
  set_active(PCLoadingPannel, true);
  co_await engine::wait(1.0);
  if (AdsManager* a = ads()) a->ShowRectBanner();
  if (AdsManager* a = ads()) a->ShowTopLeftBanner();
  if (AdsManager* a = ads()) a->ShowTopRightBanner();

  // The mark is written ahead of the waits, so the next opening takes another branch even if this
  // one is cut short.
  if (engine::prefs(engine()).get_int(keys::FlagPannelShowAtStart) == 0) {
    engine::prefs(engine()).set_int(keys::FlagPannelShowAtStart, 1);
    // Next stays disabled until ShowCountery() accepts a country; the other two branches enable it
    // at once.
    if (engine::ui::Button* b = PCFlagNextButton.get()) b->interactable = false;
    co_await engine::wait(4.0);
    if (AdsManager* a = ads()) a->ShowOpenAd();
    co_await engine::wait(2.0);
    set_active(PCLoadingPannel, false);
    // The rectangular banner stays up with the flag panel here. The sequences that leave the flags
    // for the menu or the reward hide it.
    set_active(PCFlagPannel, true);
  } else if (isGoToGerage) {
    // Back from the play scene's garage button: straight into the garage.
    isGoToGerage = false;
    if (engine::ui::Button* b = PCFlagNextButton.get()) b->interactable = true;
    co_await engine::wait(2.0);
    if (AdsManager* a = ads()) a->showInterstitialAd();
    co_await engine::wait(3.0);
    // This way in also takes 1 + 2 + 3 = 6 seconds, and the main menu panel stays hidden under the
    // garage.
    hide_rect_banner();
    set_active(PCGeragePannel, true);
    set_active(PCLoadingPannel, false);
  } else {
    if (engine::ui::Button* b = PCFlagNextButton.get()) b->interactable = true;
    co_await engine::wait(2.0);
    // The first opening waits 1 + 2 + 4 + 3 = 10 seconds. Clearing the flag sends later ones down
    // the 1 + 2 + 3 path with the interstitial instead.
    if (isShowOpenAd) {
      co_await engine::wait(4.0);
      isShowOpenAd = false;
      if (AdsManager* a = ads()) a->ShowOpenAd();
      co_await engine::wait(3.0);
    } else {
      if (AdsManager* a = ads()) a->showInterstitialAd();
      co_await engine::wait(3.0);
    }
    hide_rect_banner();
    set_active(PCLoadingPannel, false);
    set_active(PCMainMenuPannel, true);
  }
  // Reached from all three branches, so the music starts once the overlay has been lifted.
  if (SoundManager* s = sound()) s->PlayBGMusic();
}

void PCMainUI::play() {
  set_active(PCMainMenuPannel, false);
  set_active(PCGeragePannel, true);
  click();
}

void PCMainUI::goToGerageShop() {
  click();
  set_active(PCMainMenuPannel, false);
  set_active(PCGeragePannel, true);
}

void PCMainUI::BackFromGerageShop() {
  click();
  set_active(PCMainMenuPannel, true);
  set_active(PCGeragePannel, false);
}

void PCMainUI::show_store_pannel() {
  gift();
  set_active(store_pannel, true);
  set_active(PCMainMenuPannel, false);
}

void PCMainUI::back_from_store_pannel() {
  next_back();
  set_active(store_pannel, false);
  set_active(PCMainMenuPannel, true);
  // The settings are closed too, so they do not stay open when the menu returns.
  set_active(setting_panel, false);
}

void PCMainUI::back_from_Shop() {
  // Only turns the menu on; no other panel is hidden by this call.
  set_active(PCMainMenuPannel, true);
  next_back();
}

void PCMainUI::back_from_modeSelection() {
  next_back();
  set_active(PCMainMenuPannel, true);
}

void PCMainUI::backFromLevelSelection() {
  next_back();
  set_active(PCModeSelectionPannel, true);
  set_active(PCLevelSelectionPannel, false);
}

// The mode itself is stored by the mode panel.
void PCMainUI::mode_Set(int) { click(); }

// Closes the store, exit and settings panels, but leaves the menu panel and the banner as they
// are.
void PCMainUI::hideAll() {
  click();
  set_active(store_pannel, false);
  set_active(exit_panel, false);
  set_active(setting_panel, false);
}

void PCMainUI::ShowCreditPanel() {
  gift();
  set_active(CreditPanel, true);
}

void PCMainUI::HideCreditPanel() {
  click();
  set_active(CreditPanel, false);
}

void PCMainUI::show_setting() {
  gift();
  set_active(setting_panel, true);
  set_active(exit_panel, false);
  // The banner belongs to the open dialog: hide_setting() takes it down again, as no() does for
  // the exit dialog.
  show_rect_banner();
}

void PCMainUI::hide_setting() {
  next_back();
  set_active(setting_panel, false);
  set_active(exit_panel, false);
  hide_rect_banner();
}

// "Volume" is written on every move and never read back: the slider opens at its scene value.
void PCMainUI::change_setting() {
  engine::Object* o = slider.get();
  // The reference is to the object, so the slider component has to be looked up on it. A missing
  // object and a missing component both end in the error below.
  engine::ui::Slider* s = o ? o->get<engine::ui::Slider>() : nullptr;
  if (!s) {
    engine::log_error("PCMainUI: the volume slider is missing");
    return;
  }
  const float v = s->value();
  // Only the menu music takes the new volume. The value is saved even when there is no sound
  // manager to apply it to.
  if (SoundManager* m = sound())
    if (engine::AudioSource* music = m->mainMenuBgMusic.get()) music->volume = v;
  engine::prefs(engine()).set_float(keys::Volume, v);
}

void PCMainUI::sound_on_func() {
  click();
  // The object left visible is the one for the opposite switch: with sound on, sound_on is hidden
  // and soundOff is shown.
  set_active(sound_on, false);
  set_active(soundOff, true);
  // The stored value reads backwards: 0 means sound on and 1 means sound off.
  engine::prefs(engine()).set_int(keys::Sound, 0);
  engine().set_listener_volume(1.f);
}

void PCMainUI::sound_off_func() {
  click();
  set_active(sound_on, true);
  set_active(soundOff, false);
  engine::prefs(engine()).set_int(keys::Sound, 1);
  // The listener volume acts on everything heard through it, unlike the slider, which changes only
  // the menu music.
  engine().set_listener_volume(0.f);
}

// Used both by the buttons and by on_start(). Only 1 and 2 move the markers; another number is
// saved and logged but leaves both markers as they were.
void PCMainUI::contrel_set(int control) {
  engine::log("Vrandel : " + std::to_string(control));
  click();
  engine::prefs(engine()).set_int(keys::ControlSelect, control);
  if (control == 1) {
    set_active(selected1, true);
    set_active(selected2, false);
  } else if (control == 2) {
    set_active(selected1, false);
    set_active(selected2, true);
  }
}

// Only opens the dialog; the game quits in yes().
void PCMainUI::exit() {
  next_back();
  set_active(exit_panel, true);
  show_rect_banner();
}

void PCMainUI::yes() {
  click();
  engine().quit();
}

void PCMainUI::no() {
  click();
  set_active(exit_panel, false);
  hide_rect_banner();
}

void PCMainUI::rate_us() {
  click();
  const state::GameSettings& c = state::GameSettings::current();
  // The id is appended directly to the prefix, so the configured prefix must already contain
  // everything that comes before it.
  engine().open_url(c.store_page_prefix.value + c.application_id.value);
}

void PCMainUI::privacy_policy() { engine().open_url(state::GameSettings::current().privacy_policy.value); }

// --- the country flag ----------------------------------------------------------------------

void PCMainUI::ShowFlagPanel() {
  // The overlay hides the menu at once, and ShowFlagP() swaps it for the flag panel five seconds
  // later.
  set_active(PCLoadingPannel, true);
  start_sequence(ShowFlagP());
}

void PCMainUI::ShowCountery(int CountryNo) {
  // Country 3 uses index 2. For 0 the cast wraps to a huge number, but the CountryNo < 1 test
  // returns before the index is used. Both lists must have an entry, since the texture and the
  // glow change together.
  const auto i = std::size_t(CountryNo - 1);
  if (CountryNo < 1 || i >= PCFlagTexture.size() || i >= PCFlagGlow.size()) {
    engine::log_error("PCMainUI: no country " + std::to_string(CountryNo));
    return;
  }
  engine::prefs(engine()).set_int(keys::CurrentCountry, CountryNo);
  if (engine::ui::Image* flag = PCFlagMaterial.get()) flag->texture = PCFlagTexture[i];
  if (engine::ui::Button* b = PCFlagNextButton.get()) b->interactable = true;
  // Clearing every glow first leaves exactly one lit, whichever was on before, including the one
  // on_start() lit by default.
  for (auto& g : PCFlagGlow) set_active(g, false);
  set_active(PCFlagGlow[i], true);
}

void PCMainUI::PressNextButton() {
  // The sequence begins with a wait, so the flag panel stays active under the overlay until it
  // resumes.
  start_sequence(ShowMainMenuPanelAfterSelectContry());
  // Lets later visits leave the flags without confirming; nothing in this class turns the button
  // off again.
  set_active(PCFlagPannelBackButton, true);
  set_active(PCLoadingPannel, true);
}

// Leaves the flags without confirming: the panel closes at once and the menu follows. isStartGame
// is not touched, so the daily reward still waits for the first confirmation.
void PCMainUI::HideFlagPanel() {
  set_active(PCFlagPannel, false);
  set_active(PCLoadingPannel, true);
  start_sequence(ShowMainMenuPanel());
}

engine::Sequence PCMainUI::ShowFlagP() {
  // The banner is not hidden when the flag panel appears; whichever sequence leaves the panel does
  // that.
  show_rect_banner();
  co_await engine::wait(5.0);
  set_active(PCLoadingPannel, false);
  set_active(PCFlagPannel, true);
}

engine::Sequence PCMainUI::ShowMainMenuPanel() {
  co_await engine::wait(5.0);
  hide_rect_banner();
  set_active(PCLoadingPannel, false);
  set_active(PCMainMenuPannel, true);
}

// The first confirmation of a run leads to the daily reward, later ones to the menu.
engine::Sequence PCMainUI::ShowMainMenuPanelAfterSelectContry() {
  co_await engine::wait(5.0);
  hide_rect_banner();
  set_active(PCLoadingPannel, false);
  if (isStartGame) {
    isStartGame = false;
    set_active(PCDailyRewardPannel, true);
    set_active(PCFlagPannel, false);
  } else {
    // The flag panel is drawn over the menu: left open, it would put the player back on the
    // flags once the overlay lifts. It closes, and the player lands on the menu.
    set_active(PCFlagPannel, false);
    set_active(PCMainMenuPannel, true);
  }
}

// --- the daily reward ----------------------------------------------------------------------

void PCMainUI::ShowDailyReward() {
  engine::log("Vrendel 01");
  start_sequence(ShowDR());
}

void PCMainUI::CloseDailyReward() {
  engine::log("Vrendel 01");
  start_sequence(CloseDR());
}

// Plays only the sound. Opening the reward panel is the work of ShowDailyReward(), whose name
// differs in little more than case.
void PCMainUI::show_daily_reward() { gift(); }

engine::Sequence PCMainUI::ShowDR() {
  set_active(PCLoadingPannel, true);
  // Here the banner lasts only as long as the overlay, so it is gone when the reward panel
  // appears.
  show_rect_banner();
  co_await engine::wait(5.0);
  hide_rect_banner();
  set_active(PCLoadingPannel, false);
  set_active(PCDailyRewardPannel, true);
}

engine::Sequence PCMainUI::CloseDR() {
  engine::log("Vrendel 02");
  // The flag panel is drawn over the menu, so it must be closed before the menu is shown.
  set_active(PCFlagPannel, false);
  set_active(PCLoadingPannel, true);
  show_rect_banner();
  co_await engine::wait(5.0);
  hide_rect_banner();
  set_active(PCLoadingPannel, false);
  set_active(PCMainMenuPannel, true);
}

// Pays and announces a claim the calendar has already recorded. Without a calendar there is no
// reward to look up, so it returns before paying.
void PCMainUI::OnClaimPrize(int day) {
  engine::log("Day : " + std::to_string(day));
  engine::DailyRewardPanel* calendar = PCDailyRewardCalendar.get();
  if (!calendar) {
    engine::log_error("PCMainUI: no reward calendar for day " + std::to_string(day));
    return;
  }
  if (engine::Object* popup = calendar->reward_popup.get()) popup->set_active(true);
  const engine::RewardDay& reward = calendar->calendar.reward(day);
  std::string message;
  // An amount of 1 or more is paid as cash, so 500 with the unit "coins" ends its message in "500
  // coins!". With 0, nothing is added to the balance and the message names only the unit.
  if (reward.amount >= 1) {
    if (PCRewardedAd* cash = PCRewardedAd::Instance.get()) {
      cash->PCAddCash(reward.amount);
    } else {
      // The calendar has already recorded the claim: pay straight into the balance so the prize
      // is not lost without the menu's cash labels.
      engine::log_error("PCMainUI: no rewarded-cash behaviour; paying the daily reward directly");
      CoinBalance::Add(reward.amount);
    }
    message = "Congrates You have got " + std::to_string(reward.amount) + " " + reward.unit + "!";
  } else {
    engine::log("Reward2 : " + std::to_string(reward.amount));
    message = "You got " + reward.unit + "!";
  }
  // Set last, once the message is known; a missing text does not undo the payment.
  if (engine::ui::Text* t = calendar->reward_text.get()) t->text = message;
}
