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
#include "frontend/GraphicsSetting.h"
#include "frontend/MenuShowcase.h"
#include "frontend/ModeSelection.h"
#include "frontend/PCMainUI.h"
#include "frontend/ScreenWidthLens.h"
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
#include "scenes/PlayCityLayout.h"
#include "scenes/ThumbnailCameras.h"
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

engine::Material glossy(glm::vec4 c, float gloss) {
  engine::Material m = paint(c);
  m.gloss = gloss;
  return m;
}

engine::Material glowing(glm::vec3 c) {
  engine::Material m = paint({c, 1.f});
  m.emission = c;
  return m;
}

Object& lamp(engine::Engine& e, Object& parent, const std::string& name, glm::vec3 pos, glm::vec3 colour,
             float intensity, float range) {
  Object& o = e.create(name, &parent);
  o.transform.set_local_position(pos);
  auto& l = o.add<engine::Light>();
  l.color = colour;
  l.intensity = intensity;
  l.range = range;
  return o;
}

// The showroom the menu and the garage stand in: a polished floor, a round stage under the car
// with a glowing rim, walls round the orbit with strips of police red and blue, and lamps over
// the stage, so a car on it reads at every angle the camera circles to.
void build_showroom(engine::Engine& e) {
  Object& room = e.create("MenuStage");
  Object& floor = part(e, room, "MenuFloor", engine::Shape::plane, {0.f, 0.f, 0.f}, {44.f, 1.f, 44.f},
                       {0.12f, 0.13f, 0.16f, 1.f});
  floor.get<engine::MeshRenderer>()->material() = glossy({0.12f, 0.13f, 0.16f, 1.f}, 0.7f);
  // The stage on a slightly wider glowing disc: a thin rim of light round its edge.
  Object& rim = part(e, room, "MenuTurntableRim", engine::Shape::cylinder, {0.f, 0.05f, 0.f}, {7.3f, 0.1f, 7.3f},
                     {1.f, 1.f, 1.f, 1.f});
  rim.get<engine::MeshRenderer>()->material() = glowing({0.25f, 0.55f, 1.f});
  Object& stage = part(e, room, "MenuTurntable", engine::Shape::cylinder, {0.f, 0.08f, 0.f}, {7.f, 0.16f, 7.f},
                       {0.3f, 0.32f, 0.38f, 1.f});
  stage.get<engine::MeshRenderer>()->material() = glossy({0.3f, 0.32f, 0.38f, 1.f}, 0.5f);
  constexpr float half = 19.f, height = 9.f;
  const glm::vec4 wall{0.34f, 0.36f, 0.42f, 1.f};
  struct Side {
    glm::vec3 pos, scale;
  } sides[] = {{{0.f, height / 2, half}, {2 * half, height, 0.6f}},
               {{0.f, height / 2, -half}, {2 * half, height, 0.6f}},
               {{half, height / 2, 0.f}, {0.6f, height, 2 * half}},
               {{-half, height / 2, 0.f}, {0.6f, height, 2 * half}}};
  for (int i = 0; i < 4; ++i) {
    part(e, room, "MenuWall " + std::to_string(i + 1), engine::Shape::box, sides[i].pos, sides[i].scale, wall);
    // A red and a blue strip along each wall, at eye height of the camera.
    const glm::vec3 along = sides[i].scale.x > sides[i].scale.z ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 inward = -glm::normalize(glm::vec3(sides[i].pos.x, 0.f, sides[i].pos.z)) * 0.4f;
    const glm::vec3 strip = along * (2 * half - 2.f) + glm::vec3(0.f, 0.18f, 0.f) + (glm::vec3(1.f) - along) * 0.1f;
    Object& red = part(e, room, "MenuStripRed " + std::to_string(i + 1), engine::Shape::box,
                       glm::vec3(sides[i].pos.x, 3.2f, sides[i].pos.z) + inward, strip, {1.f, 1.f, 1.f, 1.f});
    red.get<engine::MeshRenderer>()->material() = glowing({0.9f, 0.12f, 0.12f});
    Object& blue = part(e, room, "MenuStripBlue " + std::to_string(i + 1), engine::Shape::box,
                        glm::vec3(sides[i].pos.x, 2.7f, sides[i].pos.z) + inward, strip, {1.f, 1.f, 1.f, 1.f});
    blue.get<engine::MeshRenderer>()->material() = glowing({0.12f, 0.35f, 0.95f});
  }
  lamp(e, room, "MenuLamp", {0.f, 6.f, -1.f}, {1.f, 0.97f, 0.9f}, 1.6f, 16.f);
  lamp(e, room, "MenuLampBlue", {-6.f, 3.f, -4.f}, {0.35f, 0.55f, 1.f}, 1.2f, 12.f);
  lamp(e, room, "MenuLampRed", {6.f, 3.f, 4.f}, {1.f, 0.4f, 0.35f}, 1.0f, 12.f);
}

void build_backdrop(engine::Engine& e) {
  Object& cam = e.create("MenuCamera");
  auto& lens = cam.add<engine::Camera>();
  lens.clear_color = {0.1f, 0.11f, 0.14f, 1.f};
  cam.add<ScreenWidthLens>().field_of_view = lens.field_of_view;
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
  light.intensity = 0.8f;
  sun.transform.set_euler_angles({55.f, 30.f, 0.f});
  build_showroom(e);
}


// --- the pictures of the mode cards and level buttons --------------------------------------

// Far off the showroom, each on its own, so a short-sighted camera sees only its subject.
constexpr glm::vec3 studio_origin{400.f, 0.f, 400.f};
constexpr float studio_spacing = 60.f;
constexpr float studio_sight = 45.f;

Object& picture_camera(engine::Engine& e, Object& parent, const std::string& texture, glm::vec3 at, glm::vec3 look,
                       int size, float aspect) {
  Object& o = e.create(texture + " Camera", &parent);
  o.transform.set_local_position(at);
  o.transform.look_at(look);
  auto& cam = o.add<engine::Camera>();
  cam.to_texture = true;
  cam.texture_name = texture;
  cam.texture_size = size;
  cam.texture_aspect = aspect;
  cam.far_plane = studio_sight;
  cam.clear_color = {0.45f, 0.62f, 0.85f, 1.f};
  cam.set_enabled(false);
  return o;
}

// A corner of the city in miniature, after the play scene's street grid: three blocks by three
// of pavements and buildings between asphalt roads, with what the mode is about on its streets.
void city_corner(engine::Engine& e, Object& parent, int mode, glm::vec3 at) {
  constexpr float scale = 0.12f;  // metres of the city to units here
  const float spacing = city::spacing * scale, road = city::road_width * scale;
  Object& corner = e.create("Mode Picture City " + std::to_string(mode), &parent);
  corner.transform.set_local_position(at);
  const float span = 3 * spacing + road;
  part(e, corner, "Road", engine::Shape::box, {0.f, -0.05f, 0.f}, {span, 0.1f, span}, {0.2f, 0.21f, 0.24f, 1.f});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const glm::vec3 c{(float(i) - 1.f) * spacing, 0.f, (float(j) - 1.f) * spacing};
      const float side = spacing - road;
      part(e, corner, "Block", engine::Shape::box, c + glm::vec3(0.f, 0.05f, 0.f), {side, 0.1f, side},
           {0.55f, 0.56f, 0.58f, 1.f});
      // Two towers a block, their heights varied the same way in every run.
      const int seed = (i * 7 + j * 13 + mode * 5) % 9;
      const float h1 = 2.f + float(seed) * 0.7f, h2 = 1.5f + float((seed * 5) % 7) * 0.6f;
      const glm::vec4 walls[] = {{0.78f, 0.72f, 0.62f, 1.f}, {0.55f, 0.62f, 0.72f, 1.f}, {0.7f, 0.5f, 0.45f, 1.f}};
      part(e, corner, "Tower", engine::Shape::box, c + glm::vec3(-side * 0.22f, h1 / 2, -side * 0.2f),
           {side * 0.45f, h1, side * 0.5f}, walls[seed % 3]);
      part(e, corner, "Tower", engine::Shape::box, c + glm::vec3(side * 0.25f, h2 / 2, side * 0.22f),
           {side * 0.4f, h2, side * 0.42f}, walls[(seed + 1) % 3]);
    }
  const float street = spacing * 0.5f;  // the road between the middle blocks and the next
  auto car = [&](const std::string& name, const CarLook& look, glm::vec3 pos, float yaw) {
    Object& c = car_model(e, corner, name, look);
    c.transform.set_local_position(pos);
    c.transform.set_local_euler_angles({0.f, yaw, 0.f});
    c.transform.set_local_scale(glm::vec3(0.45f));
  };
  if (mode == 1) {
    // Career: a chase down the street.
    car("Chased", criminal_look(1), {0.6f, 0.f, -street}, 90.f);
    car("Chaser", police_look(2), {-1.8f, 0.f, -street}, 90.f);
  } else if (mode == 2) {
    // Free roam: gift boxes along the streets, a patrol car among them.
    const glm::vec3 gifts[] = {{-street, 0.3f, -1.f}, {street, 0.3f, 1.5f}, {0.5f, 0.3f, street}, {-1.5f, 0.3f, -street}};
    for (const glm::vec3& g : gifts) {
      part(e, corner, "Gift", engine::Shape::box, g, glm::vec3(0.5f), {0.85f, 0.15f, 0.2f, 1.f});
      part(e, corner, "Gift Ribbon", engine::Shape::box, g, {0.52f, 0.52f, 0.12f}, {0.99f, 0.64f, 0.07f, 1.f});
    }
    car("Patrol", police_look(2), {street, 0.f, -1.f}, 0.f);
  } else {
    // Open world: a call's checkpoint ring across the road and a patrol car heading for it.
    Object& ring = part(e, corner, "Checkpoint", engine::Shape::torus, {street, 1.1f, 1.2f}, {2.2f, 2.2f, 2.2f},
                        {0.2f, 0.9f, 1.f, 1.f});
    ring.transform.set_local_euler_angles({90.f, 0.f, 0.f});
    ring.get<engine::MeshRenderer>()->material() = glowing({0.2f, 1.1f, 1.4f});
    car("Patrol", police_look(3), {street, 0.f, -1.8f}, 0.f);
  }
}

// The cameras and subjects of the mode and level pictures; the images name the textures.
void build_picture_studio(engine::Engine& e, Object& modes_panel, Object& levels_panel) {
  Object& studio = e.create("MenuPictureStudio");
  auto& shots = studio.add<ThumbnailCameras>();
  ThumbnailCameras::Shot modes{&modes_panel, {}, 0};
  for (int m = 1; m <= 3; ++m) {
    const glm::vec3 at = studio_origin + glm::vec3(float(m - 1) * studio_spacing, 0.f, 0.f);
    city_corner(e, studio, m, at);
    modes.cameras.push_back(picture_camera(e, studio, "mode_picture_" + std::to_string(m),
                                           at + glm::vec3(5.5f, 7.5f, -6.5f), at + glm::vec3(0.f, 0.f, 2.f), 256,
                                           276.f / 124.f)
                                .get<engine::Camera>());
  }
  ThumbnailCameras::Shot levels{&levels_panel, {}, 0};
  for (int l = 1; l <= 10; ++l) {
    const glm::vec3 at = studio_origin + glm::vec3(float(l - 1) * studio_spacing, 0.f, studio_spacing);
    Object& stand = part(e, studio, "Level Picture Stand " + std::to_string(l), engine::Shape::cylinder,
                         at + glm::vec3(0.f, -0.05f, 0.f), {7.f, 0.1f, 7.f}, {0.3f, 0.32f, 0.38f, 1.f});
    stand.get<engine::MeshRenderer>()->material() = glossy({0.3f, 0.32f, 0.38f, 1.f}, 0.4f);
    Object& car = car_model(e, studio, "Level Picture Car " + std::to_string(l), criminal_look(l));
    car.transform.set_local_position(at);
    levels.cameras.push_back(picture_camera(e, studio, "level_picture_" + std::to_string(l),
                                            at + glm::vec3(3.3f, 1.7f, -3.7f), at + glm::vec3(0.f, 0.6f, 0.f), 128,
                                            140.f / 78.f)
                                 .get<engine::Camera>());
  }
  shots.shots.push_back(std::move(modes));
  shots.shots.push_back(std::move(levels));
}

// An object field the screen fills in: each id's object goes to every field listed for it.
struct ObjectField {
  const char* id;
  std::vector<engine::Ref<Object>*> fields;
};

// In the table's order: an id the screen lacks gets its stand-in as its turn comes.
void bind_objects(ui::LayoutLoader& screen, const std::vector<ObjectField>& table) {
  for (const ObjectField& f : table) {
    Object& o = screen.object(f.id);
    for (engine::Ref<Object>* field : f.fields) *field = &o;
  }
}

// The menu's behaviours on its controller, and those that live on the screen's panels.
struct MenuParts {
  PCMainUI& menu;
  ModeSelection& modes;
  level_selection& levels;
  PCRewardedAd& cash;
  item_selection* shop = nullptr;
  VehicheUpgarde* trucks = nullptr;
  engine::DailyRewardPanel* calendar = nullptr;
};

// The lists the screen repeats: the garage's vehicles, the locked levels and the countries.
void add_screen_lists(ui::LayoutLoader::Hooks& hooks, const std::vector<std::int32_t>& prices) {
  const auto& vehicles = garage_vehicles();
  for (std::size_t i = 0; i < vehicles.size(); ++i)
    hooks.lists["vehicle sheets"].push_back({{"name", vehicles[i].name},
                                             {"top_speed", vehicles[i].top_speed_kmh},
                                             {"price", prices[i] == 0 ? "Free" : std::to_string(prices[i]) + " coins"},
                                             {"role", vehicles[i].role}});
  for (int n = 2; n <= 10; ++n) hooks.lists["locked levels"].push_back({{"level", n}});
  for (std::size_t i = 0; i < countries().size(); ++i)
    hooks.lists["flags"].push_back(
        {{"name", countries()[i].name}, {"texture", countries()[i].texture}, {"number", int(i) + 1}});
}

// Main-menu panel and garage, with the truck upgrade beside it. Opening the calendar plays its
// gift sound, then covers the screen while it loads.
void wire_garage(ui::LayoutLoader& screen, MenuParts& p) {
  PCMainUI& menu = p.menu;
  item_selection* shop = p.shop;
  VehicheUpgarde* trucks = p.trucks;
  engine::Ref<PCMainUI> menu_ref(menu);
  bind_objects(screen, {{"PCMainMenuPannel", {&menu.PCMainMenuPannel}}});
  screen.button("Menu Daily Reward").bind("ShowDailyReward", [menu_ref] {
    if (PCMainUI* m = menu_ref.get()) {
      m->show_daily_reward();
      m->ShowDailyReward();
    }
  });

  bind_objects(screen, {{"PCGeragePannel", {&menu.PCGeragePannel, &p.modes.item_selection, &shop->geragePanel}}});
  Object& garage_coins = screen.object("GarageCoins");
  shop->total_cash.push_back(&garage_coins);
  for (std::size_t i = 0; i < garage_vehicles().size(); ++i)
    shop->PCVehicleSpecification.push_back(&screen.object("PCVehicleSpecification[" + std::to_string(i) + "]"));
  trucks->t_capacity = &screen.text("t_capacity");
  trucks->imageFill = &screen.image("imageFill");
  auto& up_btn = screen.button("upgradeButton");
  screen.text("upgradeButton Label").text += " (" + std::to_string(trucks->uogeadePrice) + ")";
  trucks->upgradeButton = &up_btn;
  trucks->total_cash = &screen.text("TruckUpgradeCoins");
  trucks->panel = &screen.object("TruckUpgradePanel");
}

// Arrows, price bar, buy and select. The arrows also refresh the truck upgrade for the vehicle
// now shown; the select control chooses the vehicle shown and goes on.
void wire_shop_controls(ui::LayoutLoader& screen, item_selection* shop, VehicheUpgarde* trucks) {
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
  bind_objects(screen,
               {{"cashBar", {&shop->cashBar}}, {"cashBarText", {&shop->cashBarText}}, {"buyBtn", {&shop->buyBtn}}});
  auto& choose = screen.button("select");
  choose.bind("vehicle_select", [shop_ref] {
    if (item_selection* s = shop_ref.get()) {
      s->select_vehicle(item_selectionStatics::item_counter);
      s->vehicle_select();
    }
  });
  shop->select = &choose.object();
  bind_objects(screen, {{"not_enough_cash", {&shop->not_enough_cash, &trucks->not_enough_cash}}});
  engine::Ref<Object> broke_ref(screen.object("not_enough_cash"));
  screen.button("NotEnoughCashOK").bind("close_not_enough_cash", [broke_ref] {
    if (Object* o = broke_ref.get()) o->set_active(false);
  });
}

// The chosen car on the showroom's stage behind the menu, while the garage is closed.
void build_showcase(engine::Engine& e, Object& garage) {
  auto& showcase = e.create("MenuShowcase").add<MenuShowcase>();
  showcase.garage = &garage;
  const auto& vehicles = garage_vehicles();
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    Object& car = car_model(e, showcase.object(), "MenuShowcase[" + std::to_string(i) + "]", police_look(int(i)));
    car.set_active(false);
    showcase.cars.push_back(&car);
  }
}

// Mode selection, and level selection: level 1 always open, levels 2 to 10 behind their locks.
void wire_modes_and_levels(ui::LayoutLoader& screen, MenuParts& p) {
  PCMainUI& menu = p.menu;
  bind_objects(screen, {
                           {"PCModeSelectionPannel",
                            {&menu.PCModeSelectionPannel, &p.modes.modeSelection_pannel,
                             &p.levels.mode_selection_pannel, &p.shop->ModeSelectionPannel}},
                           {"PCLevelSelectionPannel",
                            {&menu.PCLevelSelectionPannel, &p.modes.level_selection, &p.levels.level_selection_pannel}},
                       });
  p.modes.PCLevelSelection = &p.levels;
  for (int k = 0; k < 9; ++k) {
    p.levels.level_btn.push_back(&screen.object("level_btn[" + std::to_string(k) + "]"));
    p.levels.lock_btns.push_back(&screen.object("lock_btns[" + std::to_string(k) + "]"));
  }
}

// Store (the coins come from videos and rewards; nothing is sold for money), country flags and
// the daily reward.
void wire_store_flags_and_calendar(ui::LayoutLoader& screen, MenuParts& p) {
  PCMainUI& menu = p.menu;
  bind_objects(screen, {{"store_pannel", {&menu.store_pannel}}, {"PCFlagPannel", {&menu.PCFlagPannel}}});
  auto& chosen = screen.image("PCFlagMaterial");
  chosen.texture = countries().front().texture;
  menu.PCFlagMaterial = &chosen;
  for (std::size_t i = 0; i < countries().size(); ++i) {
    menu.PCFlagGlow.push_back(&screen.object("PCFlagGlow[" + std::to_string(i) + "]"));
    menu.PCFlagTexture.push_back(countries()[i].texture);
  }
  menu.PCFlagNextButton = &screen.button("PCFlagNextButton");
  bind_objects(screen, {{"PCFlagPannelBackButton", {&menu.PCFlagPannelBackButton}}});
  // No way back on the first start, where a country must be chosen; later runs may go back.
  menu.PCFlagPannelBackButton->set_active(engine::prefs().get_int(keys::FlagPannelShowAtStart) != 0);

  engine::Ref<PCMainUI> menu_ref(menu);
  bind_objects(screen, {{"PCDailyRewardPannel", {&menu.PCDailyRewardPannel}}});
  menu.PCDailyRewardCalendar = p.calendar;
  p.calendar->on_claim = [menu_ref](int day) {
    if (PCMainUI* m = menu_ref.get()) m->OnClaimPrize(day);
  };
  p.calendar->on_close = [menu_ref] {
    if (PCMainUI* m = menu_ref.get()) m->CloseDailyReward();
  };
}

// Overlays on the pages: settings, credits, exit, the rewarded-video pop-up; and every label of
// the coin balance, in the order the rewarded video refreshes them.
void wire_overlays(ui::LayoutLoader& screen, MenuParts& p) {
  PCMainUI& menu = p.menu;
  engine::Ref<PCMainUI> menu_ref(menu);
  bind_objects(screen, {
                           {"setting_panel", {&menu.setting_panel}},
                           {"sound_on", {&menu.sound_on}},
                           {"soundOff", {&menu.soundOff}},
                           {"slider", {&menu.slider}},
                       });
  screen.slider("slider").on_change = [menu_ref](float) {
    if (PCMainUI* m = menu_ref.get()) m->change_setting();
  };
  bind_objects(screen, {
                           {"selected1", {&menu.selected1}},
                           {"selected2", {&menu.selected2}},
                           {"CreditPanel", {&menu.CreditPanel}},
                           {"exit_panel", {&menu.exit_panel}},
                           {"PCRewardedVideoPup", {&p.cash.PCRewardedVideoPup}},
                       });

  const char* balances[] = {"MenuCoins", "GarageCoins", "TruckUpgradeCoins", "StoreCoins"};
  for (std::size_t i = 0; i < std::size(balances); ++i) {
    ui::Text& label = screen.text(balances[i]);
    label.object().add_alias("PCTotalCash[" + std::to_string(i) + "]");
    label.object().add<TotalCashLabel>();
    p.cash.PCTotalCash.push_back(&label);
  }
}

}  // namespace

void build_main_menu(engine::Engine& e) {
  build_backdrop(e);

  Object& controller = e.create("MenuController");
  MenuParts p{controller.add<PCMainUI>(), controller.add<ModeSelection>(), controller.add<level_selection>(),
              controller.add<PCRewardedAd>()};
  controller.add<MainMenu>();

  const auto& vehicles = garage_vehicles();
  std::vector<std::int32_t> prices;
  for (std::size_t i = 0; i < vehicles.size(); ++i) prices.push_back(price_of(i));
  ui::LayoutLoader::Hooks hooks;
  add_screen_lists(hooks, prices);

  // The behaviours that live on the screen's panels, and the garage's car models. A screen file
  // that could not be read builds none of these nodes: stand-ins get them, so the menu's code
  // runs on over an empty screen.
  auto add_shop = [&](Object& garage) { p.shop = &garage.add<item_selection>(); };
  auto add_models = [&](Object& models) {
    if (!p.shop) return;  // built below, once the shop is there
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
      Object& car = car_model(e, models, "items[" + std::to_string(i) + "]", police_look(int(i)));
      car.add_alias("Garage " + vehicles[i].name);
      car.set_active(i == 0);
      p.shop->items.push_back(&car);
      p.shop->item_val.push_back(prices[i]);
    }
  };
  auto add_trucks = [&](Object& upgrade) {
    p.trucks = &upgrade.add<VehicheUpgarde>();
    p.trucks->uogeadePrice = state::GameSettings::current().truck_upgrade_price.value;
  };
  auto add_calendar = [&](Object& daily) {
    std::vector<engine::RewardDay> days = {
        {100, "Coins"},          {200, "Coins"},  {0, "a golden police badge"}, {300, "Coins"}, {400, "Coins"},
        {0, "a new siren tone"}, {1000, "Coins"},
    };
    p.calendar = &engine::DailyRewardPanel::create(e, daily, std::move(days));
  };
  hooks.nodes["PCGeragePannel"] = add_shop;
  hooks.nodes["GarageModels"] = add_models;
  hooks.nodes["TruckUpgrade"] = add_trucks;
  hooks.nodes["PCDailyRewardPannel"] = add_calendar;
  auto screen = kit::load_screen(e, "main_menu", std::move(hooks));
  // Only a settings panel that was built can open it.
  ControlsPanel* controls = screen.ok() ? &build_controls_page(e) : nullptr;
  if (!p.shop) add_shop(screen.object("PCGeragePannel"));
  if (p.shop->items.empty()) add_models(screen.object("GarageModels"));
  if (!p.trucks) add_trucks(screen.object("TruckUpgrade"));
  if (!p.calendar) add_calendar(screen.object("PCDailyRewardPannel"));
  p.calendar->set_look(kit::look(screen));
  // The settings' picture quality, framed on the tier in use.
  auto& graphics = e.create("GraphicsSetting").add<GraphicsSetting>();
  graphics.low_selected = engine::Ref<engine::Object>(screen.object("quality_low_selected"));
  graphics.high_selected = engine::Ref<engine::Object>(screen.object("quality_high_selected"));
  screen.bind({{"menu", &p.menu},
               {"modes", &p.modes},
               {"levels", &p.levels},
               {"cash", &p.cash},
               {"shop", p.shop},
               {"trucks", p.trucks},
               {"controls", controls},
               {"graphics", &graphics}});

  wire_garage(screen, p);
  wire_shop_controls(screen, p.shop, p.trucks);
  build_showcase(e, screen.object("PCGeragePannel"));
  wire_modes_and_levels(screen, p);
  build_picture_studio(e, screen.object("PCModeSelectionPannel"), screen.object("PCLevelSelectionPannel"));
  wire_store_flags_and_calendar(screen, p);
  wire_overlays(screen, p);

  // The loading overlay covers everything, pop-ups included.
  bind_objects(screen, {{"PCLoadingPannel", {&p.menu.PCLoadingPannel, &p.modes.loaidng, &p.levels.loading}}});
}

}  // namespace scenes
