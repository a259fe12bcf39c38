#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Sequence;

constexpr double frame60 = 1.0 / 60;

struct Counter : engine::Behaviour {
  int physics = 0, frames = 0, pings = 0, game_wakes = 0, real_wakes = 0;
  std::vector<std::uint64_t> ping_frames;
  void on_physics_step() override { ++physics; }
  void on_frame() override { ++frames; }
  void publish(engine::Operations& ops) override {
    ops.add("Ping", [this] {
      ++pings;
      ping_frames.push_back(engine::current().frame_count());
    });
    ops.add("PingAgain", [this] {
      ++pings;
      ping_frames.push_back(engine::current().frame_count());
      invoke("PingAgain", 0.05f);
    });
  }
  Sequence game_waits() {
    for (;;) {
      co_await engine::wait(0.5);
      ++game_wakes;
    }
  }
  Sequence real_waits() {
    for (;;) {
      co_await engine::wait_real(0.5);
      ++real_wakes;
    }
  }
};

struct Fixture : ::testing::Test {
  Engine e;
  Object* obj = nullptr;
  Counter* c = nullptr;
  void SetUp() override {
    obj = &e.create("holder");
    c = &obj->add<Counter>();
    e.flush();
  }
  void run(int frames, double dt = frame60) {
    for (int i = 0; i < frames; ++i) e.frame_seconds(dt);
  }
};

using Schedule = Fixture;

TEST_F(Schedule, FiftyMillisecondsAtSixtyFramesIsExactlyThreeFramesAllLevelLong) {
  run(1);  // started
  c->invoke("PingAgain", 0.05f);
  const std::uint64_t from = e.frame_count();
  run(60 * 200);  // longer than a career level
  ASSERT_GT(c->ping_frames.size(), 3000u);
  std::uint64_t prev = from;
  for (auto f : c->ping_frames) {
    ASSERT_EQ(f - prev, 3u) << "a 0.05 s schedule drifted";
    prev = f;
  }
}

TEST_F(Schedule, UnknownNamesDoNothingAndDestroyedOwnersAreNotCalled) {
  run(1);
  const std::size_t mark = engine::Log::mark();
  c->invoke("NoSuchOperation", 0.f);
  run(2);
  EXPECT_EQ(c->pings, 0);
  EXPECT_EQ(e.pending_invocations(), 0u);
  // Said once, however often the name is invoked.
  c->invoke("NoSuchOperation", 0.f);
  c->invoke("NoSuchOperation", 0.05f);
  run(5);
  const auto lines = engine::Log::since(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::warning);
  EXPECT_EQ(lines[0].text, "invoke of unknown operation \"NoSuchOperation\" on \"holder\": nothing runs");

  c->invoke("Ping", 0.1f);
  obj->destroy();
  run(20);
  EXPECT_EQ(e.pending_invocations(), 0u);
}

using TimeScale = Fixture;

TEST_F(TimeScale, ZeroFreezesGameWaitsSchedulesAndPhysicsWhileRealWaitsGoOn) {
  run(1);
  c->start_sequence(c->game_waits());
  c->start_sequence(c->real_waits());
  c->invoke("Ping", 0.2f);
  e.set_time_scale(0.f);
  const int physics_before = c->physics;
  run(120);  // two real seconds
  EXPECT_EQ(c->physics, physics_before);
  EXPECT_EQ(c->game_wakes, 0);
  EXPECT_EQ(c->pings, 0);
  EXPECT_EQ(c->real_wakes, 4);
  EXPECT_FLOAT_EQ(e.delta_time(), 0.f);
  EXPECT_GT(c->frames, 100);  // frames themselves go on

  e.set_time_scale(1.f);
  run(60);
  EXPECT_EQ(c->game_wakes, 2);
  EXPECT_EQ(c->pings, 1);
  EXPECT_EQ(c->physics, physics_before + 50);
}

// A negative scale would run game time backwards: waits already owed would recede and physics
// would be handed a negative step. It is held at zero, as a pause.
TEST_F(TimeScale, ANegativeScaleIsAPause) {
  run(1);
  c->start_sequence(c->game_waits());
  c->invoke("Ping", 0.2f);
  run(6);  // 0.1 s of the 0.2 s wait gone
  e.set_time_scale(-1.f);
  EXPECT_FLOAT_EQ(e.time_scale(), 0.f);
  const int physics_before = c->physics;
  run(120);
  EXPECT_FLOAT_EQ(e.delta_time(), 0.f);
  EXPECT_EQ(c->physics, physics_before);
  EXPECT_EQ(c->pings, 0);
  EXPECT_EQ(c->game_wakes, 0);
  e.set_time_scale(1.f);
  run(6);  // the rest of the wait, no more
  EXPECT_EQ(c->pings, 1);
}

TEST_F(TimeScale, PhysicsStepsAreCappedPerFrame) {
  run(1);
  const int before = c->physics;
  e.frame_seconds(1.0);  // a one-second stall would owe 50 steps
  EXPECT_EQ(c->physics - before, 8);
  EXPECT_EQ(e.physics_steps_last_frame(), 8);
  run(1);  // the debt beyond the cap is dropped, not paid later
  EXPECT_LE(e.physics_steps_last_frame(), 1);
}

// Within a frame: on_frame, then the operations scheduled by name that are due, then the timed
// sequences that are due, then on_late_frame.
TEST(FrameOrder, DueSchedulesRunBeforeDueSequencesBetweenFrameAndLateFrame) {
  struct Recorder : engine::Behaviour {
    std::vector<std::string>* order = nullptr;
    bool armed = false;
    void on_frame() override {
      if (armed) order->push_back("frame");
    }
    void on_late_frame() override {
      if (armed) order->push_back("late");
    }
    void publish(engine::Operations& ops) override {
      ops.add("Mark", [this] { order->push_back("schedule"); });
    }
    Sequence mark_after(double s) {
      co_await engine::wait(s);
      order->push_back("sequence");
    }
  };
  Engine e;
  std::vector<std::string> order;
  auto& r = e.create("recorder").add<Recorder>();
  r.order = &order;
  e.flush();
  e.frame_seconds(frame60);
  // Both due after the same three frames; the sequence is started first.
  r.start_sequence(r.mark_after(0.05));
  r.invoke("Mark", 0.05f);
  e.frame_seconds(frame60);
  e.frame_seconds(frame60);
  r.armed = true;
  e.frame_seconds(frame60);
  EXPECT_EQ(order, (std::vector<std::string>{"frame", "schedule", "sequence", "late"}));
}

using Sequences = Fixture;

TEST_F(Sequences, EndWithTheirObjectDeactivatedOrDestroyed) {
  run(1);
  c->start_sequence(c->game_waits());
  run(31);
  EXPECT_EQ(c->game_wakes, 1);
  obj->set_active(false);
  EXPECT_EQ(e.running_sequences(), 0u);
  obj->set_active(true);
  run(120);
  EXPECT_EQ(c->game_wakes, 1) << "a sequence must not come back with its object";

  c->start_sequence(c->game_waits());
  EXPECT_EQ(e.running_sequences(), 1u);
  obj->destroy();
  run(1);
  EXPECT_EQ(e.running_sequences(), 0u);
}

TEST_F(Sequences, DoNotStartOnAnInactiveObject) {
  run(1);
  obj->set_active(false);
  engine::Log::clear_capture();
  c->start_sequence(c->game_waits());
  EXPECT_EQ(e.running_sequences(), 0u);
  EXPECT_EQ(engine::Log::captured().size(), 1u);
}

struct SelfDisabling : engine::Behaviour {
  int after = 0;
  Sequence hide_self() {
    co_await engine::wait(0.1);
    object().set_active(false);  // ends this very sequence at its next wait
    ++after;
    co_await engine::wait(0.1);
    ++after;
  }
};

TEST(SequenceOwnership, ASequenceThatDeactivatesItsObjectStopsAtItsNextWait) {
  Engine e;
  auto& o = e.create("o");
  auto& s = o.add<SelfDisabling>();
  e.flush();
  e.frame_seconds(frame60);
  s.start_sequence(s.hide_self());
  for (int i = 0; i < 60; ++i) e.frame_seconds(frame60);
  EXPECT_EQ(s.after, 1);
  EXPECT_EQ(e.running_sequences(), 0u);
}

}  // namespace
