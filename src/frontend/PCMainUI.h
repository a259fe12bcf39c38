#pragma once
// The main menu's controller: the opening behind the loading overlay, the menu's panels and
// settings, the exit dialog, the web pages, the country flag and the daily reward.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "state/CrossSceneStatics.h"

namespace engine {
class DailyRewardPanel;
}

class PCMainUI : public engine::Behaviour, public PCMainUIStatics {
 public:
  using ObjectRef = engine::Ref<engine::Object>;

  ObjectRef exit_panel;
  ObjectRef sound_on;
  ObjectRef soundOff;
  ObjectRef setting_panel;
  ObjectRef store_pannel;
  ObjectRef PCGeragePannel;
  ObjectRef PCLoadingPannel;
  ObjectRef PCMainMenuPannel;
  ObjectRef PCLevelSelectionPannel;
  ObjectRef PCModeSelectionPannel;
  ObjectRef PCFlagPannel;
  ObjectRef PCFlagPannelBackButton;
  ObjectRef PCDailyRewardPannel;
  ObjectRef selected1;
  ObjectRef selected2;
  ObjectRef CreditPanel;
  ObjectRef slider;  // carries the music-volume slider
  // The image whose main texture shows the chosen flag.
  engine::Ref<engine::ui::Image> PCFlagMaterial;
  std::vector<std::string> PCFlagTexture;  // texture names, country 1 first
  std::vector<ObjectRef> PCFlagGlow;
  engine::Ref<engine::ui::Button> PCFlagNextButton;
  // The reward calendar in PCDailyRewardPannel, whose rewards and pop-up the claim fills.
  engine::Ref<engine::DailyRewardPanel> PCDailyRewardCalendar;

  void on_start() override;
  void publish(engine::Operations& ops) override;

  void play();
  void goToGerageShop();
  void BackFromGerageShop();
  void show_store_pannel();
  void back_from_store_pannel();
  void back_from_Shop();
  void back_from_modeSelection();
  void backFromLevelSelection();
  void mode_Set(int val);
  void hideAll();
  void ShowCreditPanel();
  void HideCreditPanel();
  void show_setting();
  void hide_setting();
  void change_setting();
  void sound_on_func();
  void sound_off_func();
  void contrel_set(int control);
  void exit();
  void yes();
  void no();
  void rate_us();
  void privacy_policy();

  // The country flag and the daily reward.
  void ShowFlagPanel();
  void ShowCountery(int CountryNo);
  void PressNextButton();
  void HideFlagPanel();
  void ShowDailyReward();
  void CloseDailyReward();
  void show_daily_reward();
  void OnClaimPrize(int day);

 private:
  engine::Sequence PCShowMainMenu();
  engine::Sequence ShowFlagP();
  engine::Sequence ShowMainMenuPanel();
  engine::Sequence ShowMainMenuPanelAfterSelectContry();
  engine::Sequence ShowDR();
  engine::Sequence CloseDR();
};
