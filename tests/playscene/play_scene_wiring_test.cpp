// The built "PCGamePlay": every object the controllers' fields name is there, named as its
// field, the lists have their lengths, the cars, criminals and mission templates are in place,
// the driving panel is wired to its switches, repair and horn, and each criminal burns out
// under its own wreck.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Session.h"
#include "audio/SoundManager.h"
#include "gameplay/EnemyVahicle.h"
#include "gameplay/GameManager.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/PCPoliceCar.h"
#include "gameplay/SliderData.h"
#include "gameplay/SystemSetting.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/minimap/minimap.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle.h"
#include "playscene/play_scene_start.h"
#include "scenes/CrossSceneManagers.h"
#include "scenes/FrontEndScenes.h"
#include "gameplay/PlaySceneHoldButton.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

using engine::Object;

Object* of(const engine::Ref<Object>& r) { return r.get(); }
template <class T>
Object* of(const engine::Ref<T>& r) {
  return r ? &r->object() : nullptr;
}

// The tagged objects under `root`, itself included.
void find_tagged(Object& root, const std::string& tag, std::vector<Object*>& out) {
  if (root.tag == tag) out.push_back(&root);
  for (Object* c : root.children()) find_tagged(*c, tag, out);
}

// Every tagged object under `root`, itself included.
int count_tagged(const Object& root, const std::string& tag) {
  int n = root.tag == tag ? 1 : 0;
  for (const Object* c : root.children()) n += count_tagged(*c, tag);
  return n;
}

class PlaySceneWiring : public play_start::PlaySceneTest<> {
 protected:
  GameManager* gm = nullptr;
  PCPlayUI* ui = nullptr;

  void SetUp() override {
    load_play({.mode = 1});  // with the managers: the horn needs the sound manager
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(e.active_scene(), "PCGamePlay");
    auto* o = e.find("PCPlayUI");
    ASSERT_NE(o, nullptr);
    ui = o->get<PCPlayUI>();
    ASSERT_NE(ui, nullptr);
  }

  // The field's object exists and answers to the field's name.
  void expect_named(Object* o, const std::string& name) {
    ASSERT_NE(o, nullptr) << name << " is empty";
    EXPECT_EQ(e.find(name), o) << name << " does not answer to its name";
  }
  template <class T>
  void expect_list(const std::vector<engine::Ref<T>>& list, const std::string& name, std::size_t size) {
    ASSERT_EQ(list.size(), size) << name;
    for (std::size_t i = 0; i < size; ++i) expect_named(of(list[i]), name + "[" + std::to_string(i) + "]");
  }
};

TEST_F(PlaySceneWiring, EveryFieldNamesItsObject) {
  const std::vector<std::pair<Object*, const char*>> single = {
      {of(gm->PCGameMap), "PCGameMap"},
      {of(gm->PCMimiMap), "PCMimiMap"},
      {of(gm->PCPoliceman), "PCPoliceman"},
      {of(gm->PCPolicemanCamera), "PCPolicemanCamera"},
      {of(gm->PCPoliceCarCamera), "PCPoliceCarCamera"},
      {of(gm->HudCameraCanvas), "HudCameraCanvas"},
      {of(gm->PCOpenWorldCarPosition), "PCOpenWorldCarPosition"},
      {of(gm->PCOpenWorldMissionBar), "PCOpenWorldMissionBar"},
      {of(gm->PCDeclineButtonTimer), "PCDeclineButtonTimer"},
      {of(gm->PCOpenWorldPopUpTitle), "PCOpenWorldPopUpTitle"},
      {of(gm->PCOpenWorldPopUpDescription), "PCOpenWorldPopUpDescription"},
      {of(gm->PCOpenWorldPopUpReward), "PCOpenWorldPopUpReward"},
      {of(gm->PCOpenWorldLCReward), "PCOpenWorldLCReward"},
      {of(gm->PCOpenWorldLCTitle), "PCOpenWorldLCTitle"},
      {of(gm->LoadingPopUp), "LoadingPopUp"},
      {of(gm->LoadingMissionName), "LoadingMissionName"},
      {of(gm->LoadingMissionDescription), "LoadingMissionDescription"},
      {of(gm->LoadingMissionTimeLeft), "LoadingMissionTimeLeft"},
      {of(gm->LoadingMissionLevelReward), "LoadingMissionLevelReward"},
      {of(gm->PCOkButton), "PCOkButton"},
      {of(gm->PCTraffic), "PCTraffic"},
      {of(gm->PCTimeBar), "PCTimeBar"},
      {of(gm->PCCoinBar), "PCCoinBar"},
      {of(gm->PCGiftsFreeMode), "PCGiftsFreeMode"},
      {of(gm->PCInstructionPannel), "PCInstructionPannel"},
      {of(gm->t_TotalCoins), "t_TotalCoins"},
      {of(gm->CashTextAnim), "CashTextAnim"},
      {of(gm->PCLoadingPannel), "PCLoadingPannel"},
      {of(gm->PCOpenWorldLevelComplete), "PCOpenWorldLevelComplete"},
      {of(gm->PCOpenWorldLevelFail), "PCOpenWorldLevelFail"},
      {of(gm->Mode01Levels), "Mode01Levels"},
      {of(gm->PCSirenBtn), "PCSirenBtn"},
      {of(gm->PCFadeImage), "PCFadeImage"},
      {of(gm->PCLevelTimerText), "PCLevelTimerText"},
      {of(gm->PCInstructionText), "PCInstructionText"},
      {of(ui->pause_panel), "pause_panel"},
      {of(ui->instructional_panel), "instructional_panel"},
      {of(ui->t_level), "t_level"},
      {of(ui->PCSirenOnIcon), "PCSirenOnIcon"},
      {of(ui->PCSirenOffIcon), "PCSirenOffIcon"},
  };
  for (auto& [o, name] : single) expect_named(o, name);

  // One entry per career level, and one per open-world mission.
  expect_list(gm->PCGameLevel, "PCGameLevel", 10);
  expect_list(gm->PCPolicemanPosition, "PCPolicemanPosition", 10);
  expect_list(gm->PCPoliceCarPosition, "PCPoliceCarPosition", 10);
  expect_list(gm->Slider, "Slider", 10);
  expect_list(gm->SliderValueText, "SliderValueText", 10);
  expect_list(gm->PCLevelEndCamera, "PCLevelEndCamera", 10);
  expect_list(gm->PCLevelEndCarDamage, "PCLevelEndCarDamage", 10);
  expect_list(gm->OpenWorldMisson, "OpenWorldMisson", 9);
  expect_list(gm->OpenWorldCarPosition, "OpenWorldCarPosition", 9);
  expect_list(gm->PCPoliceCar, "PCPoliceCar", 10);
  expect_list(gm->personButton, "personButton", 5);
  expect_list(gm->vehicleButton, "vehicleButton", 9);
  ASSERT_EQ(gm->OpenWorldLevelData.size(), 9u);
  for (auto& t : gm->OpenWorldLevelData) EXPECT_TRUE(e.has_template(t.name)) << t.name;
}

TEST_F(PlaySceneWiring, TenCarsInGarageOrderAndOneCriminalPerLevel) {
  const auto& garage = scenes::garage_vehicles();
  ASSERT_EQ(garage.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    Object* car = gm->PCPoliceCar[i].get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(e.find(garage[i].name), car) << "garage car " << i;
    EXPECT_NE(car->get<engine::VehicleController>(), nullptr) << i;
    EXPECT_NE(car->get<PCPoliceCar>(), nullptr) << i;
    // Only the chosen car (0) is out in the city.
    EXPECT_EQ(car->active_self(), i == 0) << i;
  }
  for (std::size_t l = 0; l < 10; ++l) {
    EXPECT_EQ(count_tagged(*gm->PCGameLevel[l], "EnemyCar"), 1) << "career level " << l + 1;
    // The chosen level only.
    EXPECT_EQ(gm->PCGameLevel[l]->active_self(), l == 0) << l;
  }
}

TEST_F(PlaySceneWiring, EachCriminalCanBeBurntOutByItsOwnWreck) {
  for (std::size_t l = 0; l < 10; ++l) {
    std::vector<Object*> cars;
    find_tagged(*gm->PCGameLevel[l], "EnemyCar", cars);
    ASSERT_EQ(cars.size(), 1u) << l;
    auto* ev = cars[0]->get<EnemyVahicle>();
    ASSERT_NE(ev, nullptr) << "career level " << l + 1;
    ASSERT_FALSE(ev->CarBoby.empty()) << l;
    for (auto& r : ev->CarBoby) {
      ASSERT_TRUE(r) << l;
      EXPECT_EQ(r->object().parent(), cars[0]) << l;  // its own body, not another car's
      EXPECT_NE(r->materials.front().color, ev->CarMaterial.color) << l;
    }
    EXPECT_FALSE(ev->CarMaterial.main_texture.empty()) << l;
    // The level's wreck sits on this car.
    Object* wreck = gm->PCLevelEndCarDamage[l].get();
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->parent(), cars[0]) << l;
  }
}

// The arrest shows the level's wreck (as the police car does on the final hit): the criminal's
// body parts take the burnt paint in their first slot, everything else keeps its own.
TEST_F(PlaySceneWiring, ShowingTheWreckRepaintsOnlyTheFirstSlotOfThatCriminal) {
  std::vector<Object*> first, second;
  find_tagged(*gm->PCGameLevel[0], "EnemyCar", first);
  find_tagged(*gm->PCGameLevel[1], "EnemyCar", second);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  auto* ev = first[0]->get<EnemyVahicle>();
  ASSERT_NE(ev, nullptr);
  ASSERT_TRUE(ev->CarBoby.size() >= 1 && ev->CarBoby[0]);
  engine::MeshRenderer& body = *ev->CarBoby[0];
  // The body's other slots (glass, trim, lamps) must stay as they are.
  const std::vector<engine::Material> slots_before = body.materials;
  ASSERT_GE(slots_before.size(), 2u);
  std::vector<engine::MeshRenderer*> all, others;
  first[0]->get_all_in_children(all);
  second[0]->get_all_in_children(others);
  std::vector<glm::vec4> before;
  for (auto* m : all) before.push_back(m->materials.front().color);
  const glm::vec4 other_before = others.front()->materials.front().color;

  session.frame();
  EXPECT_EQ(body.materials.front().main_texture, "");  // nothing before the arrest

  gm->PCLevelEndCarDamage[0]->set_active(true);
  session.frame();
  ASSERT_EQ(body.materials.size(), slots_before.size());
  EXPECT_EQ(body.materials[0].color, ev->CarMaterial.color);
  EXPECT_EQ(body.materials[0].main_texture, ev->CarMaterial.main_texture);
  for (std::size_t k = 1; k < slots_before.size(); ++k) {
    EXPECT_EQ(body.materials[k].color, slots_before[k].color) << "slot " << k;
    EXPECT_EQ(body.materials[k].main_texture, slots_before[k].main_texture) << "slot " << k;
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool painted = std::any_of(ev->CarBoby.begin(), ev->CarBoby.end(), [&](auto& r) { return r.get() == all[i]; });
    if (!painted) { EXPECT_EQ(all[i]->materials.front().color, before[i]) << all[i]->object().name; }
  }
  EXPECT_EQ(others.front()->materials.front().color, other_before);  // the other levels' criminals stay
}

TEST_F(PlaySceneWiring, MissionTemplatesSpawnTheirObjects) {
  struct Case {
    int rings, end_points, criminals, cones;
  };
  // Missions 1..9: rings of the checkpoint calls, end points, the ramming call's criminal, and
  // the cones that stay in the scene's own mission object.
  const Case cases[9] = {{10, 0, 0, 30}, {10, 1, 0, 0},  {0, 0, 0, 0}, {10, 0, 1, 0}, {0, 1, 0, 0},
                         {0, 1, 0, 0},   {10, 0, 0, 30}, {0, 0, 0, 0}, {10, 1, 0, 0}};
  for (int n = 1; n <= 9; ++n) {
    const Case& c = cases[n - 1];
    engine::Ref<Object> go = e.spawn(gm->OpenWorldLevelData[std::size_t(n - 1)]);
    ASSERT_TRUE(go) << "mission " << n;
    e.flush();
    EXPECT_EQ(count_tagged(*go, "CheckPoint"), c.rings) << n;
    EXPECT_EQ(count_tagged(*go, "EndPoint"), c.end_points) << n;
    EXPECT_EQ(count_tagged(*go, "EnemyCar"), c.criminals) << n;
    EXPECT_EQ(count_tagged(*gm->OpenWorldMisson[std::size_t(n - 1)], "Hit"), c.cones) << n;
    for (Object* o : go->children()) {
      if (o->tag == "EndPoint") { EXPECT_NE(o->get<engine::minimap::MapMarker>(), nullptr) << n; }
      if (o->tag == "EnemyCar") {
        auto* data = o->get<SliderData>();
        ASSERT_NE(data, nullptr) << n;
        EXPECT_TRUE(data->OpenWorldMissonSlider && data->OpenWorldMissonSliderText) << n;
      }
    }
    go->destroy();
    session.frame();
  }
}

TEST_F(PlaySceneWiring, DrivingPanelSwitchesRepairAndHoldHorn) {
  SystemSetting* panel = SystemSetting::Instance.get();
  ASSERT_NE(panel, nullptr);
  const std::vector<std::pair<Object*, const char*>> icons = {
      {of(panel->abs_on), "abs_on"},   {of(panel->abs_off), "abs_off"}, {of(panel->tcs_on), "tcs_on"},
      {of(panel->tcs_off), "tcs_off"}, {of(panel->esp_on), "esp_on"},   {of(panel->esp_off), "esp_off"}};
  for (auto& [o, name] : icons) expect_named(o, name);
  // The cars start with every assist on, and the icons say so.
  for (const char* on : {"abs_on", "tcs_on", "esp_on"}) EXPECT_TRUE(e.find(on)->active_self()) << on;
  for (const char* off : {"abs_off", "tcs_off", "esp_off"}) EXPECT_FALSE(e.find(off)->active_self()) << off;

  // Each of the panel's operations has one button on the driving canvas.
  auto button = [&](const std::string& label) -> engine::ui::Button* {
    engine::ui::Button* found = nullptr;
    int n = 0;
    for (auto* b : e.components<engine::ui::Button>())
      if (b->label() == label) found = b, ++n;
    EXPECT_EQ(n, 1) << label;
    return found;
  };
  for (const char* op : {"SetABS", "SetTCS", "SetESP", "RepairCar", "stopBusHorn"}) button(op);

  // Into the car as the policeman gets in: the switch acts on the car being driven.
  gm->start_sequence(gm->PCChangePersonToVehicleControl());
  session.advance(6.0);
  auto* vc = gm->PCPoliceCar[0]->get<engine::VehicleController>();
  ASSERT_EQ(engine::ActiveVehicle::controller(), vc);
  engine::ui::Button* abs = button("SetABS");
  ASSERT_TRUE(abs);
  ASSERT_TRUE(abs->click());
  EXPECT_FALSE(vc->abs_enabled);
  EXPECT_TRUE(e.find("abs_off")->active_self());

  // The horn sounds while its button is held, and stops when it comes up.
  engine::ui::Button* horn = button("stopBusHorn");
  ASSERT_TRUE(horn);
  auto* hold = horn->object().get<PlaySceneHoldButton>();
  ASSERT_NE(hold, nullptr);
  SoundManager* sound = SoundManager::Instance.get();
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->aud_horn);
  horn->pressed = true;
  session.frame();
  EXPECT_TRUE(sound->aud_horn->is_playing());
  session.frame();
  EXPECT_TRUE(sound->aud_horn->is_playing());
  horn->pressed = false;  // the finger slid off: no click, the horn still stops
  session.frame();
  EXPECT_FALSE(sound->aud_horn->is_playing());
}

}  // namespace
