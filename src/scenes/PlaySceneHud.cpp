// The play scene's screens (data/ui/play_hud.json): the HUD (clock, coins, minimap, pause), the
// on-foot and driving controls, the instruction panel with OK, the call bar with its analysis
// animation, the briefing, the loading panel, the mission result panels, the pause panel and the
// fade, and beside them the objective marker, the gauges, the ram icons and the controls' icons.
// Here they are wired to the controllers.
#include <memory>
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/PutBackPrompt.h"
#include "gameplay/HudCarGauges.h"
#include "gameplay/HudHitCounter.h"
#include "gameplay/HudMapRoute.h"
#include "gameplay/HudPressAnimation.h"
#include "gameplay/HudTargetMarker.h"
#include "gameplay/OpenWorldPopUp.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/SystemSetting.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/minimap/minimap.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/HudIcons.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"
#include "gameplay/PlaySceneHoldButton.h"
#include "scenes/UiKit.h"

namespace scenes::play {

using engine::Object;

namespace {

// What the driver reads beside the game's own HUD: the objective's marker and arrow, the speed
// and damage gauges, the rams as icons, and the controls' answer to a press. They only read the
// scene.
void build_hud_helpers(engine::Engine& e, engine::ui::LayoutLoader& screen, GameManager& gm) {
  auto obj = [](Object& o) { return engine::Ref<Object>(o); };
  // On an object of their own: they hide and show the widgets they look after.
  Object& helpers = e.create("HUD Helpers");
  auto& marker = helpers.add<HudTargetMarker>();
  marker.marker = obj(screen.object("Target Marker"));
  marker.marker_distance = &screen.text("Target Distance");
  marker.arrow = obj(screen.object("Target Arrow"));
  marker.arrow_image = &screen.image("Target Arrow Picture");
  marker.arrow_distance = &screen.text("Target Arrow Distance");
  for (const auto& view : {gm.PCPolicemanCamera, gm.PCPoliceCarCamera})
    if (auto* cam = view ? view->get<engine::Camera>() : nullptr) marker.cameras.emplace_back(*cam);
  for (const char* card : {"PCInstructionPannel", "PCOpenWorldMissionBar", "LoadingPopUp", "Mission Complete Panel",
                           "Mission Failed Panel"})
    marker.cards.push_back(obj(screen.object(card)));
  for (const auto& b : gm.vehicleButton)
    if (b) marker.avoid.push_back(b);
  // Not the look pad (personButton[0]): half the screen of nothing drawn but its icon and caption.
  for (std::size_t k = 1; k < gm.personButton.size(); ++k)
    if (gm.personButton[k]) marker.avoid.push_back(gm.personButton[k]);
  for (const char* part : {"PCSirenBtn", "Speed Dial Track", "Damage Gauge", "PCTimeBar", "Hit Counter", "PCCoinBar",
                           "CashTextAnim", "Pause Button", "PCMimiMap", "Look Icon", "Look Caption"})
    marker.avoid.push_back(obj(screen.object(part)));

  auto& gauges = helpers.add<HudCarGauges>();
  gauges.gauges = obj(screen.object("Car Gauges"));
  if (!gm.vehicleButton.empty()) gauges.driving = gm.vehicleButton[0];
  gauges.speed_dial = &screen.image("Speed Dial");
  gauges.speed_text = &screen.text("Speed Figure");
  gauges.damage_bar = &screen.image("Damage Bar");
  gauges.damage_text = &screen.text("Damage Figure");
  gauges.repair_notice = obj(screen.object("Repair Notice"));
  gauges.repair_glow = obj(screen.object("Repair Glow"));

  // The way to the objective on the minimap, over the city's streets and the ring.
  if (gm.PCMimiMap) {
    auto& route = helpers.add<HudMapRoute>();
    route.map = gm.PCMimiMap;
    route.network = city::RoadGraph::get().network();
    marker.route_map = gm.PCMimiMap;
  }

  // On foot by an overturned police car: its Reload button.
  helpers.add<PutBackPrompt>().button = obj(screen.object("Put Back Button"));

  auto& hits = helpers.add<HudHitCounter>();
  hits.bar = obj(screen.object("Hit Counter"));
  for (int k = 0; k < 4; ++k) hits.icons.emplace_back(screen.image("Hit Icon[" + std::to_string(k) + "]"));

  // Each control, by its node, and the prefix of its icon and glow.
  const std::pair<const char*, const char*> controls[] = {
      {"vehicleButton[0]", "Gas"},         {"vehicleButton[1]", "Brake"},     {"vehicleButton[2]", "Steer Left"},
      {"vehicleButton[3]", "Steer Right"}, {"vehicleButton[4]", "Handbrake"}, {"vehicleButton[5]", "Repair"},
      {"vehicleButton[6]", "Reload"},      {"vehicleButton[7]", "Horn"},      {"PCSirenBtn", "Siren"},
      {"personButton[1]", "Walk"},         {"personButton[2]", "Back"},       {"personButton[3]", "Right"},
      {"personButton[4]", "Left"},         {"Put Back Button", "Put Back"},   {"Pause Button", "Pause"}};
  for (const auto& [node, name] : controls) {
    auto& press = screen.object(node).add<HudPressAnimation>();
    const std::string icon = std::string(name) + " Icon";
    if (screen.has(icon)) press.icon = obj(screen.object(icon));
    press.glow = obj(screen.object(std::string(name) + " Glow"));
  }
}

}  // namespace

void build_hud(Build& b) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  auto obj = [](Object& o) { return engine::Ref<Object>(o); };
  make_hud_icons();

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
  for (int k = 0; k <= 8; ++k)
    gm.vehicleButton.push_back(obj(screen.object("vehicleButton[" + std::to_string(k) + "]")));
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
  map->heading_up = true;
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
  gm.PCOpenWorldFailReason = &screen.text("PCOpenWorldFailReason");

  // The fade while the policeman gets into the car, and the pause panel over everything.
  gm.PCFadeImage = obj(screen.object("PCFadeImage"));
  b.ui.pause_panel = obj(screen.object("pause_panel"));
  b.ui.t_level = &screen.text("t_level");

  build_hud_helpers(e, screen, gm);
}

}  // namespace scenes::play
