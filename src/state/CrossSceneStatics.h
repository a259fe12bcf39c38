#pragma once
// Values that outlive a scene for one run of the game (one engine: each starts from the values
// below). Each game class inherits its block, so the game reads them as GameManager::PCLevelTime,
// PCMainUI::isShowOpenAd, ...
#include <cstdint>

#include "platform/core/per_engine.h"

struct GameManagerStatics {
  static inline engine::PerEngine<bool> ISPCLevelCompleted{false};            // the career level just played was won
  static inline engine::PerEngine<bool> isLevelTimeStart{false};              // the level clock runs
  static inline engine::PerEngine<float> PCLevelTime{0.f};                    // seconds left on the level clock
  static inline engine::PerEngine<std::int32_t> PCLevelScore{0};              // coins for completing the career level
  static inline engine::PerEngine<std::int32_t> OpenWorldTotalCheckPoint{0};  // checkpoints that complete a mission
};

struct PCMainUIStatics {
  static inline engine::PerEngine<bool> isShowOpenAd{true};  // the menu's opening has not shown its app-open ad yet
  static inline engine::PerEngine<bool> isStartGame{true};   // no flag confirmed yet in this run
  // Set by the play scene's garage button, so the menu opens on the garage.
  static inline engine::PerEngine<bool> isGoToGerage{false};
};

struct item_selectionStatics {
  static inline engine::PerEngine<std::int32_t> item_counter{0};  // index of the vehicle shown in the garage
};

namespace state {

// Makes the statics readable by name ("GameManager.PCLevelTime") for the runner and tests.
void register_statics();
// Back to the values of a fresh start, in the current engine (tests that play several runs).
void reset_statics();

}  // namespace state
