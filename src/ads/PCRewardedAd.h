#pragma once
// The menu's rewarded-video pop-up and coin balance labels; pays the 500 coins of a watched
// video and adds the daily reward's prize.
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class PCRewardedAd : public engine::Behaviour {
 public:
  // The PCRewardedAd of the loaded menu scene; set at creation, no check for a second copy.
  static inline engine::PerEngineRef<PCRewardedAd> Instance;

  static constexpr std::int32_t VideoReward = 500;

  engine::Ref<engine::Object> PCRewardedVideoPup;
  std::vector<engine::Ref<engine::ui::Text>> PCTotalCash;  // every label showing "TotalCash"

  void on_create() override;
  void on_start() override;
  void publish(engine::Operations& ops) override;

  void PCShowRewardedVideoPopUp();
  void PCHideRewardedVideoPopUp();
  void PCShowRewardedVideoAd();
  void PCPCOnCompleteRewardedVideoAd();
  void PCAddCash(std::int32_t ToAdd);

 private:
  void ShowBalance();
};
