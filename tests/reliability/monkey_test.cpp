// The monkey plays as a player: it finds the way back to the main menu where a player has one,
// reports a screen without one with an event index that replays it, never presses what lies
// under another widget or under a full-screen ad, and plays the same game for the same seed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Monkey.h"
#include "app/Session.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/ads_sdk/full_screen_touch.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"

namespace {

using siren::Monkey;
using siren::MonkeyOptions;
using siren::MonkeyReport;

struct Tally {
  int play = 0;
  int home = 0;
  int count = 0;
  int under_ad = 0;  // presses that began on a full-screen ad and reached the game beneath
  int ads_shown = 0;
  // A finger or the mouse was down as the ad came up: it keeps what it holds, as in the window.
  bool held_as_ad_showed = false;
};

engine::Object& canvas(engine::Engine& e) {
  engine::Object& c = e.create("Canvas");
  c.add<engine::ui::Canvas>();
  return c;
}

engine::ui::Button& button(engine::Engine& e, engine::Object& parent, const std::string& label, glm::vec2 centre,
                           std::function<void()> action) {
  engine::Object& o = e.create("Button " + label, &parent);
  o.add<engine::ui::Rect>(glm::vec2(0.f), centre, glm::vec2(200.f, 80.f));
  auto& b = o.add<engine::ui::Button>();
  b.bind(label, std::move(action));
  return b;
}

enum class WayBack { none, open, covered };

// A menu whose Play leads to a second screen, with a way back or without.
MonkeyOptions trap_game(Tally& t, WayBack way) {
  MonkeyOptions o;
  o.session.register_game = false;
  o.on_game_start = [&t, way](siren::Session& s) {
    engine::Engine& e = s.engine();
    e.register_scene("PCMainMenu", [&t](engine::Engine& en) {
      engine::Object& c = canvas(en);
      button(en, c, "play", {300.f, 300.f}, [&t] {
        ++t.play;
        engine::load_scene("Trap");
      });
      button(en, c, "count", {900.f, 300.f}, [&t] { ++t.count; });
    });
    e.register_scene("Trap", [&t, way](engine::Engine& en) {
      engine::Object& c = canvas(en);
      button(en, c, "count", {900.f, 500.f}, [&t] { ++t.count; });
      if (way == WayBack::none) return;
      button(en, c, "GoToMainMenu", {300.f, 300.f}, [&t] {
        ++t.home;
        engine::load_scene("PCMainMenu");
      });
      if (way == WayBack::covered) {
        // A picture drawn over the button takes every press meant for it.
        engine::Object& cover = en.create("Cover", &c);
        cover.add<engine::ui::Rect>(glm::vec2(0.f), glm::vec2(300.f, 300.f), glm::vec2(400.f, 200.f));
        cover.add<engine::ui::Image>(glm::vec4(1.f));
      }
    });
  };
  return o;
}

TEST(Monkey, StuckOnlyWhereThePlayerHasNoWayBack) {
  struct Case {
    WayBack way;
    bool stuck;
  };
  for (const Case& c : {Case{WayBack::none, true}, Case{WayBack::open, false}, Case{WayBack::covered, true}}) {
    SCOPED_TRACE(int(c.way));
    Tally t;
    MonkeyOptions o = trap_game(t, c.way);
    o.events = 1500;
    o.seed = 3;
    const MonkeyReport r = Monkey(o).run();
    EXPECT_EQ(r.events, 1500);
    EXPECT_GT(t.play, 0);
    EXPECT_GT(r.sessions, 1);
    if (c.stuck) {
      ASSERT_FALSE(r.stuck.empty());
      EXPECT_EQ(r.stuck.front().scene, "Trap");
      EXPECT_EQ(t.home, 0) << "a covered button was pressed";
      EXPECT_NE(r.summary().find(std::to_string(r.stuck.size()) + " stuck"), std::string::npos) << r.summary();
    } else {
      EXPECT_TRUE(r.stuck.empty()) << r.stuck.front().scene << ": " << r.stuck.front().screen;
      EXPECT_GT(t.home, 0);
    }
  }
}

TEST(Monkey, TheStuckEventIndexReplaysTheStuckScreen) {
  Tally t;
  MonkeyOptions o = trap_game(t, WayBack::none);
  o.events = 800;
  o.seed = 11;
  const MonkeyReport first = Monkey(o).run();
  ASSERT_FALSE(first.stuck.empty());
  const MonkeyReport::Stuck at = first.stuck.front();

  o.events = at.event;
  const MonkeyReport replay = Monkey(o).run();
  ASSERT_EQ(replay.stuck.size(), 1u);
  EXPECT_EQ(replay.stuck[0].event, at.event);
  EXPECT_EQ(replay.stuck[0].scene, at.scene);
  EXPECT_EQ(replay.stuck[0].screen, at.screen);
  EXPECT_EQ(siren::run_monkey(o), 1);
}

TEST(Monkey, TheSameSeedPlaysTheSameGame) {
  Tally a, b;
  MonkeyOptions oa = trap_game(a, WayBack::open), ob = trap_game(b, WayBack::open);
  oa.events = ob.events = 1200;
  oa.seed = ob.seed = 5;
  const MonkeyReport ra = Monkey(oa).run(), rb = Monkey(ob).run();
  EXPECT_EQ(ra.summary(), rb.summary());
  EXPECT_EQ(ra.outcomes(), rb.outcomes());
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.home, b.home);
}

// A menu button that puts a full-screen ad up over another button.
struct AdShower : engine::Behaviour {
  Tally* tally = nullptr;
  std::shared_ptr<engine::ads::InterstitialAd> ad;
  void on_start() override {
    engine::ads::MobileAds::initialize([this](const auto&) { load(); });
  }
  void load() {
    engine::ads::InterstitialAd::load("test/interstitial", {}, [this](auto loaded, auto) { ad = loaded; });
  }
  void show() {
    if (!ad) return;
    tally->held_as_ad_showed = !engine::Input::touches().empty() || engine::Input::pointer_held(0);
    ad->show();
    ad.reset();
    ++tally->ads_shown;
    load();
  }
};

TEST(Monkey, PressesOnAFullScreenAdGoToTheAd) {
  Tally t;
  MonkeyOptions o;
  o.session.register_game = false;
  o.events = 3000;
  o.seed = 2;
  o.on_game_start = [&t](siren::Session& s) {
    s.engine().register_scene("PCMainMenu", [&t](engine::Engine& en) {
      engine::Object& c = canvas(en);
      auto& shower = en.create("Ads").add<AdShower>();
      shower.tally = &t;
      engine::Ref<AdShower> ref(shower);
      button(en, c, "play", {300.f, 300.f}, [] {});
      button(en, c, "show_ad", {640.f, 600.f}, [ref] {
        if (AdShower* a = ref.get()) a->show();
      });
      // Where the monkey's taps and fingers land most: the middle of a button.
      for (float x : {300.f, 900.f})
        button(en, c, "count", {x, 150.f}, [&t] {
          ++t.count;
          if (engine::ads::FullScreenTouch::covering() && !t.held_as_ad_showed) ++t.under_ad;
        });
    });
  };
  const MonkeyReport r = Monkey(o).run();
  EXPECT_GT(t.ads_shown, 3);
  EXPECT_GT(t.count, 0);
  EXPECT_EQ(t.under_ad, 0);
  // Every ad was closed by its close button: the way back never found one it could not leave.
  EXPECT_TRUE(r.stuck.empty());
}

}  // namespace

namespace {

// The way back ends at the main menu a player can use: not under the loading overlay, not under
// an ad, and not in another scene that happens to have a Play button.
TEST(Monkey, TheMainMenuCountsOnlyWhenItsPlayButtonCanBePressed) {
  struct Case {
    const char* scene;
    bool overlay;
    bool expected;
  };
  for (const Case& c : {Case{"PCMainMenu", false, true}, Case{"PCMainMenu", true, false}, Case{"Other", false, false}}) {
    SCOPED_TRACE(std::string(c.scene) + (c.overlay ? " under the overlay" : ""));
    siren::SessionOptions o;
    o.register_game = false;
    siren::Session s(o);
    s.engine().register_scene(c.scene, [&c](engine::Engine& en) {
      engine::Object& cv = canvas(en);
      button(en, cv, "play", {300.f, 300.f}, [] {});
      engine::Object& overlay = en.create("Loading", &cv);
      overlay.add<engine::ui::Rect>(glm::vec2(0.f), glm::vec2(640.f, 360.f), glm::vec2(1280.f, 720.f));
      overlay.add<engine::ui::Image>(glm::vec4(0.f, 0.f, 0.f, 1.f));
      overlay.set_active(c.overlay);
    });
    s.engine().load_scene(c.scene);
    s.frame();
    EXPECT_EQ(Monkey::at_main_menu(s.engine()), c.expected);
  }
}

}  // namespace
