// The game's statics kept per engine: a value starts from its initial one in every engine, a
// handle empties with its target, and neither works without an engine (refused, never a crash).
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/per_engine.h"
#include "platform/core/per_engine_ref.h"

namespace {

using engine::Engine;

engine::PerEngine<int> counter{7};

struct Manager : engine::Behaviour {};
engine::PerEngineRef<Manager> instance;

TEST(PerEngine, EachEngineStartsFromTheInitialValue) {
  ASSERT_EQ(Engine::current_or_null(), nullptr);
  counter = 9;  // no engine: refused
  ++counter;
  EXPECT_EQ(counter.get(), 7);
  {
    Engine e;
    EXPECT_EQ(counter.get(), 7);
    counter += 3;
    EXPECT_EQ(counter.get(), 10);
    --counter;
    counter -= 2;
    EXPECT_EQ(int(counter), 7);
    counter = 4;
    EXPECT_EQ(counter.get(), 4);
    {
      Engine inner;
      EXPECT_EQ(counter.get(), 7) << "the newer engine has its own";
      counter.reset();
    }
    EXPECT_EQ(counter.get(), 4);
    counter.reset();
    EXPECT_EQ(counter.get(), 7);
    counter = 5;
  }
  Engine again;
  EXPECT_EQ(counter.get(), 7) << "a new engine never sees an old one's value";
}

TEST(PerEngineRef, EmptyUntilSetAndOnceItsTargetIsDestroyed) {
  EXPECT_FALSE(instance);
  instance = nullptr;  // no engine: refused, still empty
  EXPECT_EQ(instance.get(), nullptr);

  auto e = std::make_unique<Engine>();
  engine::Object& o = e->create("manager");
  Manager& m = o.add<Manager>();
  instance = &m;
  EXPECT_TRUE(instance);
  EXPECT_EQ(instance.get(), &m);
  EXPECT_TRUE(instance == &m);
  o.destroy();
  e->frame_seconds(1.0 / 60);
  EXPECT_FALSE(instance) << "the handle empties with its target";

  Manager& next = e->create("next manager").add<Manager>();
  instance = &next;
  instance.reset();
  EXPECT_EQ(instance.get(), nullptr);
  instance = &next;
  e.reset();
  EXPECT_FALSE(instance) << "no engine, no handle";
}

}  // namespace
