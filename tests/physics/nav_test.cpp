// The pedestrians' navigation agent and the animator that picks a character's clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/physics_fixture.h"
#include "platform/nav/animator.h"
#include "platform/nav/nav_agent.h"

namespace {

using engine::NavAgent;
using engine::Object;

class Nav : public ::testing::Test {
 protected:
  test::PhysicsScene s;
  Object* walker = nullptr;
  NavAgent* agent = nullptr;

  void SetUp() override {
    s.ground();
    walker = &s.e.create("walker");
    agent = &walker->add<NavAgent>();
  }
  glm::vec3 pos() const { return walker->transform.position(); }
  // Frames of 0.02 s until the agent stands still (or `limit` frames); the top speed seen.
  float walk(int limit = 3000) {
    float top = 0.f;
    for (int i = 0; i < limit; ++i) {
      s.steps(1);
      const glm::vec3 v = agent->velocity();
      const float flat = std::hypot(v.x, v.z);
      top = std::max(top, flat);
      if (i > 5 && flat == 0.f) break;
    }
    return top;
  }
};

TEST_F(Nav, ReachesItsDestinationAtItsOwnSpeed) {
  for (float speed : {1.5f, 6.f}) {
    walker->transform.set_position({0.f, 0.f, 0.f});
    agent->speed = speed;
    agent->set_destination({30.f, 0.f, 0.f});
    float mid = 0.f;
    int frames = 0;
    while (frames < 5000 && !(frames > 5 && agent->velocity() == glm::vec3(0.f))) {
      s.steps(1);
      ++frames;
      if (std::abs(pos().x - 15.f) < 0.2f) mid = glm::length(agent->velocity());
    }
    EXPECT_NEAR(mid, speed, 1e-3f) << speed;  // cruising at its own speed, not another's
    EXPECT_NEAR(pos().x, 30.f, 1e-3f) << speed;
    EXPECT_NEAR(pos().z, 0.f, 1e-3f) << speed;
    // 30 m at that speed, give or take the speeding up and the slowing down.
    EXPECT_GT(float(frames) * 0.02f, 30.f / speed) << speed;
    EXPECT_LT(float(frames) * 0.02f, 30.f / speed + 2.f) << speed;
    EXPECT_NEAR(walker->transform.forward().x, 1.f, 1e-3f) << "faces the way it walked";
    const glm::vec3 there = pos();
    s.steps(50);  // arrived: stays
    EXPECT_EQ(pos(), there);
  }
}

TEST_F(Nav, StopsShortByItsStoppingDistanceAndHoldsWhenStopped) {
  agent->stopping_distance = 2.5f;
  agent->set_destination({0.f, 0.f, 20.f});
  const float top = walk();
  EXPECT_LE(top, agent->speed + 1e-3f);
  EXPECT_NEAR(agent->remaining_distance(), 2.5f, 0.01f);
  EXPECT_NEAR(pos().z, 17.5f, 0.01f);

  agent->stopping_distance = 0.f;
  agent->is_stopped = true;
  s.steps(100);
  EXPECT_NEAR(pos().z, 17.5f, 0.01f);
  agent->is_stopped = false;
  walk();
  EXPECT_NEAR(pos().z, 20.f, 0.01f);
}

TEST_F(Nav, TurnsBackAtItsOwnRateWhenSomethingElseTurnsIt) {
  agent->angular_speed = 90.f;
  agent->set_destination({60.f, 0.f, 0.f});
  s.steps(100);
  EXPECT_NEAR(walker->transform.euler_angles().y, 90.f, 1e-2f);
  walker->transform.set_euler_angles({0.f, 180.f, 0.f});  // knocked round to face -z
  s.steps(1);
  // From where it was turned to, not from the heading it had given itself.
  EXPECT_NEAR(walker->transform.euler_angles().y, 180.f - 90.f * 0.02f, 1e-2f);
  s.steps(100);
  EXPECT_NEAR(walker->transform.euler_angles().y, 90.f, 1e-2f);
}

TEST_F(Nav, KeepsItsFeetOnARaisedFloorAndUpARamp) {
  s.fixed_box("platform", {10.f, 0.25f, 0.f}, {6.f, 0.5f, 6.f});  // top at 0.5, from x = 7 to 13
  agent->base_offset = 0.1f;
  agent->set_destination({11.f, 0.f, 0.f});  // the destination's own height does not matter
  walk();
  EXPECT_NEAR(pos().x, 11.f, 0.01f);
  EXPECT_NEAR(pos().y, 0.6f, 1e-3f);

  agent->set_destination({30.f, 0.f, 0.f});  // and down again on the far side
  walk();
  EXPECT_NEAR(pos().y, 0.1f, 1e-3f);

  // A ramp rising toward +z at 15 degrees: the height follows it all the way up.
  Object& ramp = s.fixed_box("ramp", {30.f, 0.f, 10.f}, {4.f, 0.2f, 12.f});
  ramp.transform.set_euler_angles({-15.f, 0.f, 0.f});
  const float slope = std::tan(glm::radians(15.f));
  auto ramp_top = [&](float z) { return (z - 10.f) * slope + 0.1f / std::cos(glm::radians(15.f)); };
  agent->set_destination({30.f, 0.f, 15.f});
  float worst = 0.f;  // the ramp comes out of the ground at z = 9.6
  for (int i = 0; i < 800 && agent->remaining_distance() > 1e-3f; ++i) {
    s.steps(1);
    if (pos().z > 9.7f) worst = std::max(worst, std::abs(pos().y - 0.1f - ramp_top(pos().z)));
  }
  EXPECT_NEAR(pos().z, 15.f, 0.01f);
  // It looks for the ground every half metre, so it may lag that much of the rise.
  EXPECT_LT(worst, 0.5f * slope + 0.02f);
  EXPECT_NEAR(pos().y, 0.1f + ramp_top(15.f), 0.5f * slope + 0.02f);
  EXPECT_GT(pos().y, 1.3f);  // well above the ground it started on
}

// After a long flat walk (where it looks ahead rather than down at every half metre), a step up
// or a ledge down is still met at its edge: never before it, and within half a metre after.
TEST_F(Nav, MeetsAStepOrALedgeAtItsEdgeAfterALongFlatWalk) {
  struct Case {
    const char* what;
    glm::vec3 floor_at, floor_size;  // a raised floor
    float from, to, edge;            // the walk along x, and where the height changes
    float before, after;             // the ground's height either side of the edge
  };
  const Case cases[] = {
      {"a step up", {40.f, 0.15f, 0.f}, {20.f, 0.3f, 6.f}, 0.f, 45.f, 30.f, 0.f, 0.3f},
      {"a ledge down", {10.f, 0.25f, 0.f}, {30.f, 0.5f, 6.f}, 0.f, 40.f, 25.f, 0.5f, 0.f},
      {"a step up met off the half metre", {40.f, 0.15f, 0.f}, {20.f, 0.3f, 6.f}, 0.37f, 45.f, 30.f, 0.f, 0.3f},
  };
  int k = 0;
  for (const Case& c : cases) {
    Object& floor = s.fixed_box(std::string("floor ") + c.what, c.floor_at + glm::vec3(0.f, 0.f, 100.f * float(k)),
                                c.floor_size);
    const float z = 100.f * float(k++);
    walker->transform.set_position({c.from, c.before + 0.1f, z});
    agent->base_offset = 0.1f;
    agent->speed = 1.5f;
    agent->set_destination({c.to, 0.f, z});
    int after = 0;
    for (int i = 0; i < 5000 && agent->remaining_distance() > 1e-3f; ++i) {
      s.steps(1);
      const float x = pos().x;
      if (x < c.edge - 0.01f) { ASSERT_NEAR(pos().y, c.before + 0.1f, 1e-3f) << c.what << " at x = " << x; }
      if (x > c.edge + 0.5f + 0.05f) {
        ASSERT_NEAR(pos().y, c.after + 0.1f, 1e-3f) << c.what << " at x = " << x;
        ++after;
      }
    }
    EXPECT_NEAR(pos().x, c.to, 0.01f) << c.what;
    EXPECT_GT(after, 100) << c.what;
    floor.set_active(false);
  }
}

TEST(AnimatorParams, BooleansReadFalseUntilSetAndKeepTheirOwnValues) {
  engine::Engine e;
  auto& anim = e.create("man").add<engine::Animator>();
  EXPECT_FALSE(anim.get_bool("Walking"));
  EXPECT_TRUE(anim.bools().empty());  // reading sets nothing

  anim.set_bool("Walking", true);
  anim.set_bool("Strafe", false);
  EXPECT_TRUE(anim.get_bool("Walking"));
  EXPECT_FALSE(anim.get_bool("Strafe"));
  EXPECT_FALSE(anim.get_bool("walking"));  // names are exact
  EXPECT_FALSE(anim.get_bool("Run"));

  anim.set_bool("Walking", false);
  EXPECT_FALSE(anim.get_bool("Walking"));
  anim.set_bool("Strafe", true);
  EXPECT_TRUE(anim.get_bool("Strafe"));
  EXPECT_EQ(anim.bools().size(), 2u);
}

}  // namespace
