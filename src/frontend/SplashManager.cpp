/*
 * Starts one timed sequence that waits, then loads the menu scene.
 */
#include "frontend/SplashManager.h"

#include "platform/core/engine.h"

void SplashManager::on_start() { start_sequence(LoadNextScene()); }

engine::Sequence SplashManager::LoadNextScene() {
  co_await engine::wait(5.0);
  engine().load_scene("PCMainMenu");
}
