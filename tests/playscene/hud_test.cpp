// The driver's HUD in the built "PCGamePlay": the objective it points at on foot and driving,
// the pin over it and the arrow at the edge when it is out of view (with its distance, clear of
// the banners), the speed and damage gauges with the one repair control, the rams as icons, and
// the controls' press answer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Session.h"
#include "app/UiDump.h"
#include "app/UiRules.h"
#include "gameplay/GameManager.h"
#include "gameplay/HudMapRoute.h"
#include "gameplay/HudObjective.h"
#include "gameplay/HudPressAnimation.h"
#include "gameplay/HudTargetMarker.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/PCPoliceCar.h"
#include "platform/core/camera.h"
#include "platform/core/camera_projection.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle.h"
#include "playscene/play_scene_start.h"
#include "scenes/CrossSceneManagers.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

using engine::Object;

TEST(HudArrow, SitsOnTheInsetFrameTowardItsDirection) {
  struct Case {
    glm::vec2 direction;
    glm::vec2 at;
    float bearing;
  };
  const glm::vec2 screen{1280.f, 720.f};
  const Case cases[] = {
      {{1.f, 0.f}, {1200.f, 360.f}, 90.f},  // right
      {{-1.f, 0.f}, {80.f, 360.f}, -90.f},  // left
      {{0.f, -1.f}, {640.f, 80.f}, 0.f},    // up
      {{0.f, 1.f}, {640.f, 640.f}, 180.f},  // down
      {{1.f, 1.f}, {920.f, 640.f}, 135.f},  // down right: the frame's bottom comes first
      {{0.f, 0.f}, {640.f, 640.f}, 180.f},  // no direction at all: down
  };
  for (const Case& c : cases) {
    const glm::vec2 p = HudTargetMarker::edge_point(screen, c.direction, 80.f);
    EXPECT_NEAR(p.x, c.at.x, 0.01f) << c.direction.x << "," << c.direction.y;
    EXPECT_NEAR(p.y, c.at.y, 0.01f) << c.direction.x << "," << c.direction.y;
    if (c.direction != glm::vec2(0.f)) { EXPECT_NEAR(HudTargetMarker::bearing(c.direction), c.bearing, 0.01f); }
  }
}

TEST(HudArrow, KeepsClearOfBannersTheShortestWayThatStaysOnTheScreen) {
  const glm::vec2 screen{1280.f, 720.f};
  const std::vector<engine::ui::Box> banners = {{{0.f, 0.f}, {320.f, 50.f}}, {{0.f, 470.f}, {300.f, 720.f}}};
  struct Case {
    const char* where;
    glm::vec2 at, expected;
  };
  const Case cases[] = {
      {"clear already", {640.f, 360.f}, {640.f, 360.f}},
      {"under the top banner: pushed down below it", {200.f, 60.f}, {200.f, 110.f}},
      {"in the rectangle's corner: pushed right, the shorter way", {260.f, 600.f}, {360.f, 600.f}},
      {"on the rectangle's top: pushed up", {100.f, 480.f}, {100.f, 410.f}},
  };
  for (const Case& c : cases) {
    const glm::vec2 p = HudTargetMarker::clear_of(c.at, {120.f, 120.f}, {0.5f, 0.5f}, banners, screen);
    EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.where;
    EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.where;
  }
}

class Hud : public play_start::PlaySceneTest<> {
 protected:
  GameManager* gm = nullptr;

  void SetUp() override {
    load_play({.mode = 1});
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override { state::reset_statics(); }

  void get_in() {
    gm->start_sequence(gm->PCChangePersonToVehicleControl());
    session.advance(6.0);
    ASSERT_FALSE(HudObjective::on_foot(*gm));
  }
  Object& named(const char* name) {
    Object* o = e.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  bool shown(const char* name) { return named(name).active(); }
  std::string text(const char* name) { return named(name).get<engine::ui::Text>()->text; }
  engine::ui::Image& image(const std::string& name) { return *named(name.c_str()).get<engine::ui::Image>(); }
  Object* criminal() {
    for (Object* c : gm->PCGameLevel[0]->children())
      if (c->get<engine::AiDriver>()) return c;
    return nullptr;
  }
  static std::string metres(glm::vec3 a, glm::vec3 b) {
    return std::to_string(int(std::lround(glm::length(a - b)))) + " m";
  }
};

TEST(HudArrow, SlidesAlongItsFrameToTheNearestPlaceClearOfTheControls) {
  const glm::vec2 screen{1280.f, 720.f}, size{100.f, 100.f}, pivot{0.5f, 0.5f};
  // A pedal block in the bottom right corner and a column of buttons up the right edge.
  const std::vector<engine::ui::Box> controls = {{{1000.f, 540.f}, {1280.f, 720.f}}, {{1150.f, 200.f}, {1280.f, 540.f}}};
  struct Case {
    const char* where;
    glm::vec2 at, expected;
  };
  const Case cases[] = {
      {"clear already", {640.f, 640.f}, {640.f, 640.f}},
      // Clear from x 950 along the bottom (250 away, found at 256 in steps of 8), against y 150
      // up the right edge (490 away).
      {"on the pedals at the corner: along the bottom, the nearer way", {1200.f, 640.f}, {944.f, 640.f}},
      {"on the column: up the right edge above it", {1200.f, 300.f}, {1200.f, 148.f}},
  };
  for (const Case& c : cases) {
    const glm::vec2 p = HudTargetMarker::along_frame(c.at, size, pivot, controls, screen, 80.f);
    EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.where;
    EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.where;
  }
  // Nowhere on the frame is clear: it stays where it was put.
  const glm::vec2 stuck = HudTargetMarker::along_frame({640.f, 80.f}, size, pivot, {{{0.f, 0.f}, screen}}, screen, 80.f);
  EXPECT_EQ(stuck, glm::vec2(640.f, 80.f));
}

TEST(HudArrow, NeverWandersRoundTheFrameAwayFromWhereItPoints) {
  // Controls down the whole right third: the arrow pointing right cannot stand on the frame
  // anywhere near its heading. Round the frame it would end up pointing up or down; it comes in
  // toward the centre instead, still pointing right.
  const glm::vec2 screen{1280.f, 720.f}, size{100.f, 100.f}, pivot{0.5f, 0.5f}, centre = screen * 0.5f;
  const std::vector<engine::ui::Box> controls = {{{900.f, 0.f}, {1280.f, 720.f}}};
  for (const glm::vec2 at : {glm::vec2(1200.f, 360.f), glm::vec2(1200.f, 200.f), glm::vec2(1200.f, 600.f)}) {
    SCOPED_TRACE(std::to_string(at.y));
    const glm::vec2 p = HudTargetMarker::along_frame(at, size, pivot, controls, screen, 80.f);
    const glm::vec2 heading = glm::normalize(at - centre), placed = glm::normalize(p - centre);
    EXPECT_GE(glm::dot(heading, placed), std::cos(glm::radians(HudTargetMarker::max_turn)) - 1e-4f)
        << "placed at " << p.x << "," << p.y << ", turned from where it points";
    EXPECT_LE(p.x + size.x * 0.5f, 900.f) << "on the controls";
    EXPECT_GT(p.x, centre.x);
  }
}

TEST_F(Hud, PointsAtTheCarOnFootThenAtTheCriminalUntilTheLevelIsWon) {
  HudObjective::Target t = HudObjective::find(*gm);
  EXPECT_EQ(t.kind, HudObjective::Kind::police_car);
  EXPECT_EQ(t.object, gm->car());
  named("PCInstructionPannel").set_active(false);  // the briefing read: it hides a pin under it
  session.frame();
  // Pin or arrow, one of them, with the walk to the car.
  EXPECT_NE(shown("Target Marker"), shown("Target Arrow"));
  const std::string distance = metres(gm->car()->transform.position(), gm->PCPoliceman->transform.position());
  EXPECT_EQ(shown("Target Marker") ? text("Target Distance") : text("Target Arrow Distance"), distance);

  get_in();
  t = HudObjective::find(*gm);
  EXPECT_EQ(t.kind, HudObjective::Kind::criminal);
  ASSERT_NE(t.object, nullptr);
  EXPECT_EQ(t.object, criminal());
  GameManager::ISPCLevelCompleted = true;
  EXPECT_EQ(HudObjective::find(*gm).kind, HudObjective::Kind::none);
  session.frame();
  EXPECT_FALSE(shown("Target Marker"));
  EXPECT_FALSE(shown("Target Arrow"));
}

TEST_F(Hud, APinOverTheCriminalInViewAndAnArrowTurnedTowardItOutOfView) {
  get_in();
  // Frozen, so that neither the camera rig nor the cars move while the test places them.
  e.set_time_scale(0.f);
  auto* marker = e.find("HUD Helpers")->get<HudTargetMarker>();
  ASSERT_NE(marker, nullptr);
  // A camera of the test's own above the driving one, where no rig moves it.
  Object& eye = e.create("Test Eye");
  eye.add<engine::Camera>().depth = 100.f;
  e.flush();
  ASSERT_EQ(engine::CameraProjection::main_camera(e), eye.get<engine::Camera>());
  ASSERT_EQ(marker->cameras.size(), 2u);  // the scene's own: on foot and driving
  marker->cameras.emplace_back(*eye.get<engine::Camera>());
  eye.transform.set_position({0.f, 40.f, 0.f});
  eye.transform.set_euler_angles({0.f, 0.f, 0.f});
  Object* c = criminal();
  ASSERT_NE(c, nullptr);

  c->transform.set_position({0.f, 40.f - marker->lift, 30.f});  // dead ahead
  // The briefing card still up in the middle: the pin does not lie under it.
  Object& card = named("PCInstructionPannel");
  ASSERT_TRUE(card.active());
  session.frame();
  EXPECT_FALSE(shown("Target Marker")) << "the pin lies on the briefing card";
  card.set_active(false);  // read and gone
  session.frame();
  EXPECT_TRUE(shown("Target Marker"));
  EXPECT_FALSE(shown("Target Arrow"));
  const glm::vec2 pin = named("Target Marker").get<engine::ui::Rect>()->position;
  EXPECT_NEAR(pin.x, 640.f, 0.5f);
  EXPECT_NEAR(pin.y, 360.f, 0.5f);
  EXPECT_EQ(text("Target Distance"), metres(c->transform.position(), gm->car()->transform.position()));

  // With no route known, the arrow points straight at the criminal.
  const auto route_map = marker->route_map;
  ASSERT_TRUE(route_map);
  marker->route_map = {};
  c->transform.set_position({20.f, 40.f, -30.f});  // behind, on the right
  session.frame();
  EXPECT_FALSE(shown("Target Marker"));
  EXPECT_TRUE(shown("Target Arrow"));
  const float turned = image("Target Arrow Picture").rotation;
  EXPECT_GT(turned, 90.f);
  EXPECT_LT(turned, 180.f);
  const glm::vec2 arrow = named("Target Arrow").get<engine::ui::Rect>()->position;
  EXPECT_GT(arrow.x, 640.f);
  // Toward the bottom right, where the pedals and the gauges are: the arrow keeps off each one
  // that shows, and stays on the screen.
  const engine::ui::Box mine = named("Target Arrow").get<engine::ui::Rect>()->box();
  EXPECT_GE(mine.min.x, 0.f);
  EXPECT_GE(mine.min.y, 0.f);
  EXPECT_LE(mine.max.x, 1280.f);
  EXPECT_LE(mine.max.y, 720.f);
  ASSERT_FALSE(marker->avoid.empty());
  for (const auto& ref : marker->avoid)
    if (const Object* o = ref.get(); o && o->active()) {
      const engine::ui::Box b = o->get<engine::ui::Rect>()->box();
      EXPECT_FALSE(mine.min.x < b.max.x && mine.max.x > b.min.x && mine.min.y < b.max.y && mine.max.y > b.min.y)
          << "the arrow lies on " << o->name;
    }
  EXPECT_EQ(text("Target Arrow Distance"), metres(c->transform.position(), gm->car()->transform.position()));

  // With a route, it points along the route's next leg: here off ahead on the left, though the
  // criminal is behind on the right. The route is held as it is while the test looks.
  auto* route = e.find("HUD Helpers")->get<HudMapRoute>();
  ASSERT_NE(route, nullptr);
  route->stray = route->target_move = 1e6f;
  marker->route_map = route_map;
  const float y = 40.f - marker->lift;
  route_map->set_route({{-100.f, y, 30.f}, {-300.f, y, 30.f}, c->transform.position()});
  session.frame();
  EXPECT_TRUE(shown("Target Arrow"));
  EXPECT_LT(named("Target Arrow").get<engine::ui::Rect>()->position.x, 640.f) << "the arrow follows the route";
  EXPECT_LT(image("Target Arrow Picture").rotation, 0.f);
}

TEST_F(Hud, ThePinAndItsDistanceKeepOffTheRamCounterAndTheRestOfTheHud) {
  get_in();
  e.set_time_scale(0.f);
  auto* marker = e.find("HUD Helpers")->get<HudTargetMarker>();
  ASSERT_NE(marker, nullptr);
  Object& eye = e.create("Test Eye");
  auto& cam = eye.add<engine::Camera>();
  cam.depth = 100.f;
  e.flush();
  marker->cameras.emplace_back(cam);
  eye.transform.set_position({0.f, 40.f, 0.f});
  eye.transform.set_euler_angles({0.f, 0.f, 0.f});
  named("PCInstructionPannel").set_active(false);
  Object* c = criminal();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(shown("Hit Counter"));
  const engine::ui::Box counter = named("Hit Counter").get<engine::ui::Rect>()->box();
  // Far ahead and up, so that the pin's point lies just under the ram counter: drawn there, its
  // distance would cover the counter's icons.
  const glm::vec2 canvas = engine::Screen::canvas_size();
  float up = 0.f;
  for (float lo = 0.f, hi = 60.f, k = 0; k < 40; ++k) {
    up = (lo + hi) * 0.5f;
    const auto seen = engine::CameraProjection::see(cam, {0.f, 40.f + up, 60.f}, canvas);
    (seen.canvas.y > counter.max.y + 50.f ? lo : hi) = up;
  }
  c->transform.set_position({0.f, 40.f + up - marker->lift, 60.f});
  session.frame();
  ASSERT_TRUE(shown("Target Marker")) << "nowhere near the counter was clear";
  const engine::ui::Box pin = named("Target Marker").get<engine::ui::Rect>()->box();
  EXPECT_FALSE(pin.min.x < counter.max.x && pin.max.x > counter.min.x && pin.min.y < counter.max.y &&
               pin.max.y > counter.min.y)
      << "the pin lies on the ram counter";
  EXPECT_LT(pin.max.y - counter.max.y, 120.f) << "pushed farther than it had to go";
  // The layout rules see the pin as placed over the world and find it over nothing of the HUD.
  const nlohmann::json dump = siren::UiDump::take(e);
  bool pin_seen = false;
  for (const auto& w : dump.at("widgets"))
    if (w.at("name") == "Target Distance") pin_seen = w.value("world_placed", false);
  EXPECT_TRUE(pin_seen);
  for (const std::string& line : siren::UiRules::check(dump))
    EXPECT_EQ(line.find("is placed over"), std::string::npos) << line;
}

TEST_F(Hud, TheModalCardsCoverNoControlOrGaugeOfThePlayScreenAtAnyShape) {
  auto* marker = e.find("HUD Helpers")->get<HudTargetMarker>();
  auto* ui = e.find("PCPlayUI")->get<PCPlayUI>();
  ASSERT_TRUE(marker && ui);
  named("PCInstructionPannel").set_active(false);
  // What the play screen shows beside a card: every control, and the gauges and bars the
  // objective's marker keeps off too.
  auto check = [&](const char* state, const char* name) {
    Object& card = named(name);
    auto inside = [&card](const Object& o) {
      for (const Object* p = &o; p; p = p->parent())
        if (p == &card) return true;
      return false;
    };
    for (const glm::ivec2 shape :
         {glm::ivec2(1280, 720), glm::ivec2(2340, 1080), glm::ivec2(2560, 1080), glm::ivec2(1024, 768)}) {
      SCOPED_TRACE(std::string(name) + " " + state + " at " + std::to_string(shape.x) + "x" + std::to_string(shape.y));
      engine::Screen::set_pixels(shape);
      ASSERT_TRUE(card.active());
      const engine::ui::Box c = card.get<engine::ui::Rect>()->box();
      std::vector<const Object*> shown_parts;
      for (const engine::ui::Button* b : e.components<engine::ui::Button>())
        if (b->object().active() && !inside(b->object())) shown_parts.push_back(&b->object());
      for (const auto& ref : marker->avoid)
        if (const Object* o = ref.get(); o && o->active()) shown_parts.push_back(o);
      EXPECT_GT(shown_parts.size(), 8u);
      for (const Object* o : shown_parts) {
        const engine::ui::Box b = o->get<engine::ui::Rect>()->box();
        EXPECT_FALSE(c.min.x < b.max.x && c.max.x > b.min.x && c.min.y < b.max.y && c.max.y > b.min.y)
            << "the card covers " << o->name;
      }
    }
    engine::Screen::reset();
  };
  ui->pause();
  check("on foot", "Pause Panel");
  ui->resume();
  get_in();
  ui->pause();
  check("driving", "Pause Panel");
  ui->resume();
  // A call's result comes up while driving.
  for (const char* result : {"PCOpenWorldLevelComplete", "PCOpenWorldLevelFail"}) {
    named(result).set_active(true);
    check("driving", std::string(result).back() == 'e' ? "Mission Complete Panel" : "Mission Failed Panel");
    named(result).set_active(false);
  }
}

TEST_F(Hud, GaugesShowWhileDrivingAndTheOneRepairControlAnswersToBothNames) {
  session.frame();
  EXPECT_FALSE(shown("Car Gauges"));
  get_in();
  session.frame();
  EXPECT_TRUE(shown("Car Gauges"));
  engine::VehicleController* car = engine::ActiveVehicle::controller();
  ASSERT_NE(car, nullptr);

  // One button, found by either of the names the two controls had, and pressed by either label.
  EXPECT_EQ(e.find("Repair Button"), e.find("Assists Repair"));
  for (const char* label : {"PCRepairPoliceCar", "RepairCar"}) {
    SCOPED_TRACE(label);
    std::vector<engine::ui::Button*> found;
    for (auto* b : e.components<engine::ui::Button>())
      if (b->answers_to(label) && b->reachable()) found.push_back(b);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->object(), e.find("Repair Button"));

    car->add_damage(car->max_damage * 0.5f);
    session.frame();
    EXPECT_NEAR(image("Damage Bar").fill_amount, car->damage() / car->max_damage, 1e-4f);
    EXPECT_EQ(text("Damage Figure"), std::to_string(int(std::lround(car->damage() / car->max_damage * 100.f))) + "%");
    ASSERT_TRUE(found[0]->click());
    session.frame();
    EXPECT_FLOAT_EQ(car->damage(), 0.f);
    EXPECT_FLOAT_EQ(image("Damage Bar").fill_amount, 0.f);
    EXPECT_EQ(text("Damage Figure"), "0%");
  }
  // The speed in figures and the dial's share of its sweep.
  EXPECT_EQ(text("Speed Figure"), std::to_string(int(std::lround(car->speed_kmh()))));
  EXPECT_NEAR(image("Speed Dial").fill_amount, car->speed_kmh() / 240.f * 0.75f, 1e-3f);
}

// Badly damaged, the car says so before its engine gives out: "Repair" over the gauge and the
// repair control aglow; a repair puts both out.
TEST_F(Hud, ABadlyDamagedCarAsksForRepair) {
  get_in();
  engine::VehicleController* car = engine::ActiveVehicle::controller();
  ASSERT_NE(car, nullptr);
  struct Case {
    float share;
    bool asks;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.8f, true}, Case{1.f, true}, Case{0.f, false}}) {
    SCOPED_TRACE(c.share);
    car->repair();
    car->add_damage(car->max_damage * c.share);
    session.frame();
    EXPECT_EQ(shown("Repair Notice"), c.asks);
    EXPECT_EQ(text("Repair Notice"), "Repair");
    EXPECT_EQ(shown("Repair Glow"), c.asks);
  }
}

TEST_F(Hud, RamsLightTheirIconsAsTheyCount) {
  get_in();
  session.frame();
  EXPECT_TRUE(shown("Hit Counter"));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(shown(("Hit Icon[" + std::to_string(k) + "]").c_str()), k < 2) << k;
  // The bar fits its two icons, side by side about its centre.
  EXPECT_FLOAT_EQ(named("Hit Counter").get<engine::ui::Rect>()->size.x, 2 * 48.f + 16.f);
  EXPECT_FLOAT_EQ(named("Hit Icon[0]").get<engine::ui::Rect>()->position.x, -24.f);
  EXPECT_FLOAT_EQ(named("Hit Icon[1]").get<engine::ui::Rect>()->position.x, 24.f);
  const glm::vec4 dim = image("Hit Icon[0]").color;
  Object* c = criminal();
  ASSERT_NE(c, nullptr);
  gm->car()->get<PCPoliceCar>()->on_collision(*c);
  session.frame();
  EXPECT_EQ(HudObjective::hits_made(*gm), 1);
  EXPECT_NE(image("Hit Icon[0]").color, dim);
  EXPECT_EQ(image("Hit Icon[1]").color, dim);
  // The new one pops out and settles back to its size.
  EXPECT_GT(named("Hit Icon[0]").get<engine::ui::Rect>()->size.x, 44.f);
  session.advance(1.0);
  EXPECT_FLOAT_EQ(named("Hit Icon[0]").get<engine::ui::Rect>()->size.x, 44.f);

  // The open world's chase needs four; nothing to ram between missions.
  gm->PCCurrentMode = mode::open_world;
  EXPECT_EQ(HudObjective::hits_needed(*gm), 0);
  gm->go = engine::Ref<Object>(e.create("A chase"));
  gm->OpenWorldMissonNumer = 4;
  GameManager::isLevelTimeStart = true;
  EXPECT_EQ(HudObjective::hits_needed(*gm), 4);
  gm->OpenWorldMissonNumer = 2;
  EXPECT_EQ(HudObjective::hits_needed(*gm), 0);
}

TEST_F(Hud, AHeldControlSinksAndLightsAndComesBackWhenLetGo) {
  get_in();
  Object& gas = named("vehicleButton[0]");
  auto* press = gas.get<HudPressAnimation>();
  ASSERT_NE(press, nullptr);
  const glm::vec2 size = named("Gas Icon").get<engine::ui::Rect>()->size;
  auto* button = gas.get<engine::ui::Button>();
  button->touches = 1;
  session.frame();
  EXPECT_LT(press->scale(), press->held_scale);  // squeezed at first
  EXPECT_TRUE(shown("Gas Glow"));
  session.advance(0.5);
  button->touches = 1;
  session.frame();
  EXPECT_FLOAT_EQ(press->scale(), press->held_scale);
  EXPECT_NEAR(named("Gas Icon").get<engine::ui::Rect>()->size.x, size.x * press->held_scale, 1e-3f);
  button->touches = 0;
  session.frame();
  EXPECT_FLOAT_EQ(press->scale(), 1.f);
  EXPECT_FALSE(shown("Gas Glow"));
  EXPECT_EQ(named("Gas Icon").get<engine::ui::Rect>()->size, size);
}

}  // namespace
