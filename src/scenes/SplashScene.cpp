#include "frontend/SplashManager.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "scenes/CrossSceneManagers.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"

namespace scenes {

void build_splash(engine::Engine& e) {
  build_cross_scene_managers(e);

  e.create("SplashCamera").add<engine::Camera>().clear_color = {0.03f, 0.05f, 0.11f, 1.f};
  e.create("SplashManager").add<SplashManager>();

  auto& canvas = kit::canvas(e, "SplashCanvas");
  auto& bg = kit::screen(e, canvas, "SplashBackground", {0.03f, 0.05f, 0.11f, 1.f});
  kit::image(e, bg, "SplashSirenRed", {0.5f, 0.3f}, {-70.f, 0.f}, {120.f, 36.f}, kit::colour::red);
  kit::image(e, bg, "SplashSirenBlue", {0.5f, 0.3f}, {70.f, 0.f}, {120.f, 36.f}, kit::colour::blue);
  kit::label(e, bg, "SplashTitle", "Siren City", {0.5f, 0.45f}, {0.f, 0.f}, {900.f, 90.f}, 72.f).bold = true;
  kit::label(e, bg, "SplashSubtitle", "Police Pursuit", {0.5f, 0.45f}, {0.f, 70.f}, {900.f, 50.f}, kit::body_px,
             kit::colour::gold);
  auto& loading = kit::loading_overlay(e, bg, "SplashLoading");
  loading.get<engine::ui::Image>()->color.a = 0.f;  // only the indicator and its text over the title screen
  // Under the title and its "Loading..." line, not across them.
  if (auto* ring = loading.find_child("SplashLoading Indicator"))
    if (auto* r = ring->get<engine::ui::Rect>()) r->position = {0.f, 190.f};
  loading.set_active(true);
}

}  // namespace scenes
