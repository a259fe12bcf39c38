// The view-line check of `expect camera-clear`, and the casts that see only the scenery.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/camera.h"
#include "platform/physics/camera_view_blocker.h"

namespace {

using engine::Object;
using test::PhysicsScene;

// The boxes stand in a row along +x, so a cast from the origin meets the crate, the van and the
// zone before the wall, whose near face is at 5.5. The wall is the farthest of them, so anything
// else the option let through would come back as a nearer hit.
TEST(StaticOnlyCast, SeesTheScenerySkipsBodiesAndTriggers) {
  PhysicsScene s;
  s.dynamic_box("crate", {2.f, 0.f, 0.f});
  Object& van = s.dynamic_box("van", {3.f, 0.f, 0.f});
  van.get<engine::RigidBody>()->set_kinematic(true);
  s.trigger_box("zone", {4.f, 0.f, 0.f}, {0.5f, 4.f, 4.f});
  Object& wall = s.fixed_box("wall", {6.f, 0.f, 0.f}, {1.f, 4.f, 4.f});
  engine::CastOptions scenery;
  scenery.static_only = true;
  for (bool sphere : {false, true}) {
    auto hit = sphere ? s.world.sphere_cast({0.f, 0.f, 0.f}, 0.2f, {1.f, 0.f, 0.f}, 10.f, scenery)
                      : s.world.raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f, scenery);
    ASSERT_TRUE(hit) << (sphere ? "sphere" : "ray");
    EXPECT_EQ(hit->object, &wall) << (sphere ? "sphere" : "ray");
    auto any = sphere ? s.world.sphere_cast({0.f, 0.f, 0.f}, 0.2f, {1.f, 0.f, 0.f}, 10.f)
                      : s.world.raycast({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 10.f);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->object->name, "crate") << "without the option the nearest body is hit";
  }
}

// Casts that see only scenery search the fixed colliders near their path; with nothing but
// scenery in the world they must find what Bullet's whole broadphase finds, as the city changes.
TEST(StaticOnlyCast, FindsWhatTheWholeWorldsCastFindsAsTheSceneryChanges) {
  PhysicsScene s;
  s.ground();
  // The seed is fixed and the random boxes and casts below share this one generator, so an added
  // draw shifts all that follow. The compiler may evaluate the two braced arguments of fixed_box
  // in either order, so layouts can differ between builds; compare sets two casts against each
  // other and needs no stored numbers.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> place(-150.f, 150.f), size(0.5f, 30.f), unit(-1.f, 1.f);
  std::vector<Object*> boxes;
  for (int i = 0; i < 300; ++i) {
    boxes.push_back(&s.fixed_box("block " + std::to_string(i), {place(rng), size(rng) * 0.3f, place(rng)},
                                 {size(rng), size(rng), size(rng)}));
    if (i % 4 == 0) boxes.back()->transform.set_local_euler_angles({unit(rng) * 30.f, unit(rng) * 180.f, 0.f});
  }
  // A tilted ramp of a plane below the ground, met only by casts that dive.
  s.e.create("under").add<engine::PlaneCollider>();
  s.e.find("under")->transform.set_local_position({0.f, -3.f, 0.f});
  s.e.find("under")->transform.set_local_euler_angles({10.f, 0.f, 0.f});
  // The slab goes in last, at index 300: the loops below stop short of it, and boxes.back()
  // reaches it later.
  boxes.push_back(&s.fixed_box("slab", {0.f, -0.5f, 0.f}, {5000.f, 1.f, 5000.f}));  // over thousands of cells
  engine::CastOptions scenery;
  scenery.static_only = true;
  // Makes each ray and sphere cast with and without static_only and wants the same answer. That
  // holds only while the scene has no bodies or triggers, since the plain cast could hit one that
  // the other skips. ASSERT_EQ returns from the lambda, not from the test, so a mismatch ends one
  // stage and the later ones still run.
  auto compare = [&](const char* stage) {
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
      const glm::vec3 from{place(rng), 1.f + std::abs(unit(rng)) * 20.f, place(rng)};
      glm::vec3 dir{unit(rng), unit(rng) * 0.5f, unit(rng)};
      if (glm::length(dir) < 0.1f) dir = {1.f, 0.f, 0.f};
      const float length = i % 10 == 0 ? 600.f : 5.f + std::abs(unit(rng)) * 40.f;  // a few reach across town
      for (bool sphere : {false, true}) {
        auto a = sphere ? s.world.sphere_cast(from, 0.35f, dir, length, scenery)
                        : s.world.raycast(from, dir, length, scenery);
        auto b = sphere ? s.world.sphere_cast(from, 0.35f, dir, length) : s.world.raycast(from, dir, length);
        ASSERT_EQ(bool(a), bool(b)) << stage << " cast " << i << (sphere ? " sphere" : " ray");
        if (!a) continue;
        ++hits;
        EXPECT_NEAR(a->distance, b->distance, 1e-3f) << stage << " cast " << i;
        EXPECT_EQ(a->object, b->object) << stage << " cast " << i;
      }
    }
    // Two casts that both miss also agree, so hits are counted: of the 800 comparisons in a stage,
    // more than 200 must end in one.
    EXPECT_GT(hits, 200) << stage << ": the casts should meet the city";
  };
  s.steps(1);
  compare("built");
  // The strides of these two loops overlap: box 15, for one, is moved here and hidden by the next
  // line, so once shown again it must be found at its new place.
  for (int i = 0; i < 300; i += 3) boxes[i]->transform.set_local_position({place(rng), 2.f, place(rng)});
  for (int i = 1; i < 300; i += 7) boxes[i]->set_active(false);
  s.steps(1);
  compare("moved and hidden");
  for (int i = 1; i < 300; i += 7) boxes[i]->set_active(true);
  boxes.back()->set_active(false);
  s.steps(1);
  compare("shown again, slab gone");
}

struct ViewCase {
  const char* what;
  glm::vec3 camera, focus;
  bool focused;
  const char* blocker;  // empty: clear
};

// The house fills x -4 to 4, y 0 to 10 and z 8 to 16. The open street line ends at z = 6, short of
// it, while the line to z = 20 enters its front at a height of about 2.2. A line that starts
// inside the house must still count as blocked. The car's line runs through its centre and stays
// clear because the car is a body.
TEST(CameraViewBlocker, NamesWhatStandsOnTheLineFromTheDrawingCameraToItsFocus) {
  // A house on the ground, and a parked car (a body, not scenery) beside it.
  const ViewCase cases[] = {
      {"open street", {0.f, 4.f, -9.f}, {0.f, 1.f, 6.f}, true, ""},
      {"behind the house", {0.f, 4.f, -9.f}, {0.f, 1.f, 20.f}, true, "house"},
      {"inside the house", {0.f, 3.f, 12.f}, {0.f, 1.f, 0.f}, true, "house"},
      {"under the road", {0.f, -2.f, 0.f}, {0.f, 1.f, 6.f}, true, "ground"},
      {"through the parked car only", {10.f, 1.f, -9.f}, {10.f, 1.f, 9.f}, true, ""},
      {"aimed at nothing", {0.f, 4.f, -9.f}, {0.f, 1.f, 6.f}, false, "aimed at no point"},
  };
  for (const auto& c : cases) {
    PhysicsScene s;
    s.ground();
    s.fixed_box("house", {0.f, 5.f, 12.f}, {8.f, 10.f, 8.f});
    s.dynamic_box("parked car", {10.f, 1.f, 0.f}, {2.f, 1.5f, 4.5f}, 1200.f).get<engine::RigidBody>()->set_kinematic(true);
    Object& minimap = s.e.create("minimap camera");
    minimap.transform.set_position({0.f, 2.f, 12.f});  // inside the house, but draws to a texture
    auto& mc = minimap.add<engine::Camera>();
    mc.to_texture = true;
    // Depth 9 beats the car camera's 2, and the focus at y = 50 lies beyond the roof at y = 10.
    // Were this camera picked, the open street would be reported as blocked, so cameras drawing to
    // a texture have to be passed over.
    mc.depth = 9.f;
    mc.has_focus = true;
    mc.focus = {0.f, 50.f, 12.f};
    Object& cam = s.e.create("car camera");
    cam.transform.set_position(c.camera);
    auto& cc = cam.add<engine::Camera>();
    cc.depth = 2.f;
    cc.has_focus = c.focused;
    cc.focus = c.focus;
    s.steps(1);
    const std::string got = engine::camera_view_blocker(s.e);
    if (std::string(c.blocker).empty()) {
      EXPECT_EQ(got, "") << c.what;
    } else {
      EXPECT_NE(got.find(c.blocker), std::string::npos) << c.what << ": " << got;
      EXPECT_NE(got.find("car camera"), std::string::npos) << c.what << ": " << got;
    }
  }
}

TEST(CameraViewBlocker, ChecksTheHighestEnabledCameraAndSaysWhenNoneDraws) {
  PhysicsScene s;
  s.fixed_box("wall", {0.f, 0.f, 5.f}, {10.f, 10.f, 1.f});
  EXPECT_EQ(engine::camera_view_blocker(s.e), "no camera drawing the world");
  Object& low = s.e.create("low camera");
  auto& lc = low.add<engine::Camera>();
  lc.has_focus = true;
  lc.focus = {0.f, 0.f, 10.f};  // through the wall
  Object& high = s.e.create("high camera");
  auto& hc = high.add<engine::Camera>();
  hc.depth = 1.f;
  hc.has_focus = true;
  hc.focus = {0.f, 0.f, -10.f};  // away from it
  s.steps(1);
  EXPECT_EQ(engine::camera_view_blocker(s.e), "");
  // No step runs between set_enabled and the check, so the flag must be read as it stands. The low
  // camera is next in line, and its view crosses the wall at z 4.5 to 5.5.
  hc.set_enabled(false);
  EXPECT_NE(engine::camera_view_blocker(s.e).find("low camera"), std::string::npos);
  lc.set_enabled(false);
  EXPECT_EQ(engine::camera_view_blocker(s.e), "no camera drawing the world");
}

}  // namespace
