#pragma once
// A scene of the renderer's own, to develop and measure against before the game's scenes draw:
// a city grid of boxes with lamps and trees, a car driving a loop with a chase camera, a
// minimap camera, a health bar over the car, and a HUD with a panel, texts, buttons in their
// three looks, a slider, a radial fill and a spinner. Registers both demo scenes.
#include <string>

namespace engine {
class Engine;
}

namespace demo {

struct DemoOptions {
  int blocks = 10;  // a blocks x blocks grid, 80 m apart
  bool hud = true;
};

inline constexpr const char* demo_scene_name = "RenderDemo";
// The same city with test ads on top: a banner in each top corner, a medium rectangle bottom
// left, and an interstitial that opens as soon as it has loaded.
inline constexpr const char* demo_ads_scene_name = "RenderDemoAds";

void register_demo_scene(engine::Engine& e, DemoOptions options = {});

}  // namespace demo
