#pragma once
// A won career level is the player's the moment the criminal is caught: the win is recorded then
// (the level opened in "HighestLevel", its coins paid into "TotalCash"), so every way out of the
// seconds before the result screen keeps it: the pause menu's Main Menu, Garage or Retry, or
// closing the game. The result screen shows what the record paid and pays it no second time.
// One record per play of a level: the play scene's start forgets the last one, so a level won
// again pays again.
#include <cstdint>

#include "platform/core/per_engine.h"

class CareerWin {
 public:
  // Records the win of the level in "SelectLevel" with the coins of `GameManager.PCLevelScore`,
  // unless this play's win is already recorded.
  static void Record();
  static void Forget();
  static bool Recorded() { return recorded_; }
  // What the record paid (less than the score when the balance was held at its top), and
  // "HighestLevel" as it was before the win.
  static std::int32_t CoinsPaid() { return coins_paid_; }
  static std::int32_t HighestLevelBefore() { return highest_before_; }

  // The unlock rule: a career level won above the highest one completed opens the next, except
  // the last level, after which there is nothing to open.
  static bool Opens(std::int32_t mode, std::int32_t level, std::int32_t highest);
  static constexpr std::int32_t LastLevel = 10;

 private:
  static inline engine::PerEngine<bool> recorded_{false};
  static inline engine::PerEngine<std::int32_t> coins_paid_{0};
  static inline engine::PerEngine<std::int32_t> highest_before_{0};
};
