/*
 * Drives whole engines through short runs of frames and checks what scenes, objects, components,
 * transforms and seeded random numbers look like afterwards. Each test builds its own engine, sets
 * up scenes or objects, steps time with frame_seconds and then reads the result, since loads and
 * destruction finish during a frame and not at the call. Small behaviours count their callbacks,
 * so a test can tell a call that never came from one that came twice. The manager's handle and
 * counters are static and outlive a test's engine, so the tests using them reset them first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Ref;

struct Manager : engine::Behaviour {
  static inline Ref<Manager> Instance;
  static inline int starts = 0, creates = 0;
  void on_create() override {
    ++creates;
    // The check runs in on_create, before any on_start, so a duplicate is already on its way out
    // when starts are handed out. Two scenes that each create a manager therefore give creates 2
    // and starts 1.
    if (Instance) {
      object().destroy();  // a later copy gives way to the first
      return;
    }
    Instance = this;
    // Without this the first manager would go with its scene, and the next scene's copy would find
    // the handle empty and take over.
    object().keep_across_loads();
  }
  void on_start() override { ++starts; }
};

TEST(Scenes, SurvivorsAreKeptAndLaterCopiesNeverStart) {
  Manager::Instance.reset();
  Manager::starts = Manager::creates = 0;
  Engine e;
  auto with_manager = [](Engine& en) {
    en.create("Manager").add<Manager>();
    en.create("Scenery");
  };
  e.register_scene("First", with_manager);
  e.register_scene("Second", with_manager);
  e.load_scene("First");
  e.frame_seconds(0.1);
  ASSERT_TRUE(Manager::Instance);
  Manager* first = Manager::Instance.get();

  e.load_scene("Second");
  EXPECT_EQ(e.active_scene(), "First") << "a load takes effect at the end of the frame";
  e.frame_seconds(0.1);
  // The first frame ends with the switch to Second; this one gives the new scene's objects a frame
  // of their own, so a duplicate that wrongly started would show in the counts below.
  e.frame_seconds(0.1);
  EXPECT_EQ(e.active_scene(), "Second");
  EXPECT_EQ(Manager::Instance.get(), first);
  EXPECT_EQ(Manager::creates, 2);
  EXPECT_EQ(Manager::starts, 1);
  EXPECT_EQ(e.find_all("Manager").size(), 1u);
  // Scenery is made by both scenes but not kept across loads: the old one goes, the new one comes,
  // and one is left.
  EXPECT_EQ(e.find_all("Scenery").size(), 1u);
}

TEST(Scenes, ALoadAskedForBeforeTheFirstFrameFollowsTheStartScene) {
  Manager::Instance.reset();
  Manager::starts = Manager::creates = 0;
  Engine e;
  e.register_scene("Start", [](Engine& en) { en.create("Manager").add<Manager>(); });
  e.register_scene("Menu", [](Engine& en) { en.create("MenuThing"); });
  e.register_scene("Play", [](Engine& en) { en.create("PlayThing"); });
  // No scene is active yet, so this load becomes the start scene and the later ones queue behind
  // it instead of replacing it. Play then replaces Menu, whose builder never runs.
  e.load_scene("Start");
  e.load_scene("Menu");
  e.load_scene("Play");  // the last of the later ones wins, as between any two frames
  EXPECT_TRUE(e.scene_load_pending());
  e.frame_seconds(0.1);
  // The start scene ran its first frame and its manager lives on in the next scene.
  EXPECT_EQ(e.active_scene(), "Play");
  EXPECT_EQ(Manager::starts, 1);
  EXPECT_TRUE(Manager::Instance);
  EXPECT_TRUE(e.find("PlayThing"));
  EXPECT_FALSE(e.find("MenuThing"));
  EXPECT_FALSE(e.scene_load_pending());
  e.frame_seconds(0.1);
  EXPECT_EQ(e.active_scene(), "Play");
  Manager::Instance.reset();
}

TEST(Scenes, AnUnknownNameLogsAnErrorAndKeepsTheCurrentScene) {
  Engine e;
  e.register_scene("Only", [](Engine& en) { en.create("thing"); });
  e.load_scene("Only");
  e.frame_seconds(0.1);
  // Empties the capture so that the single line counted below can only come from the failed load.
  engine::Log::clear_capture();
  e.load_scene("Nowhere");
  e.frame_seconds(0.1);
  EXPECT_EQ(e.active_scene(), "Only");
  ASSERT_EQ(engine::Log::captured().size(), 1u);
  EXPECT_EQ(engine::Log::captured()[0].level, engine::LogLevel::error);
  EXPECT_NE(e.find("thing"), nullptr);
}

struct Toggle : engine::Behaviour {
  int enables = 0, disables = 0, frames = 0;
  void on_enable() override { ++enables; }
  void on_disable() override { ++disables; }
  void on_frame() override { ++frames; }
};

TEST(Objects, InactiveParentsSilenceTheirChildren) {
  Engine e;
  auto& parent = e.create("parent");
  auto& child = e.create("child", &parent);
  auto& t = child.add<Toggle>();
  e.flush();
  e.frame_seconds(0.1);
  EXPECT_EQ(t.frames, 1);
  parent.set_active(false);
  EXPECT_FALSE(child.active());
  // active() takes the parents into account while active_self() is the object's own switch, which
  // the parent leaves alone; that is how the child comes back by itself when the parent does.
  EXPECT_TRUE(child.active_self());
  e.frame_seconds(0.1);
  EXPECT_EQ(t.frames, 1);
  parent.set_active(true);
  e.frame_seconds(0.1);
  EXPECT_EQ(t.frames, 2);
  // One enable from the start and one from the parent's return, with a single disable between
  // them.
  EXPECT_EQ(t.enables, 2);
  EXPECT_EQ(t.disables, 1);
  t.set_enabled(false);
  e.frame_seconds(0.1);
  EXPECT_EQ(t.frames, 2) << "a disabled behaviour gets no calls";
}

TEST(Objects, HandlesEmptyWithTheirObjectAndChildrenGoToo) {
  Engine e;
  auto& parent = e.create("parent");
  auto& child = e.create("child", &parent);
  Ref<Object> c(child);
  Ref<Toggle> comp(child.add<Toggle>());
  parent.destroy();
  // Destruction marks the whole subtree at once, but the objects are only removed during the next
  // frame, which is when the handles are expected to empty.
  EXPECT_TRUE(child.destroying());
  EXPECT_EQ(e.find("child"), nullptr) << "an object on its way out is not found";
  e.frame_seconds(0.1);
  EXPECT_FALSE(c);
  EXPECT_FALSE(comp);
  EXPECT_EQ(e.object_count(), 0u);
}

struct Base : engine::Component {};
struct Derived : Base {};
struct Other : engine::Component {};

TEST(Objects, GetFindsTheFirstOfAKindAndWhatIsAddedAfterAMiss) {
  Engine e;
  auto& o = e.create("o");
  // These misses come first on purpose: a lookup that remembers "none" must drop that answer when
  // a matching component is added later.
  EXPECT_EQ(o.get<Base>(), nullptr);
  EXPECT_EQ(o.get<Other>(), nullptr);
  auto& d = o.add<Derived>();
  EXPECT_EQ(o.get<Base>(), &d) << "a miss kept from before is forgotten when a component comes";
  EXPECT_EQ(o.get<Derived>(), &d);
  EXPECT_EQ(o.get<Other>(), nullptr);
  auto& later = o.add<Base>();
  EXPECT_EQ(o.get<Base>(), &d) << "still the first of its kind";
  const Object& ro = o;
  EXPECT_EQ(ro.get<const Base>(), &d);
  auto& other = o.add<Other>();
  EXPECT_EQ(o.get<Other>(), &other);
  std::vector<Base*> all;
  o.get_all_in_children(all);
  // A lookup by base type also collects derived components, in the order they were added, and
  // leaves Other out.
  EXPECT_EQ(all, (std::vector<Base*>{&d, &later}));
}

TEST(Objects, TemplatesSpawnFreshCopies) {
  Engine e;
  e.register_template("Cone", [](Engine& en) -> Object& {
    auto& o = en.create("Cone");
    o.tag = "Hit";
    return o;
  });
  auto a = e.spawn({"Cone"});
  auto b = e.spawn({"Cone"});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(e.find_with_tag("Hit").size(), 2u);
  engine::Log::clear_capture();
  // An unknown template gives an empty handle and one log line, not a crash.
  EXPECT_FALSE(e.spawn({"Nothing"}));
  EXPECT_EQ(engine::Log::captured().size(), 1u);
}

TEST(Transforms, EulerAnglesRoundTripInTheGamesConvention) {
  Engine e;
  auto& o = e.create("o");
  // Angles are compared one by one, so the inputs must be in the form the getter returns: 200 read
  // back as -160 would be the same turn and still fail.
  for (glm::vec3 in : {glm::vec3(0, 90, 0), glm::vec3(10, 200, 0), glm::vec3(30, 45, 20), glm::vec3(0, 0, 90)}) {
    o.transform.set_euler_angles(in);
    glm::vec3 out = o.transform.euler_angles();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], in[i], 1e-3) << "axis " << i;
  }
  o.transform.set_euler_angles({0, 90, 0});
  glm::vec3 f = o.transform.forward();  // yaw 90 turns +z toward +x
  EXPECT_NEAR(f.x, 1.f, 1e-5);
  EXPECT_NEAR(f.z, 0.f, 1e-5);
}

TEST(Transforms, ChildPointsAgreeWithTheWorldMatrix) {
  Engine e;
  auto& a = e.create("a");
  auto& b = e.create("b", &a);
  auto& c = e.create("c", &b);
  a.transform.set_local_position({10, 0, -5});
  a.transform.set_local_euler_angles({0, 30, 0});
  a.transform.set_local_scale({2, 2, 2});
  b.transform.set_local_position({1, 2, 3});
  b.transform.set_local_euler_angles({15, 0, 40});
  b.transform.set_local_scale({1, 3, 0.5f});
  c.transform.set_local_position({-2, 1, 4});
  const glm::vec3 via_matrix = glm::vec3(c.transform.world_matrix() * glm::vec4(0, 0, 0, 1));
  const glm::vec3 p = c.transform.position();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], via_matrix[i], 1e-4);
  // b is c's parent, so taking c's world position back into b's space must give c's local
  // position, through the uneven scale and both rotations.
  const glm::vec3 back = b.transform.inverse_transform_point(p);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.transform.local_position()[i], 1e-4);
  c.transform.set_position({3, 4, 5});
  const glm::vec3 q = c.transform.position();
  EXPECT_NEAR(glm::length(q - glm::vec3(3, 4, 5)), 0.f, 1e-4);
}

// World poses are kept between reads; every change above must still show, read or not.
TEST(Transforms, KeptWorldPosesFollowEveryChangeAbove) {
  // One change to the chain a > b > c, with other as b's sibling; moves says whether c's world
  // position and version must both change.
  struct Case {
    const char* what;
    void (*change)(Object& a, Object& b, Object& c, Object& other);
    bool moves;
  };
  const Case cases[] = {
      {"grandparent moved",
       [](Object& a, Object&, Object&, Object&) {
         a.transform.set_local_position({4, 0, 0});
       },
       true},
      {"parent turned",
       [](Object&, Object& b, Object&, Object&) {
         b.transform.set_local_euler_angles({0, 90, 0});
       },
       true},
      {"grandparent scaled",
       [](Object& a, Object&, Object&, Object&) {
         a.transform.set_local_scale({2, 1, 1});
       },
       true},
      {"two moves, no read between",
       [](Object& a, Object& b, Object&, Object&) {
         a.transform.set_local_position({1, 0, 0});
         b.transform.set_local_position({0, 5, 0});
       },
       true},
      {"given another parent", [](Object&, Object&, Object& c, Object& o) { c.set_parent(&o, false); }, true},
      {"same value written again",
       [](Object& a, Object&, Object&, Object&) {
         // Must equal the position a is given in the loop below, or this case becomes a real move.
         a.transform.set_local_position({10, 0, -5});
       },
       false},
      {"a sibling moved",
       [](Object&, Object& b, Object&, Object& o) {
         o.transform.set_local_position({9, 9, 9});
         (void)b;
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Engine e;
    auto& a = e.create("a");
    auto& b = e.create("b", &a);
    auto& c = e.create("c", &b);
    auto& other = e.create("other", &a);
    other.transform.set_local_position({0, 0, 7});
    a.transform.set_local_position({10, 0, -5});
    b.transform.set_local_position({1, 2, 3});
    c.transform.set_local_position({-2, 1, 4});
    // Read first so the next change finds poses kept from before it.
    (void)b.transform.position();
    const glm::vec3 before = c.transform.position();
    const std::uint64_t v = c.transform.version();
    k.change(a, b, c, other);
    const glm::vec3 after = c.transform.position();
    const glm::vec3 fresh = glm::vec3(c.transform.world_matrix() * glm::vec4(0, 0, 0, 1));  // never kept
    EXPECT_NEAR(glm::length(after - fresh), 0.f, 1e-4);
    EXPECT_EQ(c.transform.version() != v, k.moves);
    EXPECT_EQ(glm::length(after - before) > 1e-3f, k.moves);
  }
}

TEST(Random, SeededRangesAreInclusiveAndRepeatable) {
  Engine a, b;
  a.seed(7);
  b.seed(7);
  bool low = false, high = false;
  for (int i = 0; i < 2000; ++i) {
    int x = a.random_int(1, 9);
    // Draws alternate between two live engines, so the values match only if each engine keeps its
    // own generator state.
    ASSERT_EQ(x, b.random_int(1, 9));
    ASSERT_GE(x, 1);
    ASSERT_LE(x, 9);
    low |= x == 1;
    high |= x == 9;
  }
  EXPECT_TRUE(low && high);
}

}  // namespace
