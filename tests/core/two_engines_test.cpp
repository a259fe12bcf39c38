// Two engines in one process share no state: what one changes, the other never sees.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "frontend/VehicheUpgarde.h"
#include "gameplay/PCPlayUI.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_library.h"
#include "platform/core/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/statics.h"
#include "platform/core/texture_library.h"
#include "platform/input/input.h"
#include "platform/layout/layout_loader.h"
#include "platform/minimap/map_marker.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/pref_store.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"
#include "state/CrossSceneStatics.h"
#include "state/GameSettings.h"

namespace {

using engine::Engine;

// Runs f with e as the current engine. The Scope lasts until f returns, so calls inside f that
// name no engine, such as those on Input or Log, act on e. Outside it the engine made last is
// current, which would be b in these tests.
void in(Engine& e, const std::function<void()>& f) {
  Engine::Scope use(e);
  f();
}

// One piece of package state: written with a value, read back as a number.
struct Case {
  const char* what;
  // Compared exactly, with no tolerance. It must differ from 1, or a's write showing up in b would
  // go unnoticed.
  double fresh;  // what an engine that never wrote it reads
  // Called with 1 in the first engine and 2 in the second. After write(v), read must give back v,
  // so state that is not a number is encoded as one: a count, a width, a name's length.
  std::function<void(int)> write;
  std::function<double()> read;
};

const Case cases[] = {
    {"saved data", 0, [](int v) { engine::prefs().set_int("TotalCash", v); },
     [] { return double(engine::prefs().get_int("TotalCash")); }},
    {"an input axis", 0, [](int v) { engine::Input::set_axis("Horizontal", float(v)); },
     [] { return double(engine::Input::axis("Horizontal")); }},
    {"the pointer", 0,
     [](int v) {
       // No frame runs in this test, so the row calls begin_frame itself after setting the input.
       engine::Input::set_pointer({float(v), 0.f});
       engine::Input::begin_frame();
     },
     [] { return double(engine::Input::pointer().x); }},
    {"a held key", 0,
     [](int v) {
       // 1 holds W and 2 holds S, and read looks for W first. If keys were shared, b would already
       // read 1 before its own write, and still 1 instead of 2 after it.
       engine::Input::set_key(v == 1 ? "W" : "S", true);
       engine::Input::begin_frame();
     },
     [] { return engine::Input::key("W")   ? 1.0
                 : engine::Input::key("S") ? 2.0
                                           : 0.0; }},
    {"the ad network's settings", 5.0, [](int v) { engine::ads::TestNetwork::settings().ad_length = v; },
     [] { return engine::ads::TestNetwork::settings().ad_length; }},
    {"the ad network's requests", 0,
     [](int v) {
       // Requests pile up, so the count tells the engines apart: 1 in a and 2 in b. A shared list
       // would hold 3 after both writes.
       for (int i = 0; i < v; ++i) engine::ads::TestNetwork::decide(engine::ads::AdFormat::banner, "unit", {});
     },
     [] { return double(engine::ads::TestNetwork::requests().size()); }},
    {"the configuration", 400,
     [](int v) {
       engine::Config& c = engine::Config::current();
       // These engines are made without a Session, so the row declares the settings before giving
       // one a value. The other engine's first read comes before any declaration there, and must
       // still find 400.
       siren::Session::declare_settings(c);
       c.set({{"garage", {{"truck_upgrade_price", v}}}});
     },
     [] { return double(state::GameSettings::current().truck_upgrade_price.value); }},
    {"the log's capture", 0,
     [](int v) {
       for (int i = 0; i < v; ++i) engine::log("a line");
     },
     [] { return double(engine::Log::captured().size()); }},
    {"the texture library", 0,
     [](int v) {
       engine::TextureImage img;
       img.width = img.height = v;
       // Four bytes a pixel: v = 2 makes a 2 by 2 picture of 16 bytes, and read reports its width.
       img.rgba.assign(std::size_t(v * v * 4), 255);
       engine::TextureLibrary::put("sign", std::move(img));
     },
     [] {
       // An engine that was never given the picture yields null, which counts as 0.
       const engine::TextureImage* t = engine::TextureLibrary::get("sign");
       return t ? double(t->width) : 0.0;
     }},
    {"the clip library", 0,
     [](int v) {
       engine::Clip c;
       // v seconds of silence at the clip's own sample rate, so that seconds() reads back as v.
       c.samples.assign(std::size_t(c.sample_rate * v), 0);
       engine::ClipLibrary::put("beep", std::move(c));
     },
     [] {
       const engine::Clip* c = engine::ClipLibrary::get("beep");
       return c ? double(c->seconds()) : 0.0;
     }},
    {"the screens' folder", 0, [](int v) { engine::ui::LayoutLoader::set_folder(std::string(std::size_t(v), 'u')); },
     [] { return double(engine::ui::LayoutLoader::folder().string().size()); }},
    {"a cross-scene static", 0, [](int v) { GameManagerStatics::PCLevelTime = float(v); },
     [] { return double(GameManagerStatics::PCLevelTime); }},
    {"the statics read by name", 0,
     [](int v) {
       // Registered before the write because read finds the counter by its name. Where the name
       // gives no value, value_or turns that into the fresh 0.
       state::register_statics();
       item_selectionStatics::item_counter = v;
     },
     [] { return engine::Statics::read("item_selection.item_counter").value_or(0.0); }},
    {"a manager's Instance handle", 0,
     [](int v) {
       // The length of the object's name carries the value: "m" for 1, "mm" for 2. Following
       // Instance back to its object shows which engine's manager the handle points to.
       engine::Object& o = Engine::current().create(std::string(std::size_t(v), 'm'));
       VehicheUpgarde::Instance = &o.add<VehicheUpgarde>();
     },
     [] { return VehicheUpgarde::Instance ? double(VehicheUpgarde::Instance->object().name.size()) : 0.0; }},
    {"the screen's shape", 0,
     [](int v) {
       // At a height of 720, v = 1 gives a width of 1408 and v = 2 gives 1536. read takes off 1280
       // and divides by 128, and rounding hides small float errors in the canvas size.
       engine::Screen::set_pixels({1280 + 128 * v, 720});
     },
     [] { return double(std::lround((engine::Screen::canvas_size().x - 1280.f) / 128.f)); }},
    {"the map markers", 0,
     [](int v) {
       for (int i = 0; i < v; ++i) Engine::current().create("marker").add<engine::minimap::MapMarker>();
     },
     [] { return double(engine::minimap::MapMarker::all().size()); }},
};

// Both engines exist before the first write, and each row gets a new pair, so rows cannot affect
// one another. b is read before its own write to catch a leak from a, then a is read after b's
// write to catch the reverse. The last read proves that b's write took effect, without which the
// check on a would mean nothing.
TEST(TwoEngines, AChangeInOneIsNotSeenInTheOther) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine a;
    Engine b;
    in(a, [&] { c.write(1); });
    in(b, [&] { EXPECT_EQ(c.read(), c.fresh) << "b sees a's change"; });
    in(b, [&] { c.write(2); });
    in(a, [&] { EXPECT_EQ(c.read(), 1) << "a sees b's change"; });
    in(b, [&] { EXPECT_EQ(c.read(), 2); });
  }
}

// State that does not fit the table because it is compared by address, or seen only through what a
// frame delivers.
TEST(TwoEngines, EachHasItsOwnPlayerVehicleAdCallbacksAndSoundBackend) {
  Engine a;
  Engine b;
  engine::PhysicsWorld::install(a);
  engine::PhysicsWorld::install(b);
  engine::Object& car_a = a.create("car a");
  engine::Object& car_b = b.create("car b");
  engine::VehicleController::equip(car_a);
  engine::VehicleController::equip(car_b);

  EXPECT_NE(engine::PhysicsWorld::of(a), engine::PhysicsWorld::of(b));
  {
    Engine c;
    EXPECT_EQ(engine::PhysicsWorld::of(c), nullptr) << "a world is installed per engine, never shared";
  }

  in(a, [&] { engine::ActiveVehicle::set(car_a); });
  in(b, [&] { EXPECT_EQ(engine::ActiveVehicle::get(), nullptr); });
  in(b, [&] { engine::ActiveVehicle::set(car_b); });
  in(a, [&] { EXPECT_EQ(engine::ActiveVehicle::get(), &car_a); });
  in(b, [&] { EXPECT_EQ(engine::ActiveVehicle::get(), &car_b); });

  in(a, [] { engine::VehicleSettings::instance().mobile_controller = true; });
  in(b, [] { EXPECT_FALSE(engine::VehicleSettings::instance().mobile_controller); });

  // A reset of b's ad network leaves what a's has on its way.
  int delivered = 0;
  // Even with a delay of 0 the callback waits for a frame. It has to survive b's reset and b's
  // frame, then arrive exactly once in a's.
  in(a, [&] { engine::ads::TestNetwork::post(0.0, [&] { ++delivered; }); });
  in(b, [] { engine::ads::TestNetwork::reset(); });
  b.frame_seconds(1.0 / 60);
  EXPECT_EQ(delivered, 0) << "b's frame delivers only b's callbacks";
  a.frame_seconds(1.0 / 60);
  EXPECT_EQ(delivered, 1);

  engine::AudioBackend* backend_a = nullptr;
  in(a, [&] {
    engine::Audio::set_backend(std::make_unique<engine::NullAudio>());
    // The engine owns the backend; this pointer is kept only to compare addresses. b sets none, so
    // what it reports must be a different object from a's.
    backend_a = &engine::Audio::backend();
  });
  in(b, [&] { EXPECT_NE(&engine::Audio::backend(), backend_a); });
  in(a, [&] { EXPECT_EQ(&engine::Audio::backend(), backend_a); });
}

// A component acts on its own engine, not on whichever one is current: pausing a's game, with b
// made last (so current), stops a's clock and sound and leaves b's running.
TEST(TwoEngines, AComponentPausesItsOwnEngine) {
  Engine a;
  // Both engines know the scene, so a load sent to the wrong one would show up as pending there.
  a.register_scene("PCMainMenu", [](Engine&) {});
  PCPlayUI& ui = a.create("PCPlayUI").add<PCPlayUI>();
  Engine b;
  b.register_scene("PCMainMenu", [](Engine&) {});
  // The calls on ui below are made without a Scope. Were a current here, a component that wrongly
  // used the current engine would still pass.
  ASSERT_EQ(&Engine::current(), &b);
  ui.pause();
  EXPECT_EQ(a.time_scale(), 0.f);
  EXPECT_EQ(a.listener_volume(), 0.f);
  EXPECT_EQ(b.time_scale(), 1.f) << "b paused by a's game";
  EXPECT_EQ(b.listener_volume(), 1.f);
  ui.resume();
  EXPECT_EQ(a.time_scale(), 1.f);
  ui.menu();
  // No frame is run after menu(), so the request can still be seen waiting.
  EXPECT_TRUE(a.scene_load_pending());
  EXPECT_FALSE(b.scene_load_pending()) << "a's menu button loads a scene in b";
}

// A button in the same place in each engine, clicked through the engine's own input stage, and
// an on-screen pedal beside it.
struct ButtonIn {
  // The button's callback captures this, so a ButtonIn must stay where it is while its engine runs
  // frames.
  int clicks = 0;
  explicit ButtonIn(Engine& e) {
    engine::Object& canvas = e.create("Canvas");
    canvas.add<engine::ui::Canvas>();
    engine::Object& o = e.create("Button", &canvas);
    // Placed at 100,100 and 200 by 80 in size. The presses at 110,110 and 120,120 fall inside it,
    // well away from the pedal at 600,100.
    o.add<engine::ui::Rect>(glm::vec2(0.f), glm::vec2(100.f, 100.f), glm::vec2(200.f, 80.f));
    o.add<engine::ui::Image>();
    o.add<engine::ui::Button>().bind("press", [this] { ++clicks; });
    // begin_frame comes first, so that process_pointer works on this frame's input. begin_frame is
    // given no engine and relies on e being current while its frame runs; process_pointer is
    // handed e.
    e.add_hook(Engine::Hook::input, [&e](float) {
      engine::Input::begin_frame();
      engine::ui::UiSystem::process_pointer(e);
    });
    engine::TouchInput::install(e);
    engine::Object& pedal = e.create("Gas", &canvas);
    pedal.add<engine::ui::Rect>(glm::vec2(0.f), glm::vec2(600.f, 100.f), glm::vec2(120.f, 120.f));
    pedal.add<engine::ui::Button>();
    pedal.add<engine::TouchButton>("Gas");
  }
};

// a's press is left held while b goes through a whole tap, so a shared record of the pressed
// button would lose a's click or count it in b.
TEST(TwoEngines, PressesAndOnScreenControlsStayInTheirEngine) {
  Engine a;
  Engine b;
  ButtonIn in_a(a);
  ButtonIn in_b(b);
  in(a, [] {
    engine::Input::set_pointer({110.f, 110.f});
    engine::Input::set_pointer_button(0, true);
  });
  a.frame_seconds(1.0 / 60);
  in(b, [] {
    engine::Input::set_pointer({120.f, 120.f});
    engine::Input::set_pointer_button(0, true);
    engine::Input::set_pointer_button(0, false);  // a whole tap inside one frame
  });
  b.frame_seconds(1.0 / 60);
  EXPECT_EQ(in_b.clicks, 1);
  EXPECT_EQ(in_a.clicks, 0) << "a's button is still held";
  // The pointer has not moved since the press, so letting go completes the click.
  in(a, [] { engine::Input::set_pointer_button(0, false); });
  a.frame_seconds(1.0 / 60);
  EXPECT_EQ(in_a.clicks, 1) << "a's press survives b's tap";
  EXPECT_EQ(in_b.clicks, 1);

  // A finger on a's pedal gives a's car gas, never b's.
  in(a, [] {
    engine::Input::set_pointer({610.f, 110.f});
    engine::Input::set_pointer_button(0, true);
  });
  a.frame_seconds(1.0 / 60);
  // b gets a frame as well, so that a leaked press would have had its chance to reach b's pedal.
  b.frame_seconds(1.0 / 60);
  in(a, [] { EXPECT_EQ(engine::Input::axis("Gas"), 1.f); });
  in(b, [] {
    EXPECT_EQ(engine::TouchInput::value("Gas"), 0.f);
    EXPECT_EQ(engine::Input::axis("Gas"), 0.f);
  });
}

// Two sessions side by side: the runner plays each one's script against its own game, the older
// one's too, and each has its own runner commands.
TEST(TwoEngines, TwoSessionsEachPlayTheirOwnScript) {
  siren::SessionOptions o;
  o.register_game = false;
  siren::Session a(o);
  siren::Session b(o);
  // Returns the runner's result, 0 when the script passes. Each call makes a new runner, so
  // whatever lasts from a's first script to its second is kept by the session.
  const auto run = [](siren::Session& s, const std::string& script) {
    std::istringstream in(script);
    return siren::ScenarioRunner(s, "t.scn").run(in);
  };
  EXPECT_EQ(run(a, "set pref TotalCash 7\nframes 1\nexpect pref TotalCash 7\nexpect static PCMainUI.isShowOpenAd 1\n"),
            0);
  // Changed between the scripts: b must still read the starting 1, and a must read 0 while keeping
  // its saved 7.
  in(a.engine(), [] { PCMainUIStatics::isShowOpenAd = false; });
  EXPECT_EQ(run(b, "expect pref TotalCash 0\nexpect static PCMainUI.isShowOpenAd 1\n"), 0);
  EXPECT_EQ(run(a, "expect pref TotalCash 7\nexpect static PCMainUI.isShowOpenAd 0\n"), 0);
  const auto* drive_a = siren::ScenarioRunner::command(a, "drive");
  const auto* drive_b = siren::ScenarioRunner::command(b, "drive");
  // Checked first, because two commands that were not found would both be null.
  ASSERT_TRUE(drive_a && drive_b);
  EXPECT_NE(drive_a, drive_b);
}

}  // namespace
