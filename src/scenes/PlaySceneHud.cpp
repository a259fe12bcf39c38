// The play scene's screens (data/ui/play_hud.json): the HUD (clock, coins, minimap, pause), the
// on-foot and driving controls, the instruction panel with OK, the call bar with its analysis
// animation, the briefing, the loading panel, the mission result panels, the pause panel and the
// fade. Here they are wired to the controllers.
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/OpenWorldPopUp.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/SystemSetting.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/minimap/minimap.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/PlayScene.h"
#include "gameplay/PlaySceneHoldButton.h"
#include "scenes/UiKit.h"

namespace scenes::play {

using engine::Object;

void build_hud(Build& b) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  auto obj = [](Object& o) { return engine::Ref<Object>(o); };

  // The driving panel: its horn, held to sound, and its assist switches with their repair. The
  // cars are built with every assist on.
  auto& panel = e.create("SystemSetting").add<SystemSetting>();

  engine::ui::LayoutLoader::Hooks hooks;
  hooks.nodes["vehicleButton[7]"] = [&](Object& horn) {
    auto& hold = horn.add<PlaySceneHoldButton>();
    hold.target = engine::Ref<engine::Behaviour>(panel);
    hold.on_press = "playBusHorn";
    hold.on_release = "stopBusHorn";
  };
  // The minimap: a framed picture of the top-down camera's texture, and its icon layer.
  engine::Camera* map_camera = nullptr;
  engine::minimap::MapCanvas* map = nullptr;
  auto add_minimap = [&](Object& frame) {
    auto& cam = e.create("Minimap Camera").add<engine::Camera>();
    cam.to_texture = true;
    cam.texture_name = "minimap";
    cam.texture_size = 256;
    cam.orthographic = true;
    cam.ortho_half_height = 220.f;
    cam.far_plane = 600.f;
    cam.depth = -10.f;
    map_camera = &cam;
    map = &frame.add<engine::minimap::MapCanvas>();
  };
  hooks.nodes["PCMimiMap"] = add_minimap;
  OpenWorldPopUp* popup = nullptr;
  auto add_popup = [&](Object& bar) { popup = &bar.add<OpenWorldPopUp>(); };
  hooks.nodes["PCOpenWorldMissionBar"] = add_popup;
  auto screen = kit::load_screen(e, "play_hud", std::move(hooks));
  // A screen file that could not be read built none of these nodes: the stand-ins get them.
  if (!map) add_minimap(screen.object("PCMimiMap"));
  if (!popup) add_popup(screen.object("PCOpenWorldMissionBar"));
  screen.bind({{"gm", &gm}, {"ui", &b.ui}, {"assists", &panel}});

  // Driving controls on their own canvas: the hand-over enables it in a career level; it starts
  // enabled so that free roam (whose hand-over leaves it as it is) can be driven too.
  gm.HudCameraCanvas = obj(screen.object("HudCameraCanvas"));
  for (int k = 0; k <= 4; ++k) gm.personButton.push_back(obj(screen.object("personButton[" + std::to_string(k) + "]")));
  for (int k = 0; k <= 8; ++k) gm.vehicleButton.push_back(obj(screen.object("vehicleButton[" + std::to_string(k) + "]")));
  panel.abs_on = obj(screen.object("abs_on"));
  panel.abs_off = obj(screen.object("abs_off"));
  panel.tcs_on = obj(screen.object("tcs_on"));
  panel.tcs_off = obj(screen.object("tcs_off"));
  panel.esp_on = obj(screen.object("esp_on"));
  panel.esp_off = obj(screen.object("esp_off"));
  gm.PCSirenBtn = obj(screen.object("PCSirenBtn"));
  b.ui.PCSirenOnIcon = obj(screen.object("PCSirenOnIcon"));
  b.ui.PCSirenOffIcon = obj(screen.object("PCSirenOffIcon"));

  // The clock, the coins and the minimap.
  gm.PCLevelTimerText = &screen.text("PCLevelTimerText");
  gm.PCTimeBar = obj(screen.object("PCTimeBar"));
  gm.t_TotalCoins = &screen.text("t_TotalCoins");
  gm.PCCoinBar = obj(screen.object("PCCoinBar"));
  gm.CashTextAnim = obj(screen.object("CashTextAnim"));
  auto& picture = screen.image("Minimap Picture");
  picture.texture = map_camera->texture_name;
  map->camera = engine::Ref<engine::Camera>(*map_camera);
  map->icon_layer = obj(screen.object("Minimap Icons"));
  map->height = 300.f;
  gm.PCMimiMap = engine::Ref<engine::minimap::MapCanvas>(*map);

  // The instruction panel, shown with its OK once the text is typed.
  Object& instructions = screen.object("PCInstructionPannel");
  gm.PCInstructionPannel = obj(instructions);
  gm.PCInstructionText = &screen.text("PCInstructionText");
  gm.PCOkButton = obj(screen.object("PCOkButton"));
  b.ui.instructional_panel = obj(instructions);

  // The call bar: the analysis while the call is traced, then the call's details and answers.
  popup->PCAnalysisBar = obj(screen.object("PCAnalysisBar"));
  popup->PCLevelData = obj(screen.object("PCLevelData"));
  gm.PCOpenWorldMissionBar = obj(screen.object("PCOpenWorldMissionBar"));
  gm.PCOpenWorldPopUpTitle = &screen.text("PCOpenWorldPopUpTitle");
  gm.PCOpenWorldPopUpReward = &screen.text("PCOpenWorldPopUpReward");
  gm.PCOpenWorldPopUpDescription = &screen.text("PCOpenWorldPopUpDescription");
  gm.PCDeclineButtonTimer = &screen.text("PCDeclineButtonTimer");

  // Loading, the mission briefing and the mission results.
  gm.PCLoadingPannel = obj(screen.object("PCLoadingPannel"));
  gm.LoadingMissionName = &screen.text("LoadingMissionName");
  gm.LoadingMissionDescription = &screen.text("LoadingMissionDescription");
  gm.LoadingMissionTimeLeft = &screen.text("LoadingMissionTimeLeft");
  gm.LoadingMissionLevelReward = &screen.text("LoadingMissionLevelReward");
  gm.LoadingPopUp = obj(screen.object("LoadingPopUp"));
  gm.PCOpenWorldLCTitle = &screen.text("PCOpenWorldLCTitle");
  gm.PCOpenWorldLCReward = &screen.text("PCOpenWorldLCReward");
  gm.PCOpenWorldLevelComplete = obj(screen.object("PCOpenWorldLevelComplete"));
  gm.PCOpenWorldLevelFail = obj(screen.object("PCOpenWorldLevelFail"));

  // The fade while the policeman gets into the car, and the pause panel over everything.
  gm.PCFadeImage = obj(screen.object("PCFadeImage"));
  b.ui.pause_panel = obj(screen.object("pause_panel"));
  b.ui.t_level = &screen.text("t_level");
}

}  // namespace scenes::play
