#include "state/CrossSceneStatics.h"

#include "platform/core/statics.h"

namespace state {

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
  GameManagerStatics::ISPCLevelCompleted = false;
  GameManagerStatics::isLevelTimeStart = false;
  GameManagerStatics::PCLevelTime = 0.f;
  GameManagerStatics::PCLevelScore = 0;
  GameManagerStatics::OpenWorldTotalCheckPoint = 0;
  PCMainUIStatics::isShowOpenAd = true;
  PCMainUIStatics::isStartGame = true;
  PCMainUIStatics::isGoToGerage = false;
  item_selectionStatics::item_counter = 0;
}

}  // namespace state
