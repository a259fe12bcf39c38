#include "scenes/GameScenes.h"

#include "platform/core/engine.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/PlayScene.h"

namespace scenes {

void register_game(engine::Engine& e) {
  // "Splash" first: the build's first scene, where the two cross-scene managers are made.
  e.register_scene("Splash", build_splash);
  e.register_scene("PCMainMenu", build_main_menu);
  register_play_scene(e);  // "PCGamePlay" and its mission templates
  e.register_scene("PCLevelEnd", build_level_end);
}

}  // namespace scenes
