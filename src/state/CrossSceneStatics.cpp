/*
 * Publishes the cross-scene values under text names and puts them back to their starting values.
 * Both functions work on the same static members, and the reset also drops the recorded career
 * win.
 */
#include "state/CrossSceneStatics.h"

#include "platform/core/statics.h"
#include "state/CareerWin.h"

namespace state {

// The registry is given addresses of static members, which last as long as the program.
void register_statics() {
  using engine::Statics;
  Statics::add("GameManager.ISPCLevelCompleted", &GameManagerStatics::ISPCLevelCompleted);
  Statics::add("GameManager.isLevelTimeStart", &GameManagerStatics::isLevelTimeStart);
  Statics::add("GameManager.PCLevelTime", &GameManagerStatics::PCLevelTime);
  Statics::add("GameManager.PCLevelScore", &GameManagerStatics::PCLevelScore);
  Statics::add("GameManager.OpenWorldTotalCheckPoint", &GameManagerStatics::OpenWorldTotalCheckPoint);
  Statics::add("PCMainUI.isShowOpenAd", &PCMainUIStatics::isShowOpenAd);
  Statics::add("PCMainUI.isStartGame", &PCMainUIStatics::isStartGame);
  Statics::add("PCMainUI.isGoToGerage", &PCMainUIStatics::isGoToGerage);
  Statics::add("item_selection.item_counter", &item_selectionStatics::item_counter);
}

void reset_statics() {
  if (!engine::Engine::current_or_null()) return;  // a new engine starts from them anyway
  GameManagerStatics::ISPCLevelCompleted.reset();
  GameManagerStatics::isLevelTimeStart.reset();
  GameManagerStatics::PCLevelTime.reset();
  GameManagerStatics::PCLevelScore.reset();
  GameManagerStatics::OpenWorldTotalCheckPoint.reset();
  PCMainUIStatics::isShowOpenAd.reset();
  PCMainUIStatics::isStartGame.reset();
  PCMainUIStatics::isGoToGerage.reset();
  item_selectionStatics::item_counter.reset();
  // The record belongs to the run as well: left set, it would make the next win's Record return at
  // once, with no coins paid.
  CareerWin::Forget();
}

}  // namespace state
