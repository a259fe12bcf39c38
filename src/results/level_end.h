#pragma once
// The controller of "PCLevelEnd": the result of the level just played, its coins, the unlock of
// the next level, and the two rewarded-video rewards the ad manager pays back into.
#include <cstdint>
#include <optional>

#include "ads/RewardedVideoPayee.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

class level_end : public RewardedVideoPayee {
 public:
  // The level end of the loaded "PCLevelEnd" scene; set at creation.
  static inline engine::PerEngineRef<level_end> Instance;

  engine::Ref<engine::Object> PCLevelComplete;
  engine::Ref<engine::Object> PCLevelFail;
  engine::Ref<engine::Object> PCLoading;
  engine::Ref<engine::ui::Button> PCRewardedVideoButton;
  engine::Ref<engine::ui::Button> PCSkipLevelButton;

 private:
  std::int32_t PCDoubleScore = 0;

 public:
  engine::Ref<engine::ui::Text> t_coin;
  engine::Ref<engine::ui::Text> t_totalCoins;

 private:
  std::int32_t PCCurrentLevel = 0;
  std::int32_t PCHighestLevel = 0;
  std::int32_t PCCurrentMode = 0;
  std::int32_t PCTotalCoins = 0;

 public:
  void on_create() override;
  void on_start() override;
  void publish(engine::Operations& ops) override;
  // The ad manager's payments for a rewarded video watched here.
  void PayRewardedCoins() override { PCOnRewardedComplete(); }
  void PayRewardedSkipLevel() override { PCOnRewardedCompleteForSkipLevel(); }

  void GoToMainMenu();
  void PCRestartLevel();
  void PCLevelRestart();
  void PCLoadNextLevel();
  void PCLoadGamePlay();
  void PCUnlockNextLevel();
  void ShowRewardedAdForCoins();
  // Called back by the ad manager's reward dispatch, by these published names.
  void PCOnRewardedComplete();
  void ShowRewardedAdForSkipLevel();
  void PCOnRewardedCompleteForSkipLevel();

 private:
  engine::Sequence PCLevelEnd();
  // The unlock rule, with "HighestLevel" as given (the value before a recorded win) or as saved.
  void unlock_next_level(std::optional<std::int32_t> highest);
};
