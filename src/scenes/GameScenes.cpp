#include "scenes/GameScenes.h"

#include "platform/core/engine.h"
#include "scenes/CrossSceneManagers.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/PlayScene.h"

namespace scenes {
namespace {

// A game may start in any scene (--scene): whichever comes first makes what the splash would
// have, so its sounds and ads are there as after a start at the splash.
engine::SceneBuilder started_anywhere(void (*build)(engine::Engine&)) {
  return [build](engine::Engine& e) {
    build_missing_cross_scene_managers(e);
    build(e);
  };
}

}  // namespace

void register_game(engine::Engine& e) {
  // "Splash" first: the build's first scene, where the two cross-scene managers are made.
  e.register_scene("Splash", build_splash);
  e.register_scene("PCMainMenu", started_anywhere(build_main_menu));
  e.register_scene("PCGamePlay", started_anywhere(build_play_scene));
  play::register_mission_templates(e);
  e.register_scene("PCLevelEnd", started_anywhere(build_level_end));
}

}  // namespace scenes
