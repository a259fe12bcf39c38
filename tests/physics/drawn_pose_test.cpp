// Bodies are drawn blended between their last two physics steps; the game reads the step's pose.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"

namespace {

using engine::Object;
using engine::RigidBody;

constexpr float eps = 1e-4f;

void expect_near(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A box coasting through empty space, sideways and turning, one step taken.
struct Coasting : test::PhysicsScene {
  Object& box;
  glm::vec3 from_p{0.f}, to_p{0.f};
  glm::quat from_q{1.f, 0.f, 0.f, 0.f}, to_q{1.f, 0.f, 0.f, 0.f};

  Coasting() : box(dynamic_box("box", {0.f, 10.f, 0.f})) {
    world.set_gravity(glm::vec3(0.f));
    steps(1);  // into the world
    box.get<RigidBody>()->set_velocity({5.f, 0.f, 0.f});
    box.get<RigidBody>()->set_angular_velocity({0.f, 2.f, 0.f});
    steps(1);
    from_p = box.transform.position();
    from_q = box.transform.rotation();
    steps(1);
    to_p = box.transform.position();
    to_q = box.transform.rotation();
  }
};

TEST(DrawnPose, BlendsTheLastStepAtTheFractionGiven) {
  struct Case {
    float fraction;
  } cases[] = {{0.f}, {0.5f}, {1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    Coasting s;
    ASSERT_GT(glm::length(s.to_p - s.from_p), 0.05f);  // it moved, or the blend shows nothing
    s.world.blend_drawn_poses(c.fraction);
    glm::vec3 p;
    glm::quat q;
    s.box.transform.draw_pose(p, q);
    expect_near(p, glm::mix(s.from_p, s.to_p, c.fraction));
    EXPECT_NEAR(std::abs(glm::dot(q, glm::slerp(s.from_q, s.to_q, c.fraction))), 1.f, eps);
    // The game still reads where the step left it.
    expect_near(s.box.transform.position(), s.to_p);
  }
}

TEST(DrawnPose, FramesBetweenStepsDrawTheFractionTheyStandAt) {
  Coasting s;
  s.e.frame(engine::physics_step_ticks / 2);  // half a step: no step runs
  EXPECT_EQ(s.e.physics_steps_last_frame(), 0);
  EXPECT_NEAR(s.e.physics_fraction(), 0.5f, 1e-6f);
  expect_near(s.box.transform.draw_position(), glm::mix(s.from_p, s.to_p, 0.5f));
  expect_near(s.box.transform.position(), s.to_p);
  // The other half runs a step: drawn where that step began, a step behind, never still.
  s.e.frame(engine::physics_step_ticks / 2);
  EXPECT_EQ(s.e.physics_steps_last_frame(), 1);
  expect_near(s.box.transform.draw_position(), s.to_p);
  EXPECT_GT(s.box.transform.position().x, s.to_p.x + 0.05f);
}

TEST(DrawnPose, PartsOfABodyAreCarriedWithItsDrawnPose) {
  Coasting s;
  Object& part = s.e.create("part");
  part.set_parent(&s.box);
  part.transform.set_local_position({0.f, 0.f, 2.f});
  s.world.blend_drawn_poses(0.5f);
  glm::vec3 p;
  glm::quat q;
  s.box.transform.draw_pose(p, q);
  const glm::vec3 expect = p + q * glm::vec3(0.f, 0.f, 2.f);
  expect_near(part.transform.draw_position(), expect);
  expect_near(glm::vec3(part.transform.draw_matrix()[3]), expect);
  // Its own pose is the one the step left.
  expect_near(part.transform.position(), s.to_p + s.to_q * glm::vec3(0.f, 0.f, 2.f));
}

TEST(DrawnPose, ATeleportIsNotBlended) {
  Coasting s;
  const glm::vec3 there{100.f, 10.f, -40.f};
  s.box.transform.set_position(there);  // as the game puts a car back on the road
  expect_near(s.box.transform.draw_position(), there);
  // A frame with no step keeps it there rather than drawing the old steps' blend.
  s.e.frame(engine::physics_step_ticks / 2);
  EXPECT_EQ(s.e.physics_steps_last_frame(), 0);
  expect_near(s.box.transform.draw_position(), there);
  // The next step blends from where it was put, not from where it was.
  s.e.frame(engine::physics_step_ticks / 2);
  s.world.blend_drawn_poses(0.5f);
  const glm::vec3 after = s.box.transform.position();
  EXPECT_GT(after.x, there.x);
  expect_near(s.box.transform.draw_position(), glm::mix(there, after, 0.5f));
}

TEST(DrawnPose, KinematicBodiesDrawWhereTheyStand) {
  Coasting s;
  Object& k = s.e.create("kinematic");
  k.transform.set_local_position({0.f, 0.f, 20.f});
  k.add<engine::BoxCollider>(glm::vec3(1.f));
  k.add<RigidBody>(1.f).set_kinematic(true);
  s.steps(1);
  k.transform.set_position({1.f, 0.f, 20.f});
  s.steps(1);
  s.world.blend_drawn_poses(0.5f);
  expect_near(k.transform.draw_position(), k.transform.position());
  // Turned kinematic after it was drawn blended: no longer blended.
  s.box.get<RigidBody>()->set_kinematic(true);
  s.steps(1);
  s.world.blend_drawn_poses(0.5f);
  expect_near(s.box.transform.draw_position(), s.box.transform.position());
}

}  // namespace
