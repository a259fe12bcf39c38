/*
 * Builds the splash scene in code: first the managers that outlive scenes, then a camera, the
 * splash behaviour and the laid-out screen.
 */
#include "frontend/SplashManager.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "scenes/CrossSceneManagers.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"

namespace scenes {

void build_splash(engine::Engine& e) {
  build_cross_scene_managers(e);

  e.create("SplashCamera").add<engine::Camera>().clear_color = {0.03f, 0.05f, 0.11f, 1.f};
  e.create("SplashManager").add<SplashManager>();

  kit::load_screen(e, "splash");
}

}  // namespace scenes
