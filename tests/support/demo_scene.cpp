/*
 * Builds a city, a police car, lights, cameras and an optional HUD out of plain shapes and fixed
 * sample values, so the renderer can be run without the game's own scenes. Registering stores two
 * builders, and loading a scene by name runs one of them. build_demo makes the city and the car
 * first, then hands the car and the chase camera to a DemoDrive, which moves both on each frame.
 * The ads scene is the same build with a DemoAds object added. The city, the roads and the car's
 * route share the same grid spacing, so they have to change together.
 */
#include "support/demo_scene.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/texture_library.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/spinner.h"
#include "platform/ui/text.h"

namespace demo {

using namespace engine;

namespace {

// The channels are hex bytes divided by 255, so 0x14 = 20 gives about 0.08. The alpha of 0.9 lets
// a little of the scene through the HUD panels.
const glm::vec4 night{0x14 / 255.f, 0x21 / 255.f, 0x3D / 255.f, 0.9f};
const glm::vec4 blue{0x1F / 255.f, 0x6F / 255.f, 0xEB / 255.f, 1.f};
const glm::vec4 red{0xE5 / 255.f, 0x38 / 255.f, 0x3B / 255.f, 1.f};
const glm::vec4 gold{0xFC / 255.f, 0xA3 / 255.f, 0x11 / 255.f, 1.f};

// Distance between grid lines, and the width of the road centred on each line. A block therefore
// keeps 80 - 16 = 64 m for its pavement.
constexpr float spacing = 80.f;
constexpr float road = 16.f;

// Makes one object with a coloured shape. Position and size are local to the parent, so parts of
// the car are given relative to the car. The returned object lets the caller add emission or a
// rotation.
Object& mesh(Engine& e, const std::string& name, Shape s, glm::vec3 pos, glm::vec3 size, glm::vec4 color,
             Object* parent = nullptr, const std::string& texture = {}) {
  Object& o = e.create(name, parent);
  o.transform.set_local_position(pos);
  o.transform.set_local_scale(size);
  Material m;
  m.color = color;
  m.main_texture = texture;
  o.add<MeshRenderer>(s, m);
  return o;
}

void make_window_texture() {
  // The library keeps textures by name, so a second load of the scene finds this one and skips the
  // work.
  if (TextureLibrary::get("demo_windows")) return;
  TextureImage img;
  img.width = img.height = 64;
  img.rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The pattern repeats every 16 pixels, giving 4 x 4 windows on the 64 x 64 image. A window
      // covers columns 4 to 11 and rows 5 to 11 of its tile: x = 20 gives 20 % 16 = 4, the first
      // window column of the second tile.
      const bool window = (x % 16) >= 4 && (x % 16) < 12 && (y % 16) >= 5 && (y % 16) < 12;
      // Pixels are stored row by row with four bytes each, so x = 1, y = 1 starts at byte (64 + 1)
      // * 4 = 260.
      unsigned char* p = &img.rgba[std::size_t(y * 64 + x) * 4];
      const unsigned char v = window ? 70 : 235;
      p[0] = v;
      p[1] = window ? 90 : 235;
      p[2] = window ? 120 : 230;
      p[3] = 255;
    }
  TextureLibrary::put("demo_windows", std::move(img));
}

// Drives the car round the outer loop of the grid and keeps the chase camera behind it.
class DemoDrive : public Behaviour {
 public:
  // Set by build_demo after the component is added. They are looked up again on each frame, so an
  // object that has gone is skipped.
  Ref<Object> car, camera;
  // build_demo replaces this with the real size of the grid. It must be above zero, because
  // on_frame divides by it.
  float loop = 400.f;  // side of the square loop
  float speed = 16.f;

  void on_frame() override {
    Object* c = car.get();
    if (!c) return;
    distance_ += speed * engine().delta_time();
    // Wraps the distance at the full round and splits it into a side and the way along it. With a
    // loop of 800, a distance of 4900 gives 1700 on the round, so leg 2 with t = 100: position
    // (800, 0, 700), heading 180.
    const float side = std::fmod(distance_, loop * 4.f);
    const int leg = int(side / loop);
    const float t = side - float(leg) * loop;
    glm::vec3 p;
    float heading = 0.f;
    // The sides run along +z, +x, -z and -x, and the heading turns by 90 degrees at each corner.
    // Each side ends where the next begins, for example at (0, 0, loop), so the car does not jump.
    switch (leg) {
      case 0:
        p = {0.f, 0.f, t};
        heading = 0.f;
        break;
      case 1:
        p = {t, 0.f, loop};
        heading = 90.f;
        break;
      case 2:
        p = {loop, 0.f, loop - t};
        heading = 180.f;
        break;
      default:
        p = {loop - t, 0.f, 0.f};
        heading = 270.f;
        break;
    }
    c->transform.set_position(p + glm::vec3(0.f, 0.6f, 0.f));
    c->transform.set_euler_angles({0.f, heading, 0.f});
    if (Object* cam = camera.get()) {
      // Placed 9 behind and 4 above the car, looking at a point 6 ahead of it. Both points come
      // from the car's transform, so the car has to be moved first, or the camera would trail it
      // by a frame.
      cam->transform.set_position(c->transform.transform_point({0.f, 4.f, -9.f}));
      cam->transform.look_at(c->transform.transform_point({0.f, 1.f, 6.f}));
    }
  }

 private:
  // Total distance driven. The start value puts the car 30 m up the first side instead of on the
  // corner.
  float distance_ = 30.f;
};

// Keeps the demo's test ads alive and opens the interstitial once it has loaded.
class DemoAds : public Behaviour {
 public:
  void on_start() override {
    using namespace engine::ads;
    const std::pair<AdSize, AdPosition> spots[] = {{AdSize::banner(), AdPosition::top_left},
                                                   {AdSize::banner(), AdPosition::top_right},
                                                   {AdSize::medium_rectangle(), AdPosition::bottom_left}};
    for (auto [size, pos] : spots) {
      auto b = BannerView::create("demo-banner", size, pos);
      b->load({});
      // The local pointer ends with the loop pass; the copy in the list keeps the banner alive.
      banners_.push_back(b);
    }
    // The load may finish after this component has been destroyed. The callback holds this handle
    // and tests it before it touches any member through the raw this pointer.
    Ref<Behaviour> self(this);
    InterstitialAd::load("demo-interstitial", {}, [this, self](std::shared_ptr<InterstitialAd> ad, auto error) {
      if (!self || error || !ad) return;
      // Stored before it is shown, so the ad outlives the callback's own pointer while it is on
      // screen.
      interstitial_ = ad;
      ad->show();
    });
  }

 private:
  std::vector<std::shared_ptr<engine::ads::BannerView>> banners_;
  std::shared_ptr<engine::ads::InterstitialAd> interstitial_;
};

// The anchor is a fraction of the parent with y going down, and pos is the offset from that point.
// {1, 0} with {-140, 110} lies 140 left of the right edge and 110 below the top.
Object& ui_object(Engine& e, const std::string& name, Object& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  Object& o = e.create(name, &parent);
  o.add<ui::Rect>(anchor, pos, size);
  return o;
}

ui::Text& label(Engine& e, const std::string& name, Object& parent, const std::string& text, float size,
                bool bold = false) {
  Object& o = e.create(name, &parent);
  auto& r = o.add<ui::Rect>();
  // Stretching over the parent gives the text its parent's area, so no size has to be passed. The
  // returned Text lets the caller change the colour.
  r.stretch = true;
  auto& t = o.add<ui::Text>(text, size);
  t.bold = bold;
  return t;
}

void build_city(Engine& e, int blocks) {
  make_window_texture();
  const float extent = spacing * float(blocks);
  Object& city = e.create("City");
  // With ten blocks the extent is 800, so the ground is centred at 360 with a scale of 1200 and
  // reaches past the outer roads. It lies at height 0, just under them.
  mesh(e, "Ground", Shape::plane, {extent * 0.5f - spacing * 0.5f, 0.f, extent * 0.5f - spacing * 0.5f},
       {extent + 400.f, 1.f, extent + 400.f}, {0.32f, 0.46f, 0.28f, 1.f}, &city);
  int n = 0;
  for (int i = 0; i < blocks; ++i)
    for (int j = 0; j < blocks; ++j) {
      // Grid lines carry the roads and blocks lie between them: block (0, 0) has its centre at
      // (40, 40), between the lines at 0 and 80.
      const glm::vec3 c{float(i) * spacing + spacing * 0.5f, 0.f, float(j) * spacing + spacing * 0.5f};
      const float inner = spacing - road;
      mesh(e, fmt::format("Pavement{}", n), Shape::box, c + glm::vec3(0, 0.1f, 0), {inner, 0.2f, inner},
           {0.62f, 0.62f, 0.6f, 1.f}, &city);
      // A fixed formula picks the parks, so the city comes out the same on each load and pictures
      // can be compared. Block (1, 5) gives 7 + 15 = 22, a multiple of 11, and becomes a park.
      const bool park = (i * 7 + j * 3) % 11 == 0;
      if (park) {
        for (int k = 0; k < 6; ++k) {
          // Three columns and two rows of trees, by remainder and whole-number division: k = 4
          // gives column 1 and row 1, so the offset is (0, 10).
          const glm::vec3 at = c + glm::vec3(float(k % 3) * 16.f - 16.f, 0.f, float(k / 3) * 20.f - 10.f);
          mesh(e, fmt::format("Trunk{}_{}", n, k), Shape::cylinder, at + glm::vec3(0, 1.5f, 0), {0.5f, 3.f, 0.5f},
               {0.4f, 0.27f, 0.15f, 1.f}, &city);
          mesh(e, fmt::format("Crown{}_{}", n, k), Shape::sphere, at + glm::vec3(0, 4.f, 0), {4.f, 4.f, 4.f},
               {0.18f, 0.5f, 0.2f, 1.f}, &city);
        }
      } else {
        for (int k = 0; k < 4; ++k) {
          // Heights run from 12 to 60 in steps of 6, mixed by block and corner. Block (1, 0) with
          // k = 0 gives 13 % 9 = 4, so 36 m.
          const float h = 12.f + float((i * 13 + j * 7 + k * 5) % 9) * 6.f;
          // One building in each quarter of the block. At 13 from the centre and 22 wide they span
          // 2 to 24, well inside the pavement's 32. The centre is at half the height plus 0.2, so
          // the base stands on top of the pavement.
          const glm::vec3 at = c + glm::vec3((k % 2) ? 13.f : -13.f, h * 0.5f + 0.2f, (k / 2) ? 13.f : -13.f);
          // One of five steps from 0 to 0.8 that shifts the colour, so neighbouring buildings
          // differ.
          const float hue = float((i + j * 3 + k) % 5) / 5.f;
          const glm::vec4 col{0.55f + 0.4f * hue, 0.6f + 0.2f * (1.f - hue), 0.7f - 0.3f * hue, 1.f};
          mesh(e, fmt::format("Building{}_{}", n, k), Shape::box, at, {22.f, h, 22.f}, col, &city,
               k % 2 == 0 ? "demo_windows" : "");
        }
      }
      // Lamps at two corners, dashes along two sides.
      for (int k = 0; k < 2; ++k) {
        // The pavement's edge is 32 from the centre, so the lamps stand at 31, one metre in from
        // the edge.
        const glm::vec3 at = c + glm::vec3(k ? inner * 0.5f - 1.f : -inner * 0.5f + 1.f, 0.f, -inner * 0.5f + 1.f);
        mesh(e, fmt::format("Lamp{}_{}", n, k), Shape::cylinder, at + glm::vec3(0, 3.f, 0), {0.25f, 6.f, 0.25f},
             {0.25f, 0.25f, 0.28f, 1.f}, &city);
        Object& bulb = mesh(e, fmt::format("Bulb{}_{}", n, k), Shape::sphere, at + glm::vec3(0, 6.2f, 0),
                            {0.7f, 0.7f, 0.7f}, {1.f, 0.95f, 0.7f, 1.f}, &city);
        // Emission makes the bulb itself look lit. No Light is added, so a large grid does not
        // bring two more lights per block.
        bulb.get<MeshRenderer>()->material().emission = {0.6f, 0.55f, 0.3f};
      }
      // Dashes at 10, 30, 50 and 70 along an 80 m side keep the 20 m rhythm into the next block,
      // whose first is at 90. A block marks just its two low sides, since the other two are marked
      // by its neighbours.
      for (int k = 0; k < 4; ++k) {
        mesh(e, fmt::format("DashX{}_{}", n, k), Shape::box,
             {c.x - spacing * 0.5f + 10.f + float(k) * 20.f, 0.03f, c.z - spacing * 0.5f}, {6.f, 0.05f, 0.4f},
             {0.95f, 0.95f, 0.9f, 1.f}, &city);
        mesh(e, fmt::format("DashZ{}_{}", n, k), Shape::box,
             {c.x - spacing * 0.5f, 0.03f, c.z - spacing * 0.5f + 10.f + float(k) * 20.f}, {0.4f, 0.05f, 6.f},
             {0.95f, 0.95f, 0.9f, 1.f}, &city);
      }
      // Counts parks too, so the number in an object's name is unique to its block.
      ++n;
    }
  // Roads: one long dark strip per grid line each way.
  for (int i = 0; i <= blocks; ++i) {
    // Blocks need one more line than their number: ten blocks have eleven roads each way. The
    // extra road width in the length fills the corner crossings, from -8 to 808.
    const float at = float(i) * spacing;
    mesh(e, fmt::format("RoadX{}", i), Shape::box, {extent * 0.5f, 0.01f, at}, {extent + road, 0.02f, road},
         {0.2f, 0.2f, 0.22f, 1.f}, &city);
    // Lies 0.002 higher than the crossing strips. At equal height the two surfaces would flicker
    // where they overlap.
    mesh(e, fmt::format("RoadZ{}", i), Shape::box, {at, 0.012f, extent * 0.5f}, {road, 0.02f, extent + road},
         {0.2f, 0.2f, 0.22f, 1.f}, &city);
  }
  // Cones and a glowing checkpoint ring on the first road.
  for (int k = 0; k < 6; ++k)
    mesh(e, fmt::format("Cone{}", k), Shape::cone, {5.f, 0.4f, 60.f + float(k) * 4.f}, {0.6f, 0.8f, 0.6f},
         {1.f, 0.45f, 0.05f, 1.f}, &city);
  // Stands over the first side of the car's route. With ten blocks the car starts at z = 30 and
  // drives 16 m/s, so it passes through after about 90 / 16 = 5.6 s.
  Object& ring = mesh(e, "CheckPoint", Shape::torus, {0.f, 4.f, 120.f}, {9.f, 9.f, 9.f}, {0.2f, 1.f, 0.4f, 1.f}, &city);
  ring.transform.set_local_euler_angles({90.f, 0.f, 0.f});
  ring.get<MeshRenderer>()->material().emission = {0.1f, 0.6f, 0.2f};
  // The alpha of 0.35 puts a see-through object into the scene, at the crossing of two roads.
  mesh(e, "Beacon", Shape::cylinder, {spacing, 20.f, spacing * 2.f}, {3.f, 40.f, 3.f}, {1.f, 0.85f, 0.2f, 0.35f}, &city);
}

Object& build_car(Engine& e) {
  // The parts, the light, the health bar and later the minimap camera are children of this object,
  // so DemoDrive has to move just this one.
  Object& car = e.create("DemoPoliceCar");
  car.tag = "Player";
  mesh(e, "Body", Shape::box, {0.f, 0.3f, 0.f}, {1.9f, 0.7f, 4.4f}, {0.95f, 0.95f, 0.97f, 1.f}, &car);
  mesh(e, "Cabin", Shape::box, {0.f, 0.95f, -0.3f}, {1.7f, 0.6f, 2.2f}, {0.1f, 0.12f, 0.2f, 1.f}, &car);
  Object& bar_r = mesh(e, "LightBarRed", Shape::box, {-0.4f, 1.32f, -0.3f}, {0.7f, 0.15f, 0.3f}, red, &car);
  bar_r.get<MeshRenderer>()->material().emission = {0.8f, 0.1f, 0.1f};
  Object& bar_b = mesh(e, "LightBarBlue", Shape::box, {0.4f, 1.32f, -0.3f}, {0.7f, 0.15f, 0.3f}, blue, &car);
  bar_b.get<MeshRenderer>()->material().emission = {0.1f, 0.2f, 0.9f};
  for (int k = 0; k < 4; ++k) {
    // The remainder picks the side and the division picks the axle: k = 3 gives x = 0.95 and z =
    // 1.4.
    Object& w = mesh(e, fmt::format("Wheel{}", k), Shape::wheel, {k % 2 ? 0.95f : -0.95f, 0.f, k / 2 ? 1.4f : -1.4f},
                     {0.3f, 0.8f, 0.8f}, {0.08f, 0.08f, 0.08f, 1.f}, &car);
    (void)w;
  }
  Object& light = e.create("CarLight", &car);
  light.transform.set_local_position({0.f, 2.f, 0.f});
  auto& l = light.add<Light>();
  l.kind = LightKind::point;
  l.color = {0.3f, 0.4f, 1.f};
  l.intensity = 1.5f;
  l.range = 12.f;

  // A health bar over the car, facing the camera.
  Object& bar = e.create("HealthBar", &car);
  bar.transform.set_local_position({0.f, 2.6f, 0.f});
  auto& canvas = bar.add<ui::Canvas>();
  // Puts the bar into the world over the car instead of on the screen like the HUD's canvas.
  canvas.world_space = true;
  canvas.world_size = 8.f;
  Object& back = e.create("HealthBack", &bar);
  back.add<ui::Rect>(glm::vec2{0.5f, 0.5f}, glm::vec2{0.f}, glm::vec2{500.f, 70.f});
  auto& bi = back.add<ui::Image>(glm::vec4{0.f, 0.f, 0.f, 0.6f});
  bi.corner_radius = 20.f;
  Object& fill = e.create("HealthFill", &back);
  auto& fr = fill.add<ui::Rect>();
  fr.stretch = true;
  // A margin of 8 on each side leaves 484 x 54 of the 500 x 70 back plate, so a dark border shows
  // round the fill. The amount of 0.5 then draws half of that width.
  fr.margins = {8.f, 8.f, 8.f, 8.f};
  auto& fi = fill.add<ui::Image>(red);
  fi.fill = ui::Fill::horizontal;
  fi.fill_amount = 0.5f;
  fi.corner_radius = 14.f;
  return car;
}

// Lays out one sample of each UI element with fixed contents; the clock and the coins do not
// count. An object has to exist before its children, so panels come before their labels.
void build_hud(Engine& e) {
  Object& root = e.create("DemoCanvas");
  root.add<ui::Canvas>();

  // Top left: pause; top centre: the clock; top right: coins.
  Object& pause = ui_object(e, "PauseButton", root, {0.f, 0.f}, {20.f, 20.f}, {80.f, 80.f});
  // With the pivot in the top-left corner, the offset of 20, 20 is the gap between the button's
  // corner and the corner of the canvas.
  pause.get<ui::Rect>()->pivot = {0.f, 0.f};
  pause.add<ui::Image>(night).corner_radius = 16.f;
  pause.add<ui::Button>();
  for (int k = 0; k < 2; ++k) {
    Object& bar = ui_object(e, fmt::format("PauseBar{}", k), pause, {0.5f, 0.5f}, {k ? 10.f : -10.f, 0.f}, {10.f, 36.f});
    // The bars lie on top of the button, so they must let the pointer through to it.
    bar.add<ui::Image>(glm::vec4(1.f)).blocks_pointer = false;
  }
  Object& clock = ui_object(e, "ClockPanel", root, {0.5f, 0.f}, {0.f, 50.f}, {200.f, 64.f});
  clock.add<ui::Image>(night).corner_radius = 14.f;
  label(e, "ClockText", clock, "02:59", 32.f, true);
  Object& coins = ui_object(e, "CoinsPanel", root, {1.f, 0.f}, {-140.f, 110.f}, {240.f, 60.f});
  coins.add<ui::Image>(night).corner_radius = 14.f;
  Object& coin = ui_object(e, "CoinIcon", coins, {0.f, 0.5f}, {34.f, 0.f}, {36.f, 36.f});
  // A radius of half the 36 wide square turns it into a circle. The minimap marker and the repair
  // timer use the same trick.
  coin.add<ui::Image>(gold).corner_radius = 18.f;
  auto& ct = label(e, "CoinsText", coins, "12 350", 32.f, true);
  ct.color = gold;

  // A mission panel with the three looks of a button and a slider.
  Object& panel = ui_object(e, "MissionPanel", root, {0.5f, 0.5f}, {0.f, 30.f}, {620.f, 400.f});
  panel.add<ui::Image>(night).corner_radius = 24.f;
  Object& title = ui_object(e, "MissionTitle", panel, {0.5f, 0.f}, {0.f, 50.f}, {580.f, 60.f});
  title.add<ui::Text>("Career Level 3", 44.f).bold = true;
  Object& body = ui_object(e, "MissionBody", panel, {0.5f, 0.f}, {0.f, 120.f}, {560.f, 70.f});
  body.add<ui::Text>("Ram the criminal's car twice before the clock runs out.", 28.f);
  const char* names[] = {"OkButton", "GarageButton", "LockedButton"};
  const char* texts[] = {"OK", "Garage", "Locked"};
  for (int k = 0; k < 3; ++k) {
    // Offsets of -190, 0 and 190 with a width of 170 leave gaps of 20 and keep the row centred in
    // the panel.
    Object& b = ui_object(e, names[k], panel, {0.5f, 0.f}, {float(k - 1) * 190.f, 230.f}, {170.f, 80.f});
    b.add<ui::Image>(k == 0 ? blue : k == 1 ? blue : red).corner_radius = 16.f;
    auto& btn = b.add<ui::Button>();
    // The state is set by hand, so the pressed and greyed looks can be seen without a pointer.
    if (k == 1) btn.pressed = true;
    if (k == 2) btn.interactable = false;
    label(e, std::string(names[k]) + "Text", b, texts[k], 28.f, true);
  }
  Object& slider = ui_object(e, "VolumeSlider", panel, {0.5f, 0.f}, {40.f, 330.f}, {420.f, 44.f});
  slider.add<ui::Slider>().set_value_silently(0.65f);
  Object& vol = ui_object(e, "VolumeLabel", panel, {0.f, 0.f}, {70.f, 330.f}, {120.f, 44.f});
  vol.add<ui::Text>("Music", 24.f).align = ui::Align::left;

  // Bottom left: the minimap; a radial timer and a spinner on the right edge.
  Object& frame = ui_object(e, "MinimapFrame", root, {0.f, 1.f}, {140.f, -150.f}, {232.f, 232.f});
  frame.add<ui::Image>(night).corner_radius = 20.f;
  // 216 inside a frame of 232 leaves a border of 8 on each side.
  Object& map = ui_object(e, "Minimap", frame, {0.5f, 0.5f}, {0.f, 0.f}, {216.f, 216.f});
  auto& mi = map.add<ui::Image>();
  mi.texture = "minimap";
  mi.corner_radius = 14.f;
  // Stays fixed in the middle: the minimap camera hangs over the car as its child, so the car is
  // at the centre of the view.
  Object& marker = ui_object(e, "MinimapPlayer", map, {0.5f, 0.5f}, {0.f, 0.f}, {18.f, 18.f});
  marker.add<ui::Image>(red).corner_radius = 9.f;
  Object& timer = ui_object(e, "RepairTimer", root, {1.f, 0.5f}, {-70.f, -60.f}, {90.f, 90.f});
  auto& ti = timer.add<ui::Image>(gold);
  ti.fill = ui::Fill::radial;
  ti.fill_amount = 0.7f;
  ti.corner_radius = 45.f;
  Object& spin = ui_object(e, "LoadingSpinner", root, {1.f, 0.5f}, {-70.f, 60.f}, {80.f, 80.f});
  spin.add<ui::Spinner>().color = glm::vec4(1.f);
}

// Declared ahead because the builders in register_demo_scene call it and its body comes after
// them. The unnamed namespace further down is the same one, so both name one function.
void build_demo(Engine& eng, const DemoOptions& options);

}  // namespace

void register_demo_scene(Engine& e, DemoOptions options) {
  // Runs when the scene is loaded, which can be long after this call has returned, so the options
  // are captured by value.
  e.register_scene(demo_scene_name, [options](Engine& eng) { build_demo(eng, options); });
  e.register_scene(demo_ads_scene_name, [options](Engine& eng) {
    build_demo(eng, options);
    eng.create("DemoAds").add<DemoAds>();
  });
}

namespace {

void build_demo(Engine& eng, const DemoOptions& options) {
  {
    // Zero or a negative number becomes one block. Otherwise the city would be empty and the car's
    // loop would be 0, which DemoDrive divides by.
    const int blocks = options.blocks < 1 ? 1 : options.blocks;
    build_city(eng, blocks);
    Object& car = build_car(eng);

    Object& sun = eng.create("Sun");
    auto& sl = sun.add<Light>();
    sl.kind = LightKind::directional;
    sl.intensity = 1.f;
    sun.transform.set_euler_angles({50.f, 30.f, 0.f});

    // Gets no position here, because DemoDrive sets it behind the car on each frame.
    Object& cam = eng.create("DemoCamera");
    auto& c = cam.add<Camera>();
    c.depth = 1.f;
    c.far_plane = 900.f;

    // As a child of the car it follows along, 120 above, and turns with its heading. The pitch of
    // 90 degrees points it straight down.
    Object& mapcam = eng.create("MinimapCamera", &car);
    mapcam.transform.set_local_position({0.f, 120.f, 0.f});
    mapcam.transform.set_local_euler_angles({90.f, 0.f, 0.f});
    auto& mc = mapcam.add<Camera>();
    mc.to_texture = true;
    mc.orthographic = true;
    // Half of the visible height: the map shows 120 m from top to bottom, or one and a half
    // blocks.
    mc.ortho_half_height = 60.f;
    mc.clear_color = {0.1f, 0.12f, 0.16f, 1.f};

    Object& driver = eng.create("DemoDriver");
    auto& d = driver.add<DemoDrive>();
    d.car = car;
    d.camera = cam;
    // The same size as the grid, so the car stays on the outermost roads: ten blocks give sides of
    // 800.
    d.loop = spacing * float(blocks);

    if (options.hud) build_hud(eng);
  }
}

}  // namespace

}  // namespace demo
