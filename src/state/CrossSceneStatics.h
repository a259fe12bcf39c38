#pragma once
// Values that outlive a scene for one run of the application. Each game class inherits its
// block, so the game reads them as GameManager::PCLevelTime, PCMainUI::isShowOpenAd, ...
#include <cstdint>

struct GameManagerStatics {
  static inline bool ISPCLevelCompleted = false;       // the career level just played was won
  static inline bool isLevelTimeStart = false;         // the level clock runs
  static inline float PCLevelTime = 0.f;               // seconds left on the level clock
  static inline std::int32_t PCLevelScore = 0;         // coins for completing the career level
  static inline std::int32_t OpenWorldTotalCheckPoint = 0;  // checkpoints that complete a mission
};

struct PCMainUIStatics {
  static inline bool isShowOpenAd = true;  // the menu's opening has not shown its app-open ad yet
  static inline bool isStartGame = true;   // no flag confirmed yet in this run
  // Set by the play scene's garage button, so the menu opens on the garage.
  static inline bool isGoToGerage = false;
};

struct item_selectionStatics {
  static inline std::int32_t item_counter = 0;  // index of the vehicle shown in the garage
};

namespace state {

// Makes the statics readable by name ("GameManager.PCLevelTime") for the runner and tests.
void register_statics();
// Back to the values of a fresh application start (tests that play several runs).
void reset_statics();

}  // namespace state
