#pragma once
// A bare play scene: the controller with every object its fields name (each object named as
// its field), three police cars, and the in-play screen. No city, no physics world: contacts
// are dispatched by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Session.h"
#include "audio/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "gameplay/CPPloliceMan.h"
#include "gameplay/GameManager.h"
#include "gameplay/OpenWorldPopUp.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/PCPoliceCar.h"
#include "gameplay/SliderData.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/vehicle.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace play_test {

// Turns the game's own registration off; PlayScene registers the few scenes and templates it needs
// itself.
inline siren::SessionOptions bare_options() {
  siren::SessionOptions o;
  o.register_game = false;
  return o;
}

// The choices a test starts from. Build writes all four to the preferences each time, so a field
// left out, as in {.mode = 3}, goes back to its default here instead of keeping an earlier case's
// value.
struct Saved {
  int mode = 1;
  int level = 1;
  int car = 0;
  int cash = 0;
};

class PlayScene : public ::testing::Test {
 protected:
  // Must stay declared before the engine reference: members initialise in declaration order, and
  // that reference is taken from this session.
  siren::Session session{bare_options()};
  engine::Engine& e = session.engine();
  // The raw pointers here and in the car list own nothing. They are null or empty until build
  // fills them, and each further build points them at the new scene's components.
  GameManager* gm = nullptr;
  PCPlayUI* ui = nullptr;
  CPPloliceMan* policeman = nullptr;
  std::vector<PCPoliceCar*> cars;
  // Where log counting starts; lines written before this mark are ignored.
  std::size_t log_mark = 0;
  // This flag and the next are read only while build runs, so a test sets them before calling
  // build or start.
  bool with_vehicles = false;  // the cars get the vehicle package's controller and body
  bool with_sound = false;     // a sound manager with all its sources, built before the controller
  SoundManager* sound = nullptr;

  static constexpr int car_count = 3;

  PlayScene() {
    // Statics and captured log lines outlive a single test, so both are cleared before anything is
    // built.
    state::reset_statics();
    engine::Log::clear_capture();
    // These scenes build nothing. They let a load by name go through, so a test can check which
    // scene became active.
    e.register_scene("PCLevelEnd", [](engine::Engine&) {});
    e.register_scene("PCMainMenu", [](engine::Engine&) {});
    e.register_scene("PCGamePlay", [](engine::Engine&) {});
    // The template names match the ones build puts in OpenWorldLevelData. Each copy carries its
    // number, so after mission 3 is spawned a test can look for MissionCopy3. The number is
    // captured by value because the builder runs long after the loop has ended.
    for (int n = 1; n <= 9; ++n)
      e.register_template("Mission" + std::to_string(n), [n](engine::Engine& en) -> engine::Object& {
        return en.create("MissionCopy" + std::to_string(n));
      });
  }

  engine::Object& make(const std::string& name, engine::Object* parent = nullptr) { return e.create(name, parent); }
  engine::Ref<engine::Object> obj(const std::string& name, bool active = true) {
    auto& o = make(name);
    o.set_active(active);
    return engine::Ref<engine::Object>(o);
  }
  engine::Ref<engine::ui::Text> text(const std::string& name, const std::string& initial = {}) {
    return engine::Ref<engine::ui::Text>(make(name).add<engine::ui::Text>(initial));
  }
  // Appends n objects named after the field and index, so "Slider" with 10 gives Slider[0] to
  // Slider[9]. A list of plain objects refers to the objects themselves; for another type, a
  // component of that type is added and referred to.
  template <class T>
  void list(std::vector<engine::Ref<T>>& out, const std::string& field, int n) {
    for (int i = 0; i < n; ++i) {
      auto& o = make(field + "[" + std::to_string(i) + "]");
      if constexpr (std::is_same_v<T, engine::Object>) out.emplace_back(o);
      else out.emplace_back(o.add<T>());
    }
  }

  // Builds the scene with these saved values; its start runs on the first frame.
  void build(const Saved& s) {
    // The choices are saved before the controller exists, so they are in place when its start
    // runs.
    auto& prefs = engine::prefs();
    prefs.set_int(keys::SelectMode, s.mode);
    prefs.set_int(keys::SelectLevel, s.level);
    prefs.set_int(keys::SelectIem, s.car);
    prefs.set_int(keys::TotalCash, s.cash);
    e.build([&] {
      if (with_sound) build_sound_manager();
      auto& controller = make("GameManager");
      controller.transform.set_position({0.f, 10.f, 0.f});
      gm = &controller.add<GameManager>();
      GameManager& g = *gm;
      g.PCGameMap = obj("PCGameMap", false);
      g.PCMimiMap = engine::Ref<engine::minimap::MapCanvas>(make("PCMimiMap").add<engine::minimap::MapCanvas>());
      g.PCPoliceman = obj("PCPoliceman");
      policeman = &g.PCPoliceman->add<CPPloliceMan>();
      g.PCPolicemanCamera = obj("PCPolicemanCamera");
      list(g.PCGameLevel, "PCGameLevel", 10);
      list(g.PCPolicemanPosition, "PCPolicemanPosition", 10);
      list(g.PCPoliceCarPosition, "PCPoliceCarPosition", 10);
      // Each index gets its own place, so a test can tell which entry was used: index 3 puts the
      // policeman at (3, 0, 1) and the car at (3, 0, 5), turned 30 degrees.
      for (int i = 0; i < 10; ++i) {
        g.PCPolicemanPosition[i]->transform.set_position({float(i), 0.f, 1.f});
        g.PCPoliceCarPosition[i]->transform.set_position({float(i), 0.f, 5.f});
        g.PCPoliceCarPosition[i]->transform.set_euler_angles({0.f, 10.f * float(i), 0.f});
      }
      for (int i = 0; i < car_count; ++i) {
        auto& c = make("PCPoliceCar[" + std::to_string(i) + "]");
        // The vehicle parts go on first, so they are already there when the police car component
        // is added.
        if (with_vehicles) engine::VehicleController::equip(c);
        cars.push_back(&c.add<PCPoliceCar>());
        g.PCPoliceCar.emplace_back(c);
      }
      auto& cam = make("PCPoliceCarCamera");
      // Only the camera component is off; its object stays active. The canvas below is set up the
      // same way.
      cam.add<engine::Camera>().set_enabled(false);
      g.PCPoliceCarCamera = engine::Ref<engine::Object>(cam);
      auto& hud = make("HudCameraCanvas");
      hud.add<engine::ui::Canvas>().set_enabled(false);
      g.HudCameraCanvas = engine::Ref<engine::Object>(hud);
      list(g.Slider, "Slider", 10);
      for (auto& sl : g.Slider) {
        // The maximum is raised before the value is set, so that 100 lies within the range and
        // each slider begins full.
        sl->max_value = 100.f;
        sl->set_value_silently(100.f);
      }
      list(g.SliderValueText, "SliderValueText", 10);
      list(g.PCLevelEndCamera, "PCLevelEndCamera", 10);
      list(g.PCLevelEndCarDamage, "PCLevelEndCarDamage", 10);
      for (int i = 0; i < 10; ++i) {
        g.PCLevelEndCamera[i]->set_active(false);
        g.PCLevelEndCarDamage[i]->set_active(false);
      }
      g.PCOpenWorldCarPosition = obj("PCOpenWorldCarPosition");
      g.PCOpenWorldCarPosition->transform.set_position({100.f, 0.f, 100.f});
      // The popup's two parts are children of the bar, which is switched off only once they are
      // wired, so the scene begins with no call showing.
      auto& bar = make("PCOpenWorldMissionBar");
      g.PCOpenWorldMissionBar = engine::Ref<engine::Object>(bar);
      auto& popup = bar.add<OpenWorldPopUp>();
      popup.PCAnalysisBar = engine::Ref<engine::Object>(make("PCAnalysisBar", &bar));
      popup.PCLevelData = engine::Ref<engine::Object>(make("PCLevelData", &bar));
      bar.set_active(false);
      g.PCDeclineButtonTimer = text("PCDeclineButtonTimer");
      list(g.OpenWorldMisson, "OpenWorldMisson", 9);
      list(g.OpenWorldCarPosition, "OpenWorldCarPosition", 9);
      for (int i = 0; i < 9; ++i) {
        g.OpenWorldMisson[i]->set_active(false);
        // Mission 1 stands at x = -10 and mission 9 at x = -90, apart from the level positions at
        // 0 to 9 and the free-driving start at 100.
        g.OpenWorldCarPosition[i]->transform.set_position({-10.f * float(i + 1), 0.f, 0.f});
        g.OpenWorldLevelData.push_back({"Mission" + std::to_string(i + 1)});
      }
      g.PCOpenWorldPopUpTitle = text("PCOpenWorldPopUpTitle");
      g.PCOpenWorldPopUpDescription = text("PCOpenWorldPopUpDescription");
      g.PCOpenWorldPopUpReward = text("PCOpenWorldPopUpReward");
      g.PCOpenWorldLCReward = text("PCOpenWorldLCReward");
      g.PCOpenWorldLCTitle = text("PCOpenWorldLCTitle");
      g.LoadingPopUp = obj("LoadingPopUp", false);
      g.LoadingMissionName = text("LoadingMissionName");
      g.LoadingMissionDescription = text("LoadingMissionDescription");
      g.LoadingMissionTimeLeft = text("LoadingMissionTimeLeft");
      g.LoadingMissionLevelReward = text("LoadingMissionLevelReward");
      g.PCOkButton = obj("PCOkButton", false);
      g.PCTraffic = obj("PCTraffic");
      g.PCTimeBar = obj("PCTimeBar");
      g.PCCoinBar = obj("PCCoinBar");
      g.PCGiftsFreeMode = obj("PCGiftsFreeMode");
      g.PCInstructionPannel = obj("PCInstructionPannel");
      g.t_TotalCoins = text("t_TotalCoins");
      // The controller's field holds only the parent; the text itself hangs below it as a child
      // named CashText.
      auto& cash = make("CashTextAnim");
      make("CashText", &cash).add<engine::ui::Text>();
      cash.set_active(false);
      g.CashTextAnim = engine::Ref<engine::Object>(cash);
      g.PCLoadingPannel = obj("PCLoadingPannel", false);
      g.PCOpenWorldLevelComplete = obj("PCOpenWorldLevelComplete", false);
      g.PCOpenWorldLevelFail = obj("PCOpenWorldLevelFail", false);
      g.PCOpenWorldFailReason = text("PCOpenWorldFailReason");
      g.Mode01Levels = obj("Mode01Levels", false);
      list(g.personButton, "personButton", 4);
      list(g.vehicleButton, "vehicleButton", 3);
      g.PCSirenBtn = obj("PCSirenBtn");
      g.PCFadeImage = obj("PCFadeImage", false);
      // The label has a known text before the clock first writes to it, so an untouched label
      // differs from the first one written, such as 02:59.
      g.PCLevelTimerText = text("PCLevelTimerText", "03:00");
      g.PCInstructionText = text("PCInstructionText");

      auto& play_ui = make("PCPlayUI");
      ui = &play_ui.add<PCPlayUI>();
      ui->pause_panel = obj("pause_panel");
      ui->instructional_panel = obj("instructional_panel", false);
      ui->t_level = text("t_level", "LEVEL");
      ui->PCSirenOnIcon = obj("PCSirenOnIcon", false);
      ui->PCSirenOffIcon = obj("PCSirenOffIcon");
    });
    // Lines logged while building are left out of the counts, but those from the first frame are
    // included.
    log_mark = engine::Log::mark();
  }

  void build_sound_manager() {
    auto& o = make("SoundManager");
    sound = &o.add<SoundManager>();
    // Puts each source on its own child object named after the field. The last argument marks the
    // ones that loop: both music tracks, the horn, the siren and the radio.
    auto source = [&](engine::Ref<engine::AudioSource>& field, const char* name, bool loop) {
      field = engine::Ref<engine::AudioSource>(make(name, &o).add<engine::AudioSource>(name, loop));
    };
    source(sound->mainMenuBgMusic, "mainMenuBgMusic", true);
    source(sound->gamePlayBgMusic, "gamePlayBgMusic", true);
    source(sound->clickSound, "clickSound", false);
    source(sound->levelSelectionclickSound, "levelSelectionclickSound", false);
    source(sound->checkPointSound, "checkPointSound", false);
    source(sound->winSound, "winSound", false);
    source(sound->lossSound, "lossSound", false);
    source(sound->aud_nextback, "aud_nextback", false);
    source(sound->aud_giftSettingShop, "aud_giftSettingShop", false);
    source(sound->aud_horn, "aud_horn", true);
    source(sound->aud_door_open, "aud_door_open", false);
    source(sound->aud_door_close, "aud_door_close", false);
    source(sound->aud_Police_siren, "aud_Police_siren", true);
    source(sound->aud_PoliceRadio, "aud_PoliceRadio", true);
    source(sound->aud_CarExplosion, "aud_CarExplosion", false);
    source(sound->GiftPickSound, "GiftPickSound", false);
  }
  // An unset source counts as not playing.
  bool playing(const engine::Ref<engine::AudioSource>& s) const { return s && s->is_playing(); }

  // Clears the scene the last case built (PCGamePlay is registered empty here), for the next build.
  void clear_scene() {
    e.load_scene("PCGamePlay");
    // The load is only requested above; this frame carries it out.
    session.frame();
    // Build appends to this list, so without clearing it index 0 would still be a car from the old
    // scene.
    cars.clear();
  }

  // The first frame: the scene starts.
  void start(const Saved& s) {
    build(s);
    session.frame();
  }

  void frames(int n) { session.frames(n); }
  void seconds(double s) { session.advance(s); }

  // False can mean that the object is switched off or that no object has this name.
  bool active(const char* name) const {
    engine::Object* o = e.find(name);
    return o && o->active();
  }
  engine::Object& the(const std::string& name) const {
    engine::Object* o = e.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  std::string label(const engine::Ref<engine::ui::Text>& t) const { return t ? t->text : "<none>"; }

  // Exact log lines written since the last call.
  int logged(const std::string& line) {
    // Counting does not move the mark, so asking twice in a row gives the same number. The whole
    // line has to match, not a part of it.
    int n = 0;
    for (auto& l : engine::Log::since(log_mark))
      if (l.text == line) ++n;
    return n;
  }
  int errors_logged() {
    int n = 0;
    for (auto& l : engine::Log::since(log_mark))
      if (l.level == engine::LogLevel::error) ++n;
    return n;
  }
  // Starts a fresh count for both counters above; a test calls it just before the stretch it wants
  // to check.
  void mark_log() { log_mark = engine::Log::mark(); }
};

}  // namespace play_test
