/*
 * Each enabling starts with both panels hidden, shows the analysis bar from 1 s to 4 s, then swaps
 * in the level data and sets the decline timer going.
 */
#include "gameplay/OpenWorldPopUp.h"

#include "gameplay/GameManager.h"

using engine::set_active;

void OpenWorldPopUp::on_enable() {
  set_active(PCAnalysisBar, false);
  set_active(PCLevelData, false);
  start_sequence(ShowBar());
}

engine::Sequence OpenWorldPopUp::ShowBar() {
  co_await engine::wait(1.0);
  set_active(PCAnalysisBar, true);
  co_await engine::wait(3.0);
  set_active(PCAnalysisBar, false);
  set_active(PCLevelData, true);
  if (GameManager* gm = GameManager::Instance.get()) {
    gm->isPCDeclineTimerStart = true;
    gm->PCOpenWorldInstruction();
  }
}
