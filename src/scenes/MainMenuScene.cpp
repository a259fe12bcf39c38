// "PCMainMenu": the menu controller and every panel it switches, the garage with its ten police
// vehicles and the truck upgrade, mode and level selection, the flag and daily-reward panels.
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "ads/MainMenu.h"
#include "ads/PCRewardedAd.h"
#include "frontend/ControlsPanel.h"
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
#include "scenes/ControlsPage.h"
#include "scenes/FlagTextures.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"
#include "scenes/VehicleBodies.h"
#include "state/SavedKeys.h"
#include "state/TotalCashLabel.h"

namespace scenes {

using engine::Object;
namespace ui = engine::ui;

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

// The garage's models: the play scene's cars, standing on the stage.
Object& car_model(engine::Engine& e, Object& parent, const std::string& name, const CarLook& look) {
  Object& car = e.create(name, &parent);
  car.transform.set_local_euler_angles({0.f, 35.f, 0.f});
  const DressedCar dressed = dress_car(e, car, name, look, parked_frame(look.size));
  // Parked with the siren on, as a showroom shows them.
  if (dressed.bar_red) dressed.bar_red->material().emission = {0.9f, 0.1f, 0.1f};
  if (dressed.bar_blue) dressed.bar_blue->material().emission = {0.1f, 0.3f, 0.9f};
  return car;
}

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

}  // namespace

void build_main_menu(engine::Engine& e) {
  build_backdrop(e);

  Object& controller = e.create("MenuController");
  auto& menu = controller.add<PCMainUI>();
  auto& modes = controller.add<ModeSelection>();
  auto& levels = controller.add<level_selection>();
  auto& cash = controller.add<PCRewardedAd>();
  controller.add<MainMenu>();

  // The lists the screen repeats: the garage's vehicles, the locked levels and the countries.
  const auto& vehicles = garage_vehicles();
  std::vector<std::int32_t> prices;
  ui::LayoutLoader::Hooks hooks;
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    prices.push_back(price_of(i));
    hooks.lists["vehicle sheets"].push_back({{"name", vehicles[i].name},
                                             {"top_speed", vehicles[i].top_speed_kmh},
                                             {"price", prices[i] == 0 ? "Free" : std::to_string(prices[i]) + " coins"},
                                             {"role", vehicles[i].role}});
  }
  for (int n = 2; n <= 10; ++n) hooks.lists["locked levels"].push_back({{"level", n}});
  for (std::size_t i = 0; i < countries().size(); ++i)
    hooks.lists["flags"].push_back(
        {{"name", countries()[i].name}, {"texture", countries()[i].texture}, {"number", int(i) + 1}});

  // The behaviours that live on the screen's panels, and the garage's car models. A screen file
  // that could not be read builds none of these nodes: stand-ins get them, so the menu's code
  // runs on over an empty screen.
  item_selection* shop = nullptr;
  VehicheUpgarde* trucks = nullptr;
  engine::DailyRewardPanel* calendar = nullptr;
  auto add_shop = [&](Object& garage) { shop = &garage.add<item_selection>(); };
  auto add_models = [&](Object& models) {
    if (!shop) return;  // built below, once the shop is there
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      Object& car = car_model(e, models, "items[" + std::to_string(i) + "]", police_look(int(i)));
      car.add_alias("Garage " + vehicles[i].name);
      car.set_active(i == 0);
      shop->items.push_back(&car);
      shop->item_val.push_back(prices[i]);
    }
  };
  auto add_trucks = [&](Object& upgrade) {
    trucks = &upgrade.add<VehicheUpgarde>();
    trucks->uogeadePrice = state::GameSettings::current().truck_upgrade_price.value;
  };
  auto add_calendar = [&](Object& daily) {
    std::vector<engine::RewardDay> days = {
        {100, "Coins"}, {200, "Coins"}, {0, "a golden police badge"}, {300, "Coins"},
        {400, "Coins"}, {0, "a new siren tone"},   {1000, "Coins"},
    };
    calendar = &engine::DailyRewardPanel::create(e, daily, std::move(days));
  };
  hooks.nodes["PCGeragePannel"] = add_shop;
  hooks.nodes["GarageModels"] = add_models;
  hooks.nodes["TruckUpgradePanel"] = add_trucks;
  hooks.nodes["PCDailyRewardPannel"] = add_calendar;
  auto screen = kit::load_screen(e, "main_menu", std::move(hooks));
  // Only a settings panel that was built can open it.
  ControlsPanel* controls = screen.ok() ? &build_controls_page(e) : nullptr;
  if (!shop) add_shop(screen.object("PCGeragePannel"));
  if (shop->items.empty()) add_models(screen.object("GarageModels"));
  if (!trucks) add_trucks(screen.object("TruckUpgradePanel"));
  if (!calendar) add_calendar(screen.object("PCDailyRewardPannel"));
  calendar->set_look(kit::look(screen));
  screen.bind({{"menu", &menu}, {"modes", &modes}, {"levels", &levels}, {"cash", &cash}, {"shop", shop}, {"trucks", trucks},
               {"controls", controls}});
  engine::Ref<PCMainUI> menu_ref(menu);

  // Main-menu panel. Opening the calendar plays its gift sound, then covers the screen while it
  // loads.
  menu.PCMainMenuPannel = &screen.object("PCMainMenuPannel");
  screen.button("Menu Daily Reward").bind("ShowDailyReward", [menu_ref] {
    if (PCMainUI* p = menu_ref.get()) {
      p->show_daily_reward();
      p->ShowDailyReward();
    }
  });

  // Garage, with the truck upgrade beside it.
  Object& garage = screen.object("PCGeragePannel");
  menu.PCGeragePannel = &garage;
  modes.item_selection = &garage;
  shop->geragePanel = &garage;
  Object& garage_coins = screen.object("GarageCoins");
  shop->total_cash.push_back(&garage_coins);
  for (std::size_t i = 0; i < vehicles.size(); ++i)
    shop->PCVehicleSpecification.push_back(&screen.object("PCVehicleSpecification[" + std::to_string(i) + "]"));
  trucks->t_capacity = &screen.text("t_capacity");
  trucks->imageFill = &screen.image("imageFill");
  auto& up_btn = screen.button("upgradeButton");
  screen.text("upgradeButton Label").text += " (" + std::to_string(trucks->uogeadePrice) + ")";
  trucks->upgradeButton = &up_btn;
  trucks->total_cash = &screen.text("TruckUpgradeCoins");

  // Arrows, price bar, buy and select. The arrows also refresh the truck upgrade for the
  // vehicle now shown; the select control chooses the vehicle shown and goes on.
  engine::Ref<item_selection> shop_ref(*shop);
  engine::Ref<VehicheUpgarde> trucks_ref(*trucks);
  auto& next = screen.button("next_btn");
  next.bind("next_item", [shop_ref, trucks_ref] {
    if (item_selection* s = shop_ref.get()) s->next_item();
    if (VehicheUpgarde* t = trucks_ref.get()) t->showCapacity();
  });
  shop->next_btn = &next.object();
  auto& prev = screen.button("back_btn");
  prev.bind("prev_item", [shop_ref, trucks_ref] {
    if (item_selection* s = shop_ref.get()) s->prev_item();
    if (VehicheUpgarde* t = trucks_ref.get()) t->showCapacity();
  });
  shop->back_btn = &prev.object();
  shop->cashBar = &screen.object("cashBar");
  shop->cashBarText = &screen.object("cashBarText");
  shop->buyBtn = &screen.object("buyBtn");
  auto& choose = screen.button("select");
  choose.bind("vehicle_select", [shop_ref] {
    if (item_selection* s = shop_ref.get()) {
      s->select_vehicle(item_selectionStatics::item_counter);
      s->vehicle_select();
    }
  });
  shop->select = &choose.object();
  Object& broke = screen.object("not_enough_cash");
  shop->not_enough_cash = &broke;
  engine::Ref<Object> broke_ref(broke);
  screen.button("NotEnoughCashOK").bind("close_not_enough_cash", [broke_ref] {
    if (Object* o = broke_ref.get()) o->set_active(false);
  });

  // Mode selection.
  Object& mode_panel = screen.object("PCModeSelectionPannel");
  menu.PCModeSelectionPannel = &mode_panel;
  modes.modeSelection_pannel = &mode_panel;
  levels.mode_selection_pannel = &mode_panel;
  shop->ModeSelectionPannel = &mode_panel;

  // Level selection: level 1 always open, levels 2 to 10 behind their locks.
  Object& level_panel = screen.object("PCLevelSelectionPannel");
  menu.PCLevelSelectionPannel = &level_panel;
  modes.level_selection = &level_panel;
  modes.PCLevelSelection = &levels;
  levels.level_selection_pannel = &level_panel;
  for (int k = 0; k < 9; ++k) {
    levels.level_btn.push_back(&screen.object("level_btn[" + std::to_string(k) + "]"));
    levels.lock_btns.push_back(&screen.object("lock_btns[" + std::to_string(k) + "]"));
  }

  // Store (the coins come from videos and rewards; nothing is sold for money).
  menu.store_pannel = &screen.object("store_pannel");

  // Country flags.
  menu.PCFlagPannel = &screen.object("PCFlagPannel");
  auto& chosen = screen.image("PCFlagMaterial");
  chosen.texture = countries().front().texture;
  menu.PCFlagMaterial = &chosen;
  for (std::size_t i = 0; i < countries().size(); ++i) {
    menu.PCFlagGlow.push_back(&screen.object("PCFlagGlow[" + std::to_string(i) + "]"));
    menu.PCFlagTexture.push_back(countries()[i].texture);
  }
  menu.PCFlagNextButton = &screen.button("PCFlagNextButton");
  Object& flag_back = screen.object("PCFlagPannelBackButton");
  menu.PCFlagPannelBackButton = &flag_back;
  // No way back on the first start, where a country must be chosen; later runs may go back.
  flag_back.set_active(engine::prefs().get_int(keys::FlagPannelShowAtStart) != 0);

  // Daily reward.
  menu.PCDailyRewardPannel = &screen.object("PCDailyRewardPannel");
  menu.PCDailyRewardCalendar = calendar;
  calendar->on_claim = [menu_ref](int day) {
    if (PCMainUI* m = menu_ref.get()) m->OnClaimPrize(day);
  };
  calendar->on_close = [menu_ref] {
    if (PCMainUI* m = menu_ref.get()) m->CloseDailyReward();
  };

  // Overlays on the pages: settings, credits, exit, the rewarded-video pop-up.
  menu.setting_panel = &screen.object("setting_panel");
  menu.sound_on = &screen.object("sound_on");
  menu.soundOff = &screen.object("soundOff");
  Object& vol = screen.object("slider");
  screen.slider("slider").on_change = [menu_ref](float) {
    if (PCMainUI* m = menu_ref.get()) m->change_setting();
  };
  menu.slider = &vol;
  menu.selected1 = &screen.object("selected1");
  menu.selected2 = &screen.object("selected2");
  menu.CreditPanel = &screen.object("CreditPanel");
  menu.exit_panel = &screen.object("exit_panel");
  cash.PCRewardedVideoPup = &screen.object("PCRewardedVideoPup");

  // Every label of the coin balance, in the order the rewarded video refreshes them.
  const char* balances[] = {"MenuCoins", "GarageCoins", "TruckUpgradeCoins", "StoreCoins"};
  for (std::size_t i = 0; i < std::size(balances); ++i) {
    ui::Text& label = screen.text(balances[i]);
    label.object().add_alias("PCTotalCash[" + std::to_string(i) + "]");
    label.object().add<TotalCashLabel>();
    cash.PCTotalCash.push_back(&label);
  }

  // The loading overlay covers everything, pop-ups included.
  Object& loading = screen.object("PCLoadingPannel");
  menu.PCLoadingPannel = &loading;
  modes.loaidng = &loading;
  levels.loading = &loading;
}

}  // namespace scenes
