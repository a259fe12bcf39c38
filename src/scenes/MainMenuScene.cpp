// "PCMainMenu": the menu controller and every panel it switches, the garage with its ten police
// vehicles and the truck upgrade, mode and level selection, the flag and daily-reward panels.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ads/MainMenu.h"
#include "ads/PCRewardedAd.h"
#include "frontend/ModeSelection.h"
#include "frontend/PCMainUI.h"
#include "frontend/VehicheUpgarde.h"
#include "frontend/item_selection.h"
#include "frontend/level_selection.h"
#include "gameplay/CameraRotate.h"
#include "platform/core/camera.h"
#include "state/GameSettings.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/core/log.h"
#include "platform/core/mesh_renderer.h"
#include "platform/daily_reward/daily_reward_panel.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/FlagTextures.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"
#include "state/SavedKeys.h"
#include "state/TotalCashLabel.h"

namespace scenes {

using engine::Object;
namespace ui = engine::ui;
namespace colour = kit::colour;

const std::vector<GarageVehicle>& garage_vehicles() {
  static const std::vector<GarageVehicle> list = {
      {"Police Pickup Truck", 160, "Truck 1: carries up to 3000 kg"},
      {"Police Van", 165, "Truck 2: carries up to 5000 kg"},
      {"Patrol Sedan", 185, "The beat cop's reliable cruiser"},
      {"Interceptor", 200, "Built for the chase"},
      {"Police SUV", 195, "High and heavy, rams hard"},
      {"Muscle Car", 215, "Big engine, loud siren"},
      {"Sports Car", 230, "Light and quick in the turns"},
      {"Unmarked Car", 220, "Nobody sees it coming"},
      {"Highway Pursuit Car", 245, "Made for the ring highway"},
      {"Supercar", 260, "The fastest car on the force"},
  };
  return list;
}

namespace {

// The configured price of garage vehicle i; the list is as long as the garage, but a vehicle
// added without a price must not read past it, nor be given away.
std::int32_t price_of(std::size_t i) {
  const auto& prices = state::GameSettings::current().garage_prices.value;
  if (i < prices.size()) return prices[i];
  engine::log_error("garage vehicle " + std::to_string(i) + " has no configured price: it cannot be bought");
  return std::numeric_limits<std::int32_t>::max();
}

// --- the 3D backdrop and the garage's car models ------------------------------------------

engine::Material paint(glm::vec4 c) {
  engine::Material m;
  m.color = c;
  return m;
}

Object& part(engine::Engine& e, Object& parent, const std::string& name, engine::Shape shape, glm::vec3 pos,
             glm::vec3 scale, glm::vec4 c) {
  Object& o = e.create(name, &parent);
  o.transform.set_local_position(pos);
  o.transform.set_local_scale(scale);
  o.add<engine::MeshRenderer>(shape, paint(c));
  return o;
}

struct Look {
  glm::vec4 body, stripe;
  float length, height, cabin;  // metres
  bool bed = false;              // an open truck bed behind the cabin
};

Object& car_model(engine::Engine& e, Object& parent, const std::string& name, const Look& k) {
  Object& car = e.create(name, &parent);
  car.transform.set_local_euler_angles({0.f, 35.f, 0.f});
  const float w = 1.9f;
  part(e, car, name + " Body", engine::Shape::box, {0.f, 0.55f + k.height * 0.25f, 0.f}, {w, k.height * 0.5f, k.length},
       k.body);
  const float cabin_z = k.bed ? k.length * 0.15f : 0.f;
  part(e, car, name + " Cabin", engine::Shape::box, {0.f, 0.55f + k.height * 0.75f, cabin_z},
       {w * 0.92f, k.height * 0.5f, k.cabin}, {0.12f, 0.16f, 0.22f, 1.f});
  part(e, car, name + " Stripe", engine::Shape::box, {0.f, 0.6f + k.height * 0.25f, 0.f},
       {w + 0.02f, 0.18f, k.length * 0.8f}, k.stripe);
  const float top = 0.55f + k.height + 0.05f;
  part(e, car, name + " Light Red", engine::Shape::box, {-0.35f, top, cabin_z}, {0.6f, 0.15f, 0.3f}, colour::red)
      .get<engine::MeshRenderer>()->material().emission = {0.9f, 0.1f, 0.1f};
  part(e, car, name + " Light Blue", engine::Shape::box, {0.35f, top, cabin_z}, {0.6f, 0.15f, 0.3f}, colour::blue)
      .get<engine::MeshRenderer>()->material().emission = {0.1f, 0.3f, 0.9f};
  const float axle = k.length * 0.33f;
  int n = 0;
  for (float z : {-axle, axle})
    for (float x : {-w * 0.5f, w * 0.5f}) {
      Object& wheel = part(e, car, name + " Wheel " + std::to_string(++n), engine::Shape::wheel, {x, 0.38f, z},
                           {0.3f, 0.76f, 0.76f}, {0.08f, 0.08f, 0.08f, 1.f});
      wheel.transform.set_local_euler_angles({0.f, 0.f, 90.f});
    }
  return car;
}

const Look looks[] = {
    {{0.95f, 0.95f, 0.97f, 1.f}, colour::blue, 5.4f, 1.5f, 1.8f, true},   // pickup truck
    {{0.95f, 0.95f, 0.97f, 1.f}, colour::blue, 5.6f, 2.3f, 4.4f},          // van
    {{0.10f, 0.12f, 0.18f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f}, 4.8f, 1.3f, 2.2f},  // patrol sedan
    {{0.05f, 0.05f, 0.07f, 1.f}, colour::blue, 4.9f, 1.25f, 2.0f},        // interceptor
    {{0.12f, 0.16f, 0.30f, 1.f}, {0.9f, 0.9f, 0.9f, 1.f}, 4.9f, 1.8f, 2.8f},  // SUV
    {{0.08f, 0.10f, 0.35f, 1.f}, colour::white, 4.8f, 1.2f, 1.9f},        // muscle car
    {{0.95f, 0.95f, 0.97f, 1.f}, colour::red, 4.4f, 1.05f, 1.6f},         // sports car
    {{0.25f, 0.26f, 0.28f, 1.f}, {0.25f, 0.26f, 0.28f, 1.f}, 4.7f, 1.3f, 2.1f},  // unmarked car
    {{0.85f, 0.85f, 0.88f, 1.f}, colour::gold, 4.9f, 1.2f, 2.0f},         // highway pursuit car
    {{0.05f, 0.05f, 0.07f, 1.f}, colour::gold, 4.5f, 1.0f, 1.5f},         // supercar
};

void build_backdrop(engine::Engine& e) {
  Object& cam = e.create("MenuCamera");
  cam.add<engine::Camera>().clear_color = {0.05f, 0.08f, 0.16f, 1.f};
  cam.transform.set_local_position({0.f, 2.6f, -8.5f});
  cam.transform.look_at({0.f, 1.0f, 0.f});
  // The showcase: drag to swing round the car on the stage, scroll to zoom, and left alone the
  // camera circles it by itself.
  Object& target = e.create("GarageShowcaseTarget");
  target.transform.set_local_position({0.f, 1.0f, 0.f});
  auto& orbit = cam.add<CameraRotate>();
  orbit.targetObject = &target;
  orbit.averageDistance = glm::length(cam.transform.local_position() - target.transform.local_position());
  orbit.minDistance = 4.5f;
  orbit.maxDistance = 14.f;
  orbit.yMinLimit = 2;
  orbit.yMaxLimit = 40;
  Object& sun = e.create("MenuSun");
  auto& light = sun.add<engine::Light>();
  light.kind = engine::LightKind::directional;
  light.intensity = 0.9f;
  sun.transform.set_euler_angles({50.f, 30.f, 0.f});
  Object& stage = e.create("MenuStage");
  part(e, stage, "MenuFloor", engine::Shape::plane, {0.f, 0.f, 0.f}, {60.f, 1.f, 60.f}, {0.18f, 0.19f, 0.22f, 1.f});
  const glm::vec4 walls[] = {{0.22f, 0.25f, 0.33f, 1.f}, {0.30f, 0.27f, 0.25f, 1.f}, {0.20f, 0.23f, 0.28f, 1.f}};
  for (int i = 0; i < 7; ++i) {
    const float h = 8.f + float((i * 5) % 9) * 2.f;
    part(e, stage, "MenuBuilding " + std::to_string(i + 1), engine::Shape::box, {-24.f + float(i) * 8.f, h / 2, 22.f},
         {7.f, h, 7.f}, walls[i % 3]);
  }
  Object& lamp = e.create("MenuLamp", &stage);
  lamp.transform.set_local_position({0.f, 5.f, -2.f});
  auto& pl = lamp.add<engine::Light>();
  pl.range = 18.f;
  pl.intensity = 1.2f;
}

// --- small layout helpers -------------------------------------------------------------------

ui::Button& bound(ui::Button& b, engine::Behaviour& target, const std::string& op) {
  b.bind(target, op);
  return b;
}
ui::Button& bound(ui::Button& b, engine::Behaviour& target, const std::string& op, int arg) {
  b.bind(target, op, arg);
  return b;
}

ui::Text& coin_label(engine::Engine& e, Object& parent, const std::string& name) {
  Object& bar = kit::panel(e, parent, name + " Bar", {1.f, 0.f}, {-150.f, 130.f}, {240.f, 56.f});
  auto& t = kit::label(e, bar, name, "0", {0.5f, 0.5f}, {10.f, 0.f}, {220.f, 50.f}, kit::hud_px, colour::gold);
  kit::image(e, bar, name + " Icon", {0.f, 0.5f}, {28.f, 0.f}, {30.f, 30.f}, colour::gold).corner_radius = 15.f;
  return t;
}

}  // namespace

void build_main_menu(engine::Engine& e) {
  build_backdrop(e);

  Object& controller = e.create("MenuController");
  auto& menu = controller.add<PCMainUI>();
  auto& modes = controller.add<ModeSelection>();
  auto& levels = controller.add<level_selection>();
  auto& cash = controller.add<PCRewardedAd>();
  controller.add<MainMenu>();

  Object& canvas = kit::canvas(e, "MenuCanvas");
  Object& overlays = kit::canvas(e, "MenuOverlayCanvas", 10);

  // Main-menu panel.
  Object& main = kit::fill(e, canvas, "PCMainMenuPannel");
  menu.PCMainMenuPannel = &main;
  kit::panel(e, main, "MainMenuColumn", {0.f, 0.5f}, {230.f, 20.f}, {400.f, 560.f});
  kit::label(e, main, "MainMenuTitle", "Siren City", {0.f, 0.f}, {230.f, 130.f}, {400.f, 60.f}, kit::title_px).bold = true;
  {
    struct Entry {
      const char* text;
      const char* op;
      float x, y;
    };
    const Entry entries[] = {
        {"Play", "play", 130.f, 210.f},           {"Garage", "goToGerageShop", 330.f, 210.f},
        {"Store", "show_store_pannel", 130.f, 300.f}, {"Settings", "show_setting", 330.f, 300.f},
        {"Country", "ShowFlagPanel", 130.f, 390.f},   {"Credits", "ShowCreditPanel", 330.f, 390.f},
        {"Rate Us", "rate_us", 130.f, 480.f},        {"Privacy", "privacy_policy", 330.f, 480.f},
        {"Exit", "exit", 330.f, 570.f},
    };
    for (const Entry& en : entries)
      bound(kit::button(e, main, std::string("Menu ") + en.text, en.text, {0.f, 0.f}, {en.x, en.y}, {190.f, 80.f}),
            menu, en.op);
    // Opening the calendar plays its gift sound, then covers the screen while it loads.
    auto& daily = kit::button(e, main, "Menu Daily Reward", "Daily Reward", {0.f, 0.f}, {130.f, 570.f}, {190.f, 80.f},
                              colour::gold);
    // Its label is the longest of the grid: a size smaller keeps it on one line in the button.
    if (Object* l = daily.object().find_child("Menu Daily Reward Label", false))
      if (auto* t = l->get<ui::Text>()) t->font_size = 24.f;
    engine::Ref<PCMainUI> m(menu);
    daily.bind("ShowDailyReward", [m] {
      if (PCMainUI* p = m.get()) {
        p->show_daily_reward();
        p->ShowDailyReward();
      }
    });
    bound(kit::button(e, main, "Menu Free Coins", "Free Coins", {1.f, 1.f}, {-150.f, -140.f}, {240.f, 80.f},
                      colour::gold),
          cash, "PCShowRewardedVideoPopUp");
  }
  std::vector<engine::Ref<ui::Text>> balance_labels;
  balance_labels.push_back(&coin_label(e, main, "MenuCoins"));
  main.set_active(false);

  // Garage, with the truck upgrade beside it.
  Object& garage = kit::fill(e, canvas, "PCGeragePannel");
  garage.add_alias("geragePanel");
  garage.add_alias("item_selection");
  menu.PCGeragePannel = &garage;
  modes.item_selection = &garage;
  auto& shop = garage.add<item_selection>();
  shop.geragePanel = &garage;
  kit::label(e, garage, "GarageTitle", "Garage", {0.5f, 0.f}, {0.f, 130.f}, {500.f, 60.f}, kit::title_px).bold = true;
  auto& garage_coins = coin_label(e, garage, "GarageCoins");
  balance_labels.push_back(&garage_coins);
  shop.total_cash.push_back(&garage_coins.object());
  garage_coins.object().add_alias("total_cash[0]");
  bound(kit::button(e, garage, "GarageBack", "Back", {0.f, 0.f}, {130.f, 130.f}, {200.f, 80.f}), menu,
        "BackFromGerageShop");

  Object& models = e.create("GarageModels", &garage);
  const auto& vehicles = garage_vehicles();
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    const std::string n = "items[" + std::to_string(i) + "]";
    Object& car = car_model(e, models, n, looks[i]);
    car.add_alias("Garage " + vehicles[i].name);
    car.set_active(i == 0);
    shop.items.push_back(&car);
    shop.item_val.push_back(price_of(i));
  }
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    const std::string n = "PCVehicleSpecification[" + std::to_string(i) + "]";
    Object& sheet = kit::panel(e, garage, n, {0.f, 0.5f}, {200.f, 20.f}, {340.f, 300.f});
    kit::label(e, sheet, n + " Name", vehicles[i].name, {0.5f, 0.f}, {0.f, 40.f}, {320.f, 50.f}, kit::hud_px).bold = true;
    kit::label(e, sheet, n + " Speed", "Top speed " + std::to_string(vehicles[i].top_speed_kmh) + " km/h", {0.5f, 0.f},
               {0.f, 110.f}, {320.f, 40.f});
    const std::int32_t price = shop.item_val[i];
    kit::label(e, sheet, n + " Price", price == 0 ? "Free" : std::to_string(price) + " coins",
               {0.5f, 0.f}, {0.f, 160.f}, {320.f, 40.f}, kit::body_px, colour::gold);
    kit::label(e, sheet, n + " Role", vehicles[i].role, {0.5f, 0.f}, {0.f, 230.f}, {320.f, 60.f}, 22.f);
    sheet.set_active(false);
    shop.PCVehicleSpecification.push_back(&sheet);
  }

  Object& upgrade = kit::panel(e, garage, "TruckUpgradePanel", {1.f, 0.5f}, {-200.f, 30.f}, {340.f, 330.f});
  auto& trucks = upgrade.add<VehicheUpgarde>();
  trucks.uogeadePrice = state::GameSettings::current().truck_upgrade_price.value;
  kit::label(e, upgrade, "TruckUpgradeTitle", "Truck capacity", {0.5f, 0.f}, {0.f, 40.f}, {320.f, 50.f}, kit::hud_px);
  trucks.t_capacity = &kit::label(e, upgrade, "t_capacity", "", {0.5f, 0.f}, {0.f, 95.f}, {320.f, 40.f});
  kit::image(e, upgrade, "TruckUpgradeBarBack", {0.5f, 0.f}, {0.f, 140.f}, {280.f, 24.f}, {0.f, 0.f, 0.f, 0.5f});
  auto& fillbar = kit::image(e, upgrade, "imageFill", {0.5f, 0.f}, {0.f, 140.f}, {280.f, 24.f}, colour::gold);
  fillbar.fill = ui::Fill::horizontal;
  trucks.imageFill = &fillbar;
  auto& up_btn = kit::button(e, upgrade, "upgradeButton",
                             "Upgrade +500 (" + std::to_string(trucks.uogeadePrice) + ")", {0.5f, 1.f}, {0.f, -55.f},
                             {300.f, 80.f}, colour::gold);
  up_btn.bind(trucks, "upgradeTruck");
  trucks.upgradeButton = &up_btn;
  auto& truck_coins = kit::label(e, upgrade, "TruckUpgradeCoins", "0", {0.5f, 0.f}, {0.f, 185.f}, {320.f, 40.f},
                                 kit::hud_px, colour::gold);
  trucks.total_cash = &truck_coins;
  truck_coins.object().add_alias("total_cash");
  balance_labels.push_back(&truck_coins);

  // Arrows, price bar, buy and select. The arrows also refresh the truck upgrade for the
  // vehicle now shown; the select control chooses the vehicle shown and goes on.
  engine::Ref<item_selection> shop_ref(shop);
  engine::Ref<VehicheUpgarde> trucks_ref(trucks);
  auto& next = kit::button(e, garage, "next_btn", ">", {0.5f, 0.5f}, {260.f, 20.f}, {90.f, 90.f});
  next.bind("next_item", [shop_ref, trucks_ref] {
    if (item_selection* s = shop_ref.get()) s->next_item();
    if (VehicheUpgarde* t = trucks_ref.get()) t->showCapacity();
  });
  shop.next_btn = &next.object();
  auto& prev = kit::button(e, garage, "back_btn", "<", {0.5f, 0.5f}, {-260.f, 20.f}, {90.f, 90.f});
  prev.bind("prev_item", [shop_ref, trucks_ref] {
    if (item_selection* s = shop_ref.get()) s->prev_item();
    if (VehicheUpgarde* t = trucks_ref.get()) t->showCapacity();
  });
  shop.back_btn = &prev.object();
  Object& bar = kit::panel(e, garage, "cashBar", {0.5f, 1.f}, {-150.f, -70.f}, {240.f, 80.f});
  kit::image(e, bar, "cashBar Icon", {0.f, 0.5f}, {34.f, 0.f}, {34.f, 34.f}, colour::gold).corner_radius = 17.f;
  Object& price = kit::group(e, bar, "cashBarText", {0.5f, 0.5f}, {16.f, 0.f}, {190.f, 60.f});
  price.add<ui::Text>("0", kit::hud_px).color = colour::gold;
  shop.cashBar = &bar;
  shop.cashBarText = &price;
  bar.set_active(false);
  auto& buy = kit::button(e, garage, "buyBtn", "Buy", {0.5f, 1.f}, {120.f, -70.f}, {220.f, 80.f}, colour::gold);
  buy.bind(shop, "buy_item");
  shop.buyBtn = &buy.object();
  buy.object().set_active(false);
  auto& choose = kit::button(e, garage, "select", "Select", {0.5f, 1.f}, {0.f, -70.f}, {260.f, 80.f});
  choose.bind("vehicle_select", [shop_ref] {
    if (item_selection* s = shop_ref.get()) {
      s->select_vehicle(item_selectionStatics::item_counter);
      s->vehicle_select();
    }
  });
  shop.select = &choose.object();

  Object& broke = kit::screen(e, garage, "not_enough_cash", colour::shade);
  shop.not_enough_cash = &broke;
  Object& broke_box = kit::panel(e, broke, "NotEnoughCashBox", {0.5f, 0.5f}, {0.f, 0.f}, {560.f, 280.f});
  kit::label(e, broke_box, "NotEnoughCashText", "Not enough coins!", {0.5f, 0.3f}, {0.f, 0.f}, {520.f, 60.f},
             kit::title_px, colour::red);
  engine::Ref<Object> broke_ref(broke);
  kit::button(e, broke_box, "NotEnoughCashOK", "OK", {0.5f, 1.f}, {0.f, -70.f}, {200.f, 80.f})
      .bind("close_not_enough_cash", [broke_ref] {
        if (Object* o = broke_ref.get()) o->set_active(false);
      });
  broke.set_active(false);
  garage.set_active(false);

  // Mode selection.
  Object& mode_panel = kit::screen(e, canvas, "PCModeSelectionPannel", {0.03f, 0.05f, 0.11f, 0.6f});
  mode_panel.add_alias("modeSelection_pannel");
  mode_panel.add_alias("mode_selection_pannel");
  mode_panel.add_alias("ModeSelectionPannel");
  menu.PCModeSelectionPannel = &mode_panel;
  modes.modeSelection_pannel = &mode_panel;
  levels.mode_selection_pannel = &mode_panel;
  shop.ModeSelectionPannel = &mode_panel;
  kit::label(e, mode_panel, "ModeTitle", "Choose a mode", {0.5f, 0.f}, {0.f, 150.f}, {700.f, 60.f}, kit::title_px).bold = true;
  const char* mode_names[] = {"Career", "Free Roam", "Open World"};
  const char* mode_notes[] = {"Ten levels against the clock", "Drive the city, collect gifts", "Answer the calls"};
  for (int m = mode::career; m <= mode::open_world; ++m) {
    const float x = float(m - 2) * 340.f;
    Object& card = kit::panel(e, mode_panel, std::string("ModeCard ") + mode_names[m - 1], {0.5f, 0.5f}, {x, 20.f},
                              {300.f, 300.f});
    kit::label(e, card, std::string("ModeNote ") + mode_names[m - 1], mode_notes[m - 1], {0.5f, 0.3f}, {0.f, 0.f},
               {280.f, 80.f}, 22.f);
    bound(kit::button(e, card, std::string("Mode ") + mode_names[m - 1], mode_names[m - 1], {0.5f, 1.f}, {0.f, -70.f},
                      {260.f, 80.f}),
          modes, "modeSelection", m);
  }
  bound(kit::button(e, mode_panel, "ModeBack", "Back", {0.f, 0.f}, {130.f, 130.f}, {200.f, 80.f}), modes,
        "backFrom_ModeSelection");
  mode_panel.set_active(false);

  // Level selection: level 1 always open, levels 2 to 10 behind their locks.
  Object& level_panel = kit::screen(e, canvas, "PCLevelSelectionPannel", {0.03f, 0.05f, 0.11f, 0.6f});
  level_panel.add_alias("level_selection");
  level_panel.add_alias("level_selection_pannel");
  menu.PCLevelSelectionPannel = &level_panel;
  modes.level_selection = &level_panel;
  modes.PCLevelSelection = &levels;
  levels.level_selection_pannel = &level_panel;
  kit::label(e, level_panel, "LevelTitle", "Choose a level", {0.5f, 0.f}, {0.f, 150.f}, {700.f, 60.f}, kit::title_px).bold = true;
  for (int n = 1; n <= 10; ++n) {
    const int col = (n - 1) % 5, row = (n - 1) / 5;
    const glm::vec2 at{float(col - 2) * 200.f, float(row) * 170.f - 60.f};
    const std::string name = n == 1 ? "Level1Button" : "level_btn[" + std::to_string(n - 2) + "]";
    auto& b = kit::button(e, level_panel, name, std::to_string(n), {0.5f, 0.5f}, at, {150.f, 130.f});
    b.bind(levels, "level_select", n);
    if (n == 1) continue;
    b.object().add_alias("Level" + std::to_string(n) + "Button");
    levels.level_btn.push_back(&b.object());
    Object& lock = kit::panel(e, level_panel, "lock_btns[" + std::to_string(n - 2) + "]", {0.5f, 0.5f}, at,
                              {150.f, 130.f}, {0.02f, 0.03f, 0.06f, 0.75f});
    kit::label(e, lock, "Lock " + std::to_string(n), "Locked", {0.5f, 0.5f}, {0.f, 0.f}, {140.f, 40.f}, 22.f,
               colour::gold);
    levels.lock_btns.push_back(&lock);
  }
  bound(kit::button(e, level_panel, "LevelBack", "Back", {0.f, 0.f}, {130.f, 130.f}, {200.f, 80.f}), levels,
        "back_from_levelSelection");
  level_panel.set_active(false);

  // Store (the coins come from videos and rewards; nothing is sold for money).
  Object& store = kit::screen(e, canvas, "store_pannel");
  menu.store_pannel = &store;
  kit::label(e, store, "StoreTitle", "Store", {0.5f, 0.f}, {0.f, 150.f}, {700.f, 60.f}, kit::title_px).bold = true;
  kit::label(e, store, "StoreText", "Watch a short video and get 500 coins for new police cars.", {0.5f, 0.5f},
             {0.f, -40.f}, {900.f, 60.f});
  bound(kit::button(e, store, "StoreWatch", "Watch video", {0.5f, 0.5f}, {0.f, 60.f}, {300.f, 80.f}, colour::gold),
        cash, "PCShowRewardedVideoAd");
  balance_labels.push_back(&coin_label(e, store, "StoreCoins"));
  bound(kit::button(e, store, "StoreBack", "Back", {0.f, 0.f}, {130.f, 130.f}, {200.f, 80.f}), menu,
        "back_from_store_pannel");
  store.set_active(false);

  // Country flags.
  Object& flags = kit::screen(e, canvas, "PCFlagPannel");
  menu.PCFlagPannel = &flags;
  kit::label(e, flags, "FlagTitle", "Choose your country", {0.5f, 0.f}, {0.f, 130.f}, {800.f, 60.f}, kit::title_px).bold = true;
  auto& chosen = kit::image(e, flags, "PCFlagMaterial", {1.f, 0.5f}, {-190.f, -20.f}, {270.f, 180.f}, colour::white);
  chosen.texture = countries().front().texture;
  menu.PCFlagMaterial = &chosen;
  for (std::size_t i = 0; i < countries().size(); ++i) {
    const auto& c = countries()[i];
    const int col = int(i % 4), row = int(i / 4);
    const glm::vec2 at{130.f + float(col) * 200.f, 250.f + float(row) * 140.f};
    auto& glow = kit::image(e, flags, "PCFlagGlow[" + std::to_string(i) + "]", {0.f, 0.f}, at, {178.f, 124.f},
                            colour::gold);
    glow.corner_radius = 12.f;
    glow.object().set_active(false);
    menu.PCFlagGlow.push_back(&glow.object());
    menu.PCFlagTexture.push_back(c.texture);
    auto& b = kit::button(e, flags, "Flag " + c.name, "", {0.f, 0.f}, at, {160.f, 106.f}, colour::white);
    b.object().get<ui::Image>()->texture = c.texture;
    b.object().get<ui::Image>()->corner_radius = 6.f;
    b.bind(menu, "ShowCountery", int(i) + 1);
    kit::label(e, b.object(), "Flag Name " + c.name, c.name, {0.5f, 1.f}, {0.f, 14.f}, {180.f, 26.f}, 20.f);
  }
  auto& flag_next = kit::button(e, flags, "PCFlagNextButton", "Next", {1.f, 1.f}, {-190.f, -90.f}, {240.f, 80.f},
                                colour::gold);
  flag_next.bind(menu, "PressNextButton");
  menu.PCFlagNextButton = &flag_next;
  auto& flag_back = kit::button(e, flags, "PCFlagPannelBackButton", "Back", {0.f, 0.f}, {130.f, 130.f}, {200.f, 80.f});
  flag_back.bind(menu, "HideFlagPanel");
  menu.PCFlagPannelBackButton = &flag_back.object();
  // No way back on the first start, where a country must be chosen; later runs may go back.
  flag_back.object().set_active(engine::prefs().get_int(keys::FlagPannelShowAtStart) != 0);
  flags.set_active(false);

  // Daily reward.
  Object& daily = kit::screen(e, canvas, "PCDailyRewardPannel");
  menu.PCDailyRewardPannel = &daily;
  std::vector<engine::RewardDay> days = {
      {100, "Coins"}, {200, "Coins"}, {0, "a golden police badge"}, {300, "Coins"},
      {400, "Coins"}, {0, "a new siren tone"},   {1000, "Coins"},
  };
  auto& calendar = engine::DailyRewardPanel::create(e, daily, std::move(days));
  menu.PCDailyRewardCalendar = &calendar;
  engine::Ref<PCMainUI> menu_ref(menu);
  calendar.on_claim = [menu_ref](int day) {
    if (PCMainUI* m = menu_ref.get()) m->OnClaimPrize(day);
  };
  calendar.on_close = [menu_ref] {
    if (PCMainUI* m = menu_ref.get()) m->CloseDailyReward();
  };
  daily.set_active(false);

  // Overlays on the pages: settings, credits, exit, the rewarded-video pop-up.
  Object& settings = kit::screen(e, canvas, "setting_panel", colour::shade);
  menu.setting_panel = &settings;
  Object& sbox = kit::panel(e, settings, "SettingsBox", {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 520.f});
  kit::label(e, sbox, "SettingsTitle", "Settings", {0.5f, 0.f}, {0.f, 50.f}, {600.f, 60.f}, kit::title_px).bold = true;
  auto& on_btn = kit::button(e, sbox, "sound_on", "Sound: Off", {0.5f, 0.f}, {-180.f, 150.f}, {300.f, 80.f}, colour::red);
  on_btn.bind(menu, "sound_on_func");
  menu.sound_on = &on_btn.object();
  on_btn.object().set_active(false);
  auto& off_btn = kit::button(e, sbox, "soundOff", "Sound: On", {0.5f, 0.f}, {-180.f, 150.f}, {300.f, 80.f});
  off_btn.bind(menu, "sound_off_func");
  menu.soundOff = &off_btn.object();
  kit::label(e, sbox, "MusicLabel", "Music", {0.5f, 0.f}, {130.f, 130.f}, {300.f, 36.f});
  Object& vol = kit::group(e, sbox, "slider", {0.5f, 0.f}, {180.f, 175.f}, {280.f, 80.f});
  vol.add<ui::Image>(glm::vec4{0.f, 0.f, 0.f, 0.4f}).corner_radius = 10.f;
  auto& vol_slider = vol.add<ui::Slider>();
  vol_slider.set_value_silently(1.f);
  vol_slider.on_change = [menu_ref](float) {
    if (PCMainUI* m = menu_ref.get()) m->change_setting();
  };
  menu.slider = &vol;
  kit::label(e, sbox, "ControlsLabel", "Controls", {0.5f, 0.f}, {0.f, 255.f}, {600.f, 36.f});
  for (int c = 1; c <= 2; ++c) {
    const float x = c == 1 ? -160.f : 160.f;
    Object& marker = kit::panel(e, sbox, c == 1 ? "selected1" : "selected2", {0.5f, 0.f}, {x, 330.f}, {300.f, 96.f},
                                colour::gold);
    marker.set_active(false);
    (c == 1 ? menu.selected1 : menu.selected2) = &marker;
    bound(kit::button(e, sbox, c == 1 ? "Control Buttons" : "Control Steering", c == 1 ? "Buttons" : "Steering wheel",
                      {0.5f, 0.f}, {x, 330.f}, {284.f, 80.f}),
          menu, "contrel_set", c);
  }
  bound(kit::button(e, sbox, "SettingsClose", "Close", {0.5f, 1.f}, {0.f, -60.f}, {220.f, 80.f}), menu, "hide_setting");
  settings.set_active(false);

  Object& credits = kit::screen(e, canvas, "CreditPanel", colour::shade);
  menu.CreditPanel = &credits;
  Object& cbox = kit::panel(e, credits, "CreditsBox", {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 460.f});
  kit::label(e, cbox, "CreditsTitle", "Credits", {0.5f, 0.f}, {0.f, 50.f}, {600.f, 60.f}, kit::title_px).bold = true;
  kit::label(e, cbox, "CreditsText", "Siren City - made by the Siren City team", {0.5f, 0.4f}, {0.f, 0.f},
             {700.f, 50.f});
  kit::label(e, cbox, "CreditsFont", "Text set in DejaVu Sans", {0.5f, 0.4f}, {0.f, 60.f}, {700.f, 40.f}, 22.f);
  bound(kit::button(e, cbox, "CreditsClose", "Close", {0.5f, 1.f}, {0.f, -60.f}, {220.f, 80.f}), menu,
        "HideCreditPanel");
  credits.set_active(false);

  Object& quit = kit::screen(e, canvas, "exit_panel", colour::shade);
  menu.exit_panel = &quit;
  Object& qbox = kit::panel(e, quit, "ExitBox", {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 320.f});
  kit::label(e, qbox, "ExitText", "Do you want to quit?", {0.5f, 0.3f}, {0.f, 0.f}, {600.f, 60.f}, kit::title_px);
  bound(kit::button(e, qbox, "ExitYes", "Yes", {0.5f, 1.f}, {-130.f, -70.f}, {200.f, 80.f}, colour::red), menu, "yes");
  bound(kit::button(e, qbox, "ExitNo", "No", {0.5f, 1.f}, {130.f, -70.f}, {200.f, 80.f}), menu, "no");
  quit.set_active(false);

  Object& video = kit::screen(e, canvas, "PCRewardedVideoPup", colour::shade);
  cash.PCRewardedVideoPup = &video;
  Object& vbox = kit::panel(e, video, "RewardedVideoBox", {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 340.f});
  kit::label(e, vbox, "RewardedVideoText", "Watch a video and get 500 coins!", {0.5f, 0.3f}, {0.f, 0.f},
             {600.f, 60.f}, kit::hud_px, colour::gold);
  bound(kit::button(e, vbox, "RewardedVideoWatch", "Watch", {0.5f, 1.f}, {-130.f, -70.f}, {220.f, 80.f}, colour::gold),
        cash, "PCShowRewardedVideoAd");
  bound(kit::button(e, vbox, "RewardedVideoClose", "Close", {0.5f, 1.f}, {130.f, -70.f}, {220.f, 80.f}), cash,
        "PCHideRewardedVideoPopUp");
  video.set_active(false);

  for (std::size_t i = 0; i < balance_labels.size(); ++i) {
    balance_labels[i]->object().add_alias("PCTotalCash[" + std::to_string(i) + "]");
    balance_labels[i]->object().add<TotalCashLabel>();
    cash.PCTotalCash.push_back(balance_labels[i]);
  }

  // The loading overlay covers everything, pop-ups included.
  Object& loading = kit::loading_overlay(e, overlays, "PCLoadingPannel");
  loading.add_alias("loaidng");
  loading.add_alias("loading");
  menu.PCLoadingPannel = &loading;
  modes.loaidng = &loading;
  levels.loading = &loading;
}

}  // namespace scenes
