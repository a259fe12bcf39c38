// The play scene's screens: the HUD (clock, coins, minimap, pause), the on-foot and driving
// controls, the instruction panel with OK, the call bar with its analysis animation, the
// briefing, the loading panel, the mission result panels, the pause panel and the fade.
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/OpenWorldPopUp.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/SystemSetting.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/touch/look_pad.h"
#include "platform/touch/touch_button.h"
#include "platform/minimap/minimap.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/spinner.h"
#include "platform/ui/text.h"
#include "scenes/PlayScene.h"
#include "gameplay/PlaySceneHoldButton.h"
#include "scenes/UiKit.h"
#include "state/TotalCashLabel.h"

namespace scenes::play {
namespace {

using engine::Object;
namespace ui = engine::ui;
namespace colour = kit::colour;

engine::Ref<ui::Text> text_ref(ui::Text& t) { return engine::Ref<ui::Text>(t); }
engine::Ref<Object> obj_ref(Object& o) { return engine::Ref<Object>(o); }

// An on-screen control that holds an axis while pressed.
Object& touch(engine::Engine& e, Object& parent, const std::string& name, const std::string& caption, const char* axis,
              float value, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 tint = colour::blue) {
  auto& b = kit::button(e, parent, name, caption, anchor, pos, size, tint);
  b.object().add<engine::TouchButton>(axis, value);
  return b.object();
}

// The minimap: a framed picture of the top-down camera's texture, and its icon layer.
void minimap(Build& b, Object& hud) {
  engine::Engine& e = b.e;
  Object& frame = kit::panel(e, hud, "PCMimiMap", {0.f, 0.5f}, {130.f, -20.f}, {220.f, 220.f});
  auto& pic = kit::image(e, frame, "Minimap Picture", {0.5f, 0.5f}, {0.f, 0.f}, {204.f, 204.f}, colour::white);
  Object& layer = kit::fill(e, pic.object(), "Minimap Icons");
  Object& cam_obj = e.create("Minimap Camera");
  auto& cam = cam_obj.add<engine::Camera>();
  cam.to_texture = true;
  cam.texture_name = "minimap";
  cam.texture_size = 256;
  cam.orthographic = true;
  cam.ortho_half_height = 220.f;
  cam.far_plane = 600.f;
  cam.depth = -10.f;
  pic.texture = cam.texture_name;
  auto& map = frame.add<engine::minimap::MapCanvas>();
  map.camera = engine::Ref<engine::Camera>(cam);
  map.icon_layer = obj_ref(layer);
  map.height = 300.f;
  b.gm.PCMimiMap = engine::Ref<engine::minimap::MapCanvas>(map);
}

void on_foot_controls(Build& b, Object& hud) {
  engine::Engine& e = b.e;
  auto& list = b.gm.personButton;
  // The look pad first, so every button drawn later sits above it.
  auto& pad_button = kit::button(e, hud, "personButton[0]", "", {0.75f, 0.55f}, {0.f, 0.f}, {620.f, 560.f},
                                 {1.f, 1.f, 1.f, 0.04f});
  pad_button.object().add_alias("Look Pad");
  pad_button.object().add<engine::LookPad>().sensitivity = 0.12f;
  list.push_back(obj_ref(pad_button.object()));
  const glm::vec2 pad{170.f, -150.f};
  const glm::vec2 size{100.f, 90.f};
  list.push_back(obj_ref(touch(e, hud, "personButton[1]", "Walk", "Vertical", 1.f, {0.f, 1.f}, pad + glm::vec2(0, -95), size)));
  list.push_back(obj_ref(touch(e, hud, "personButton[2]", "Back", "Horizontal", 1.f, {0.f, 1.f}, pad + glm::vec2(0, 95), size)));
  list.push_back(obj_ref(touch(e, hud, "personButton[3]", "Right", "Fire1", 1.f, {0.f, 1.f}, pad + glm::vec2(110, 0), size)));
  list.push_back(obj_ref(touch(e, hud, "personButton[4]", "Left", "Fire2", 1.f, {0.f, 1.f}, pad + glm::vec2(-110, 0), size)));
  list[1]->add_alias("Walk Forward Button");
  list[2]->add_alias("Walk Backward Button");
  list[3]->add_alias("Strafe Right Button");
  list[4]->add_alias("Strafe Left Button");
}

// The assists: ABS, TCS and ESP switches beside the pause button, each showing its on or its
// off icon, and the panel's repair. The cars are built with every assist on.
Object& assist_switches(Build& b, Object& drive_hud, SystemSetting& panel) {
  engine::Engine& e = b.e;
  // Under the pause button, clear of the clock at the top centre.
  Object& row = kit::group(e, drive_hud, "vehicleButton[8]", {0.f, 0.f}, {355.f, 150.f}, {450.f, 80.f});
  row.add_alias("Assists Panel");
  struct Switch {
    const char* name;
    const char* op;
    engine::Ref<Object>* on;
    engine::Ref<Object>* off;
  };
  const Switch switches[3] = {{"ABS", "SetABS", &panel.abs_on, &panel.abs_off},
                              {"TCS", "SetTCS", &panel.tcs_on, &panel.tcs_off},
                              {"ESP", "SetESP", &panel.esp_on, &panel.esp_off}};
  for (int k = 0; k < 3; ++k) {
    const Switch& s = switches[k];
    const std::string id = std::string(s.name);
    auto& sw = kit::button(e, row, id + " Switch", "", {0.f, 0.5f}, {50.f + 110.f * float(k), 0.f}, {100.f, 80.f}, colour::night);
    sw.bind(panel, s.op);
    std::string lower = id;
    for (char& c : lower) c = char(c - 'A' + 'a');
    Object& on = kit::label(e, sw.object(), lower + "_on", id, {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 76.f}, 26.f, colour::blue).object();
    on.get<ui::Text>()->bold = true;
    Object& off = kit::label(e, sw.object(), lower + "_off", id + " off", {0.5f, 0.5f}, {0.f, 0.f}, {96.f, 76.f}, 20.f,
                             {0.7f, 0.7f, 0.7f, 1.f})
                      .object();
    off.set_active(false);
    *s.on = obj_ref(on);
    *s.off = obj_ref(off);
  }
  auto& fix = kit::button(e, row, "Assists Repair", "Fix", {0.f, 0.5f}, {380.f, 0.f}, {100.f, 80.f});
  fix.bind(panel, "RepairCar");
  return row;
}

void driving_controls(Build& b, Object& drive_hud) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  auto& list = gm.vehicleButton;
  const glm::vec2 pedal{110.f, 160.f};
  list.push_back(obj_ref(touch(e, drive_hud, "vehicleButton[0]", "Gas", "Gas", 1.f, {1.f, 1.f}, {-90.f, -120.f}, pedal)));
  list.push_back(obj_ref(touch(e, drive_hud, "vehicleButton[1]", "Brake", "Brake", 1.f, {1.f, 1.f}, {-220.f, -100.f},
                               {120.f, 120.f}, colour::red)));
  list.push_back(obj_ref(touch(e, drive_hud, "vehicleButton[2]", "<", "Steer", -1.f, {0.f, 1.f}, {90.f, -100.f}, {130.f, 120.f})));
  list.push_back(obj_ref(touch(e, drive_hud, "vehicleButton[3]", ">", "Steer", 1.f, {0.f, 1.f}, {240.f, -100.f}, {130.f, 120.f})));
  list.push_back(obj_ref(touch(e, drive_hud, "vehicleButton[4]", "Handbrake", "Handbrake", 1.f, {1.f, 1.f}, {-220.f, -230.f},
                               {150.f, 80.f}, colour::night)));
  // Repair and reload on the right edge.
  auto& repair = kit::button(e, drive_hud, "vehicleButton[5]", "Repair", {1.f, 0.5f}, {-80.f, 0.f}, {130.f, 80.f});
  repair.bind(gm, "PCRepairPoliceCar");
  list.push_back(obj_ref(repair.object()));
  auto& reload = kit::button(e, drive_hud, "vehicleButton[6]", "Reload", {1.f, 0.5f}, {-80.f, 90.f}, {130.f, 80.f});
  reload.bind(gm, "ReloadVehicle");
  list.push_back(obj_ref(reload.object()));
  list[0]->add_alias("Gas Pedal");
  list[1]->add_alias("Brake Pedal");
  list[2]->add_alias("Steer Left");
  list[3]->add_alias("Steer Right");
  list[4]->add_alias("Handbrake Button");
  // The longest caption of the pedals: smaller, so that it fits its button on one line.
  if (auto* caption = e.find("vehicleButton[4] Label")) caption->get<ui::Text>()->font_size = 22.f;
  list[5]->add_alias("Repair Button");
  list[6]->add_alias("Reload Button");
  // The driving panel: its horn, held to sound, and its assist switches with their repair.
  Object& panel_obj = e.create("SystemSetting");
  auto& panel = panel_obj.add<SystemSetting>();
  auto& horn = kit::button(e, drive_hud, "vehicleButton[7]", "Horn", {1.f, 0.5f}, {-80.f, -90.f}, {130.f, 80.f});
  horn.bind(panel, "stopBusHorn");  // lifting the finger on the button; sliding off stops it too
  auto& hold = horn.object().add<PlaySceneHoldButton>();
  hold.target = engine::Ref<engine::Behaviour>(panel);
  hold.on_press = "playBusHorn";
  hold.on_release = "stopBusHorn";
  horn.object().add_alias("Horn Button");
  list.push_back(obj_ref(horn.object()));
  list.push_back(obj_ref(assist_switches(b, drive_hud, panel)));

  // The siren toggle with its two icons.
  auto& siren = kit::button(e, drive_hud, "PCSirenBtn", "", {1.f, 0.5f}, {-80.f, -190.f}, {130.f, 90.f}, colour::night);
  siren.bind(b.ui, "PCPoliceCarSirenOff");
  Object& on = kit::label(e, siren.object(), "PCSirenOnIcon", "SIREN", {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 80.f}, 26.f,
                          colour::red)
                   .object();
  on.get<ui::Text>()->bold = true;
  Object& off = kit::label(e, siren.object(), "PCSirenOffIcon", "siren off", {0.5f, 0.5f}, {0.f, 0.f}, {120.f, 80.f}, 22.f,
                           {0.7f, 0.7f, 0.7f, 1.f})
                    .object();
  off.set_active(false);
  gm.PCSirenBtn = obj_ref(siren.object());
  b.ui.PCSirenOnIcon = obj_ref(on);
  b.ui.PCSirenOffIcon = obj_ref(off);
}

void instruction_panel(Build& b, Object& hud) {
  engine::Engine& e = b.e;
  Object& p = kit::panel(e, hud, "PCInstructionPannel", {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 360.f});
  p.add_alias("instructional_panel");
  kit::label(e, p, "Instruction Title", "MISSION", {0.5f, 0.f}, {0.f, 50.f}, {700.f, 60.f}, kit::title_px, colour::gold)
      .bold = true;
  auto& t = kit::label(e, p, "PCInstructionText", "", {0.5f, 0.5f}, {0.f, -10.f}, {700.f, 150.f}, kit::body_px);
  auto& ok = kit::button(e, p, "PCOkButton", "OK", {0.5f, 1.f}, {0.f, -70.f}, {240.f, 80.f});
  ok.bind(b.gm, "press_ok");
  ok.object().set_active(false);  // shows when the text is typed
  b.gm.PCInstructionPannel = obj_ref(p);
  b.gm.PCInstructionText = text_ref(t);
  b.gm.PCOkButton = obj_ref(ok.object());
  b.ui.instructional_panel = obj_ref(p);
}

void call_bar(Build& b, Object& hud) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  Object& bar = kit::panel(e, hud, "PCOpenWorldMissionBar", {0.5f, 0.f}, {0.f, 250.f}, {700.f, 300.f});
  bar.set_active(false);
  auto& popup = bar.add<OpenWorldPopUp>();
  kit::label(e, bar, "Call Bar Heading", "INCOMING CALL", {0.5f, 0.f}, {0.f, 34.f}, {640.f, 44.f}, kit::hud_px, colour::red).bold =
      true;
  // The analysis: a line that sweeps under a moving indicator while the call is traced.
  Object& analysis = kit::group(e, bar, "PCAnalysisBar", {0.5f, 0.5f}, {0.f, 20.f}, {640.f, 200.f});
  kit::label(e, analysis, "Analysis Text", "Analysing the call...", {0.5f, 0.f}, {0.f, 40.f}, {600.f, 40.f});
  auto& spin = kit::group(e, analysis, "Analysis Indicator", {0.5f, 0.5f}, {0.f, 30.f}, {90.f, 90.f}).add<ui::Spinner>();
  spin.color = colour::blue;
  spin.turns_per_second = 1.5f;
  // The call's details and its answers.
  Object& data = kit::group(e, bar, "PCLevelData", {0.5f, 0.5f}, {0.f, 20.f}, {660.f, 240.f});
  auto& title = kit::label(e, data, "PCOpenWorldPopUpTitle", "", {0.5f, 0.f}, {-80.f, 20.f}, {460.f, 44.f}, kit::hud_px);
  title.bold = true;
  auto& reward = kit::label(e, data, "PCOpenWorldPopUpReward", "", {1.f, 0.f}, {-90.f, 20.f}, {160.f, 44.f}, kit::hud_px,
                            colour::gold);
  auto& desc = kit::label(e, data, "PCOpenWorldPopUpDescription", "", {0.5f, 0.f}, {0.f, 95.f}, {640.f, 90.f}, 24.f);
  auto& decline = kit::button(e, data, "Decline Button", "", {0.5f, 1.f}, {-150.f, -40.f}, {260.f, 80.f}, colour::red);
  decline.bind(gm, "DeclineOpenWorldMission");
  kit::label(e, decline.object(), "Decline Caption", "Decline", {0.5f, 0.5f}, {-30.f, 0.f}, {150.f, 60.f}).bold = true;
  auto& timer = kit::label(e, decline.object(), "PCDeclineButtonTimer", "(15)", {0.5f, 0.5f}, {70.f, 0.f}, {80.f, 60.f});
  auto& accept = kit::button(e, data, "Accept Button", "Accept", {0.5f, 1.f}, {150.f, -40.f}, {260.f, 80.f});
  accept.bind(gm, "AcceptOpenWorldMission");
  popup.PCAnalysisBar = obj_ref(analysis);
  popup.PCLevelData = obj_ref(data);
  gm.PCOpenWorldMissionBar = obj_ref(bar);
  gm.PCOpenWorldPopUpTitle = text_ref(title);
  gm.PCOpenWorldPopUpReward = text_ref(reward);
  gm.PCOpenWorldPopUpDescription = text_ref(desc);
  gm.PCDeclineButtonTimer = text_ref(timer);
}

void mission_panels(Build& b, Object& hud) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  Object& loading = kit::loading_overlay(e, hud, "PCLoadingPannel");
  gm.PCLoadingPannel = obj_ref(loading);

  Object& brief = kit::panel(e, hud, "LoadingPopUp", {0.5f, 0.5f}, {0.f, -40.f}, {820.f, 380.f});
  brief.set_active(false);
  kit::label(e, brief, "Briefing Heading", "MISSION BRIEFING", {0.5f, 0.f}, {0.f, 40.f}, {760.f, 44.f}, kit::hud_px, colour::red)
      .bold = true;
  gm.LoadingMissionName =
      text_ref(kit::label(e, brief, "LoadingMissionName", "", {0.5f, 0.f}, {0.f, 100.f}, {760.f, 56.f}, kit::title_px));
  gm.LoadingMissionName->bold = true;
  gm.LoadingMissionDescription =
      text_ref(kit::label(e, brief, "LoadingMissionDescription", "", {0.5f, 0.f}, {0.f, 190.f}, {760.f, 100.f}, 24.f));
  kit::label(e, brief, "Briefing Time Caption", "Time", {0.f, 1.f}, {150.f, -80.f}, {200.f, 40.f});
  gm.LoadingMissionTimeLeft =
      text_ref(kit::label(e, brief, "LoadingMissionTimeLeft", "", {0.f, 1.f}, {150.f, -40.f}, {200.f, 44.f}, kit::hud_px));
  kit::label(e, brief, "Briefing Reward Caption", "Reward", {1.f, 1.f}, {-150.f, -80.f}, {200.f, 40.f});
  gm.LoadingMissionLevelReward = text_ref(
      kit::label(e, brief, "LoadingMissionLevelReward", "", {1.f, 1.f}, {-150.f, -40.f}, {200.f, 44.f}, kit::hud_px, colour::gold));
  gm.LoadingPopUp = obj_ref(brief);

  Object& done = kit::screen(e, hud, "PCOpenWorldLevelComplete", colour::shade);
  done.set_active(false);
  Object& done_panel = kit::panel(e, done, "Mission Complete Panel", {0.5f, 0.5f}, {0.f, 0.f}, {700.f, 420.f});
  kit::label(e, done_panel, "Mission Complete Heading", "MISSION COMPLETE", {0.5f, 0.f}, {0.f, 50.f}, {640.f, 56.f},
             kit::title_px, colour::gold)
      .bold = true;
  gm.PCOpenWorldLCTitle =
      text_ref(kit::label(e, done_panel, "PCOpenWorldLCTitle", "", {0.5f, 0.f}, {0.f, 130.f}, {640.f, 50.f}, kit::hud_px));
  gm.PCOpenWorldLCReward = text_ref(
      kit::label(e, done_panel, "PCOpenWorldLCReward", "", {0.5f, 0.f}, {0.f, 200.f}, {640.f, 56.f}, kit::title_px, colour::gold));
  kit::button(e, done_panel, "Mission Complete Continue", "Continue", {0.5f, 1.f}, {0.f, -70.f})
      .bind(gm, "OpenWorldContinueButton");
  gm.PCOpenWorldLevelComplete = obj_ref(done);

  Object& fail = kit::screen(e, hud, "PCOpenWorldLevelFail", colour::shade);
  fail.set_active(false);
  Object& fail_panel = kit::panel(e, fail, "Mission Failed Panel", {0.5f, 0.5f}, {0.f, 0.f}, {700.f, 360.f});
  kit::label(e, fail_panel, "Mission Failed Heading", "MISSION FAILED", {0.5f, 0.f}, {0.f, 60.f}, {640.f, 56.f}, kit::title_px,
             colour::red)
      .bold = true;
  kit::label(e, fail_panel, "Mission Failed Text", "The call is lost. More will come in.", {0.5f, 0.f}, {0.f, 150.f},
             {640.f, 50.f});
  kit::button(e, fail_panel, "Mission Failed Continue", "Continue", {0.5f, 1.f}, {0.f, -70.f})
      .bind(gm, "OpenWorldContinueButton");
  gm.PCOpenWorldLevelFail = obj_ref(fail);
}

void pause_panel(Build& b, Object& hud) {
  engine::Engine& e = b.e;
  Object& pause = kit::screen(e, hud, "pause_panel", colour::shade);
  Object& p = kit::panel(e, pause, "Pause Panel", {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 560.f});
  kit::label(e, p, "Pause Heading", "PAUSED", {0.5f, 0.f}, {0.f, 50.f}, {500.f, 56.f}, kit::title_px).bold = true;
  auto& level = kit::label(e, p, "t_level", "--", {0.5f, 0.f}, {0.f, 105.f}, {500.f, 40.f}, kit::hud_px, colour::gold);
  const char* ops[4] = {"resume", "retry", "menu", "GoToGerage"};
  const char* captions[4] = {"Resume", "Retry", "Main Menu", "Garage"};
  for (int k = 0; k < 4; ++k)
    kit::button(e, p, std::string("Pause ") + captions[k], captions[k], {0.5f, 0.f}, {0.f, 180.f + 92.f * float(k)}, {340.f, 80.f},
                k == 0 ? colour::blue : colour::night)
        .bind(b.ui, ops[k]);
  pause.set_active(false);
  b.ui.pause_panel = obj_ref(pause);
  b.ui.t_level = text_ref(level);
}

}  // namespace

void build_hud(Build& b) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;

  // Driving controls on their own canvas: the hand-over enables it in a career level; it starts
  // enabled so that free roam (whose hand-over leaves it as it is) can be driven too.
  Object& drive_hud = kit::canvas(e, "HudCameraCanvas", 5);
  gm.HudCameraCanvas = obj_ref(drive_hud);

  Object& hud = kit::canvas(e, "PlayHud", 10);
  on_foot_controls(b, hud);
  driving_controls(b, drive_hud);

  // The clock, top centre.
  Object& time_bar = kit::panel(e, hud, "PCTimeBar", {0.5f, 0.f}, {0.f, 50.f}, {220.f, 70.f});
  gm.PCLevelTimerText = text_ref(kit::label(e, time_bar, "PCLevelTimerText", "03:00", {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 60.f},
                                            kit::hud_px));
  gm.PCLevelTimerText->bold = true;
  gm.PCTimeBar = obj_ref(time_bar);

  // Coins top right, under the banner's corner.
  Object& coins = kit::panel(e, hud, "PCCoinBar", {1.f, 0.f}, {-140.f, 110.f}, {220.f, 64.f});
  kit::image(e, coins, "Coin Icon", {0.f, 0.5f}, {36.f, 0.f}, {40.f, 40.f}, colour::gold).corner_radius = 20.f;
  auto& coin_count = kit::label(e, coins, "t_TotalCoins", "0", {0.5f, 0.5f}, {24.f, 0.f}, {150.f, 56.f}, kit::hud_px,
                                colour::gold);
  coin_count.object().add<TotalCashLabel>();
  gm.t_TotalCoins = text_ref(coin_count);
  gm.PCCoinBar = obj_ref(coins);
  Object& cash = kit::group(e, hud, "CashTextAnim", {1.f, 0.f}, {-140.f, 170.f}, {200.f, 50.f});
  cash.add<ui::Text>("10", kit::hud_px).color = colour::gold;
  cash.set_active(false);
  gm.CashTextAnim = obj_ref(cash);

  // Pause, top left.
  kit::button(e, hud, "Pause Button", "II", {0.f, 0.f}, {70.f, 60.f}, {100.f, 80.f}, colour::night).bind(b.ui, "pause");

  minimap(b, hud);
  instruction_panel(b, hud);
  call_bar(b, hud);
  mission_panels(b, hud);

  // The fade while the policeman gets into the car, then the pause panel over everything.
  Object& fade = kit::screen(e, hud, "PCFadeImage", {0.f, 0.f, 0.f, 0.85f});
  kit::label(e, fade, "Fade Text", "Getting into the car...", {0.5f, 0.5f}, {0.f, 0.f}, {700.f, 60.f}, kit::hud_px);
  fade.set_active(false);
  gm.PCFadeImage = obj_ref(fade);
  pause_panel(b, hud);
}

}  // namespace scenes::play
