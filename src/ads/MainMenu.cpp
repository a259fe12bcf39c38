/*
 * Passes the menu's ad requests to AdsManager, which decides whether an ad is ready; with no
 * manager present, each request is skipped.
 */
#include "ads/MainMenu.h"

#include "ads/AdsManager.h"

void MainMenu::on_start() {
  // Lets the menu scene run without ads.
  if (!AdsManager::Instance) return;
  AdsManager::Instance->ShowTopLeftBanner();
  AdsManager::Instance->ShowTopRightBanner();
  AdsManager::Instance->ShowRectBanner();
}

void MainMenu::publish(engine::Operations& ops) {
  ops.add("ShowInter", [this] { ShowInter(); });
  ops.add("ShowOpenAd", [this] { ShowOpenAd(); });
}

void MainMenu::ShowInter() {
  if (AdsManager::Instance) AdsManager::Instance->showInterstitialAd();
}

void MainMenu::ShowOpenAd() {
  if (AdsManager::Instance) AdsManager::Instance->ShowOpenAd();
}
