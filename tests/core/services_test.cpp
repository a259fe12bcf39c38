// Each engine owns the state of its packages: made on first use, replaced on request, destroyed
// with the engine after its objects, newest first; and the current engine is the right one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace {

std::vector<std::string> g_gone;

struct Counter {
  int value = 0;
};

struct Named {
  explicit Named(std::string n = "plain") : name(std::move(n)) {}
  ~Named() { g_gone.push_back(name); }
  std::string name;
};

struct First : Named {
  First() : Named("first") {}
};

// Makes another service while it is made: that one is older, so it must outlive this one.
struct NeedsFirst : Named {
  NeedsFirst() : Named("needs-first") { engine::Engine::current().services().get<First>(); }
};

struct KnowsItsEngine {
  explicit KnowsItsEngine(engine::Engine& e) : engine(&e) {}
  engine::Engine* engine;
};

// Reads a service as its object goes.
struct ReadsOnDestroy : engine::Behaviour {
  void on_destroy() override {
    g_gone.push_back("behaviour saw " + std::to_string(engine().services().get<Counter>().value));
  }
};

struct RecordsCurrent : engine::Behaviour {
  void on_frame() override { seen = &engine::Engine::current(); }
  engine::Engine* seen = nullptr;
};

TEST(Services, MadeOnFirstUseOncePerEngineAndGivenTheirEngine) {
  engine::Engine a;
  EXPECT_EQ(a.services().find<Counter>(), nullptr);
  Counter& c = a.services().get<Counter>();
  EXPECT_EQ(&a.services().get<Counter>(), &c);
  EXPECT_EQ(a.services().find<Counter>(), &c);
  EXPECT_EQ(a.services().get<KnowsItsEngine>().engine, &a);

  engine::Engine b;
  EXPECT_EQ(b.services().find<Counter>(), nullptr) << "another engine has none of a's";
  b.services().get<Counter>().value = 7;
  EXPECT_EQ(c.value, 0);
  EXPECT_EQ(b.services().get<KnowsItsEngine>().engine, &b);
}

TEST(Services, PutReplacesAndRemoveDestroys) {
  g_gone.clear();
  engine::Engine e;
  e.services().put(std::make_unique<Named>("one"));
  Named& two = e.services().put(std::make_unique<Named>("two"));
  EXPECT_EQ(g_gone, std::vector<std::string>{"one"});
  EXPECT_EQ(&e.services().get<Named>(), &two);

  e.services().put<Named>(nullptr);
  EXPECT_EQ(e.services().get<Named>().name, "plain") << "null installs a fresh one";
  EXPECT_EQ(g_gone, (std::vector<std::string>{"one", "two"}));

  e.services().remove<Named>();
  EXPECT_EQ(e.services().find<Named>(), nullptr);
  EXPECT_EQ(g_gone, (std::vector<std::string>{"one", "two", "plain"}));
  e.services().remove<Named>();  // none left: nothing happens
  EXPECT_EQ(g_gone.size(), 3u);
}

TEST(Services, GoWithTheirEngineAfterItsObjectsNewestFirst) {
  g_gone.clear();
  {
    engine::Engine e;
    e.services().get<Counter>().value = 3;
    e.services().get<NeedsFirst>();
    e.create("car").add<ReadsOnDestroy>();
    e.flush();
    e.services().put(std::make_unique<Named>("last"));
  }
  EXPECT_EQ(g_gone, (std::vector<std::string>{"behaviour saw 3", "last", "needs-first", "first"}));
}

TEST(CurrentEngine, IsTheNewestAliveTheOneInAScopeAndTheOneWhoseFrameRuns) {
  EXPECT_EQ(engine::Engine::current_or_null(), nullptr);
  auto a = std::make_unique<engine::Engine>();
  auto b = std::make_unique<engine::Engine>();
  EXPECT_EQ(&engine::Engine::current(), b.get());
  {
    engine::Engine::Scope use(*a);
    EXPECT_EQ(&engine::Engine::current(), a.get());
  }
  EXPECT_EQ(&engine::Engine::current(), b.get());

  auto& r = a->create("o").add<RecordsCurrent>();
  a->frame_seconds(1.0 / 60);
  EXPECT_EQ(r.seen, a.get()) << "a's frame reaches a's services, not the newest engine's";
  EXPECT_EQ(&engine::Engine::current(), b.get());

  // The older one goes first: the newer one stays current, and none is left after it.
  a.reset();
  EXPECT_EQ(&engine::Engine::current(), b.get());
  b.reset();
  EXPECT_EQ(engine::Engine::current_or_null(), nullptr);
}

}  // namespace
