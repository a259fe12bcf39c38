#pragma once
// A screen above the ads layer that pays what a rewarded video earns there. The ad manager reaches
// it through this handle, never through its class, so the ads layer depends on nothing above it.
#include "platform/core/behaviour.h"
#include "platform/core/per_engine_ref.h"
#include "platform/core/ref.h"

class RewardedVideoPayee : public engine::Behaviour {
 public:
  // The payee of the level-end scene while it is loaded; it sets this itself.
  static inline engine::PerEngineRef<RewardedVideoPayee> LevelEnd;

  virtual void PayRewardedCoins() = 0;      // the reward selector was 1
  virtual void PayRewardedSkipLevel() = 0;  // the reward selector was 2
};
