#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

std::vector<std::string> g_events;

struct Recorder : engine::Behaviour {
  std::string id;
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void on_create() override { g_events.push_back(id + ".create"); }
  void on_enable() override { g_events.push_back(id + ".enable"); }
  void on_disable() override { g_events.push_back(id + ".disable"); }
  void on_start() override { g_events.push_back(id + ".start"); }
  void on_physics_step() override { g_events.push_back(id + ".physics"); }
  void on_frame() override {
    g_events.push_back(id + ".frame");
    if (!scheduled) {
      scheduled = true;
      invoke("Ping", 0.f);
    }
  }
  void on_late_frame() override { g_events.push_back(id + ".late"); }
  void on_destroy() override { g_events.push_back(id + ".destroy"); }
  void publish(engine::Operations& ops) override {
    ops.add("Ping", [this] { g_events.push_back(id + ".ping"); });
  }
  bool scheduled = false;
};

TEST(FrameOrder, LifecycleAndStagesRunInOrder) {
  g_events.clear();
  engine::Engine e;
  e.register_scene("A", [](engine::Engine& en) {
    auto& o = en.create("o");
    o.add<Recorder>("r");
  });
  e.load_scene("A");
  e.frame_seconds(0.02);  // exactly one physics step
  std::vector<std::string> want{"r.create", "r.enable", "r.start", "r.physics", "r.frame", "r.ping", "r.late"};
  EXPECT_EQ(g_events, want);
}

TEST(FrameOrder, DeferredDestroyEmptiesHandlesAtFrameEnd) {
  g_events.clear();
  engine::Engine e;
  auto& o = e.create("o");
  o.add<Recorder>("r");
  e.flush();
  engine::Ref<engine::Object> h(o);
  o.destroy();
  o.destroy();  // twice is harmless
  EXPECT_TRUE(h);
  e.frame_seconds(1.0 / 60);
  EXPECT_FALSE(h);
  EXPECT_EQ(g_events.back(), "r.destroy");
  engine::destroy(h);  // an empty handle does nothing
}

// Behaviours that use only some stages: the loop skips their empty hooks, yet each keeps every
// call of the stages it does use, in build order, also when it joins after the loop has settled.
struct FrameOnly : engine::Behaviour {
  std::string id;
  explicit FrameOnly(std::string i) : id(std::move(i)) {}
  void on_frame() override { g_events.push_back(id + ".frame"); }
};
struct PhysicsOnly : engine::Behaviour {
  std::string id;
  explicit PhysicsOnly(std::string i) : id(std::move(i)) {}
  void on_physics_step() override { g_events.push_back(id + ".physics"); }
};
struct LateOnly : engine::Behaviour {
  std::string id;
  explicit LateOnly(std::string i) : id(std::move(i)) {}
  void on_late_frame() override { g_events.push_back(id + ".late"); }
};

TEST(FrameOrder, StagesReachOnlyTheBehavioursThatUseThem) {
  g_events.clear();
  engine::Engine e;
  auto& o = e.create("o");
  o.add<FrameOnly>("f");
  o.add<PhysicsOnly>("p");
  e.flush();
  e.frame_seconds(0.04);  // two physics steps
  e.frame_seconds(0.02);
  std::vector<std::string> want{"p.physics", "p.physics", "f.frame", "p.physics", "f.frame"};
  EXPECT_EQ(g_events, want);

  // One built later, and one switched off and back on, keep their stages.
  g_events.clear();
  auto& later = e.create("later");
  later.add<LateOnly>("l");
  later.add<PhysicsOnly>("q");
  e.flush();
  o.set_active(false);
  e.frame_seconds(0.02);
  o.set_active(true);
  e.frame_seconds(0.02);
  want = {"q.physics", "l.late", "p.physics", "q.physics", "f.frame", "l.late"};
  EXPECT_EQ(g_events, want);
}

// A behaviour switched on during a pass still runs in it if its turn is yet to come, and not
// twice if it was switched off and on again; one whose turn has passed waits for the next frame.
struct Toggler : engine::Behaviour {
  std::string id;
  std::vector<engine::Object*> off, on;  // switched in this order during its frame
  explicit Toggler(std::string i) : id(std::move(i)) {}
  void on_frame() override {
    g_events.push_back(id + ".frame");
    for (auto* o : off) o->set_active(false);
    for (auto* o : on) o->set_active(true);
    off.clear();
    on.clear();
  }
};

TEST(FrameOrder, BehavioursSwitchedOnDuringAPassRunInItOnlyIfTheirTurnIsToCome) {
  g_events.clear();
  engine::Engine e;
  auto& early = e.create("early");
  early.add<FrameOnly>("early");
  auto& mid = e.create("mid");
  auto& t = mid.add<Toggler>("t");
  auto& late = e.create("late");
  late.add<FrameOnly>("late");
  auto& again = e.create("again");
  again.add<FrameOnly>("again");
  e.flush();
  e.frame_seconds(0.02);  // all started
  early.set_active(false);
  late.set_active(false);
  e.frame_seconds(0.02);
  g_events.clear();
  t.on = {&early, &late};  // one before the toggler, one after
  t.off = {&again};
  t.on.push_back(&again);  // off and on again within the pass
  e.frame_seconds(0.02);
  e.frame_seconds(0.02);
  const std::vector<std::string> want{"t.frame", "late.frame", "again.frame", "early.frame",
                                      "t.frame", "late.frame", "again.frame"};
  EXPECT_EQ(g_events, want);
}

}  // namespace
