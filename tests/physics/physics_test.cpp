#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "physics/physics_fixture.h"
#include "platform/physics/character_controller.h"

using engine::Object;
using test::PhysicsScene;
using test::Probe;

TEST(Contacts, BeginOncePerTouchingEpisodeOnBothObjects) {
  PhysicsScene s;
  Object& ground = s.ground();
  Object& box = s.dynamic_box("box", {0.f, 2.f, 0.f});
  auto& pg = ground.add<Probe>();
  auto& pb = box.add<Probe>();
  s.steps(150);  // falls, lands, rests
  EXPECT_NEAR(box.transform.position().y, 0.5f, 0.05f);
  EXPECT_EQ(pb.hits, 1);
  EXPECT_EQ(pg.hits, 1);
  EXPECT_EQ(pb.last, "ground");
  EXPECT_EQ(pg.last, "box");

  box.transform.set_position({0.f, 3.f, 0.f});  // lifted by the game: a new episode
  s.steps(150);
  EXPECT_EQ(pb.hits, 2);
  EXPECT_EQ(pg.hits, 2);
}

TEST(Triggers, EnterAndExitOncePerPassForKinematicAndWalkingBodies) {
  PhysicsScene s;
  Object& zone = s.trigger_box("zone", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f});
  auto& pz = zone.add<Probe>();

  Object& mover = s.e.create("mover");
  mover.add<engine::SphereCollider>(0.3f);
  mover.add<engine::RigidBody>(1.f).set_kinematic(true);
  auto& pm = mover.add<Probe>();

  Object& walker = s.e.create("walker");
  auto& cc = walker.add<engine::CharacterController>();
  walker.transform.set_local_position({0.f, 0.f, -6.f});

  for (int pass = 1; pass <= 2; ++pass) {
    for (float x = -5.f; x <= 5.f; x += 0.1f) {
      mover.transform.set_local_position({x, 1.f, 0.f});
      s.steps(1);
    }
    EXPECT_EQ(pz.enters, pass);
    EXPECT_EQ(pz.exits, pass);
    EXPECT_EQ(pm.enters, pass);
    EXPECT_EQ(pm.exits, pass);
  }
  EXPECT_EQ(pz.hits, 0);  // a trigger never collides

  // The walking policeman entering a zone.
  for (int i = 0; i < 60; ++i) {
    cc.move({0.f, 0.f, 0.1f});
    s.steps(1);
  }
  EXPECT_EQ(pz.enters, 3);
  EXPECT_EQ(pz.last, "walker");
}

// Leaving several volumes in one step reports the exits in a fixed order, by body, the
// volumes built first first; a volume still touched reports nothing.
TEST(Triggers, ExitsFromSeveralVolumesInOneStepComeInBuildOrder) {
  struct Log : engine::Behaviour {
    std::vector<std::string> seen;
    void on_trigger_enter(engine::Object& o) override { seen.push_back("enter " + o.name); }
    void on_trigger_exit(engine::Object& o) override { seen.push_back("exit " + o.name); }
  };
  PhysicsScene s;
  Object& mover = s.e.create("mover");
  mover.transform.set_local_position({0.f, 1.f, 0.f});
  mover.add<engine::SphereCollider>(0.3f);
  mover.add<engine::RigidBody>(1.f).set_kinematic(true);
  auto& log = mover.add<Log>();
  for (const char* name : {"c", "a", "d", "b"}) s.trigger_box(name, {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f});
  s.trigger_box("wide", {0.f, 1.f, 0.f}, {20.f, 2.f, 2.f});
  s.steps(2);
  ASSERT_EQ(log.seen.size(), 5u);
  log.seen.clear();
  mover.transform.set_local_position({5.f, 1.f, 0.f});  // out of all but the wide one at once
  s.steps(2);
  const std::vector<std::string> want{"exit c", "exit a", "exit d", "exit b"};
  EXPECT_EQ(log.seen, want);
}

TEST(Triggers, DoNotBlockAndAnotherTagChangesNothingForTheVolume) {
  PhysicsScene s;
  s.ground();
  s.trigger_box("zone", {0.f, 2.f, 0.f}, {4.f, 1.f, 4.f});
  Object& ball = s.e.create("ball");
  ball.transform.set_local_position({0.f, 4.f, 0.f});
  ball.add<engine::SphereCollider>(0.5f);
  ball.add<engine::RigidBody>(1.f);
  auto& pb = ball.add<Probe>();
  s.steps(150);
  EXPECT_NEAR(ball.transform.position().y, 0.5f, 0.05f);  // fell through the zone to the ground
  EXPECT_EQ(pb.enters, 1);
  EXPECT_EQ(pb.exits, 1);
  EXPECT_EQ(pb.hits, 1);
}

// A body the volumes are told not to see (city traffic) passes through them unreported, on both
// sides, whether it is kinematic or dynamic, and still meets everything else: it pushes a box.
TEST(Triggers, ABodyNotSeenByTriggersPassesUnreportedAndStillPushes) {
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    PhysicsScene s;
    s.world.set_gravity(glm::vec3(0.f));
    Object& zone = s.trigger_box("zone", {0.f, 1.f, 0.f}, {4.f, 2.f, 4.f});
    auto& pz = zone.add<Probe>();
    Object& car = s.e.create("car");
    car.transform.set_local_position({-6.f, 1.f, 0.f});
    car.add<engine::BoxCollider>(glm::vec3(1.f));
    auto& rb = car.add<engine::RigidBody>(100.f);
    rb.set_kinematic(kinematic);
    rb.seen_by_triggers = false;
    auto& pc = car.add<Probe>();
    Object& box = s.dynamic_box("box", {6.f, 1.f, 0.f}, glm::vec3(1.f), 1.f);
    s.steps(1);
    for (int i = 0; i < 60; ++i) {
      if (kinematic) car.transform.set_local_position(car.transform.local_position() + glm::vec3(0.2f, 0.f, 0.f));
      else rb.set_velocity({10.f, 0.f, 0.f});
      s.steps(1);
    }
    EXPECT_EQ(pz.enters + pz.exits, 0);
    EXPECT_EQ(pc.enters + pc.exits, 0);
    EXPECT_GT(car.transform.position().x, 2.f) << "through the zone";
    EXPECT_EQ(pc.hits, 1);
    EXPECT_GT(box.transform.position().x, 6.5f) << "pushed";
  }
}

TEST(SphereCast, StopsAtTheWallWithItsDistance) {
  PhysicsScene s;
  Object& wall = s.fixed_box("wall", {5.f, 0.f, 0.f}, {1.f, 4.f, 4.f});  // face at x = 4.5
  s.trigger_box("zone", {2.f, 0.f, 0.f}, {0.5f, 4.f, 4.f});
  Object& inside = s.fixed_box("around", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f});

  auto hit = s.world.sphere_cast({0.f, 0.f, 0.f}, 0.25f, {1.f, 0.f, 0.f}, 10.f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &wall);  // not the box it starts in, not the trigger
  EXPECT_NEAR(hit->distance, 4.25f, 0.02f);
  EXPECT_NEAR(hit->normal.x, -1.f, 0.01f);

  EXPECT_FALSE(s.world.sphere_cast({0.f, 0.f, 0.f}, 0.25f, {1.f, 0.f, 0.f}, 3.f));    // too short
  EXPECT_FALSE(s.world.sphere_cast({0.f, 0.f, 0.f}, 0.25f, {-1.f, 0.f, 0.f}, 10.f));  // nothing that way

  engine::CastOptions with_triggers;
  with_triggers.hit_triggers = true;
  auto t = s.world.sphere_cast({0.f, 0.f, 0.f}, 0.25f, {1.f, 0.f, 0.f}, 10.f, with_triggers);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->object->name, "zone");

  engine::CastOptions skip_wall;
  skip_wall.ignore = &wall;
  EXPECT_FALSE(s.world.sphere_cast({0.f, 0.f, 0.f}, 0.25f, {1.f, 0.f, 0.f}, 10.f, skip_wall));
  (void)inside;
}

TEST(Kinematic, SwitchingFreezesTheBodyAndBackReleasesIt) {
  PhysicsScene s;
  s.ground();
  Object& box = s.dynamic_box("box", {0.f, 10.f, 0.f});
  auto& rb = *box.get<engine::RigidBody>();
  s.steps(20);
  const float y = box.transform.position().y;
  ASSERT_LT(y, 10.f);
  rb.set_kinematic(true);
  EXPECT_EQ(rb.velocity(), glm::vec3(0.f));
  s.steps(50);
  EXPECT_FLOAT_EQ(box.transform.position().y, y);
  EXPECT_TRUE(rb.in_world());

  box.transform.set_position({3.f, y, 0.f});  // the Transform leads a kinematic body
  s.steps(5);
  EXPECT_FLOAT_EQ(box.transform.position().x, 3.f);
  EXPECT_FLOAT_EQ(box.transform.position().y, y);

  rb.set_kinematic(false);
  s.steps(200);
  EXPECT_NEAR(box.transform.position().y, 0.5f, 0.05f);
}

// Placing a body is not driving it: whatever the jump, near or far, it arrives at no speed, and
// so does a body whose parent is placed. A kinematic body that the game moves (not places) carries
// the pace of that move into what it meets, however large the step.
TEST(Kinematic, APlacedBodyArrivesStillAndAMovedOneKeepsItsPace) {
  struct Case {
    const char* what;
    bool kinematic;
    bool placed;     // through Transform::place, else set_position
    bool by_parent;  // the parent is moved, carrying the body
    glm::vec3 step;  // moved this far every physics step
    int moves;       // this many times
    float turn_deg;  // and turned this much about up, once, on the first move
    float speed;     // m/s expected after the last move's step
  };
  const Case cases[] = {
      {"a kinematic body placed 500 m away", true, true, false, {500.f, 0.f, 0.f}, 1, 0.f, 0.f},
      {"a kinematic body placed 1.2 m on (a car beside its start point)", true, true, false, {1.2f, 0.f, 0.f}, 1, 0.f, 0.f},
      {"a kinematic body placed 3 m up (the car put back on its wheels)", true, true, false, {0.f, 3.f, 0.f}, 1, 0.f, 0.f},
      {"a kinematic body turned round where it stands", true, true, false, {0.f, 0.f, 0.f}, 1, 180.f, 0.f},
      {"a kinematic body whose parent is placed 1.2 m on", true, true, true, {1.2f, 0.f, 0.f}, 1, 0.f, 0.f},
      {"a kinematic body driven at 20 m/s", true, false, false, {0.4f, 0.f, 0.f}, 10, 0.f, 20.f},
      {"a kinematic body moved 3 m in one step", true, false, false, {3.f, 0.f, 0.f}, 1, 0.f, 150.f},
      {"a kinematic body whose parent is moved 1.2 m in one step", true, false, true, {1.2f, 0.f, 0.f}, 1, 0.f, 60.f},
      {"a resting dynamic body placed 500 m away", false, true, false, {500.f, 0.f, 0.f}, 1, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    s.ground();
    Object& holder = s.e.create("holder");
    Object& box = s.dynamic_box("box", {0.f, 0.5f, 0.f});
    if (c.by_parent) box.set_parent(&holder);
    auto& rb = *box.get<engine::RigidBody>();
    rb.set_kinematic(c.kinematic);
    s.steps(60);  // at rest first
    engine::Transform& t = c.by_parent ? holder.transform : box.transform;
    for (int i = 0; i < c.moves; ++i) {
      const glm::vec3 to = t.position() + c.step;
      const glm::quat turn = i == 0 && c.turn_deg != 0.f
                                 ? glm::angleAxis(glm::radians(c.turn_deg), glm::vec3(0.f, 1.f, 0.f)) * t.rotation()
                                 : t.rotation();
      if (c.placed) {
        t.place(to, turn);
      } else {
        t.set_position(to);
        t.set_rotation(turn);
      }
      s.steps(1);
    }
    // A body landing on the ground settles by a few cm/s, as at its first step.
    EXPECT_NEAR(glm::length(rb.velocity()), c.speed, 0.3f);
    EXPECT_NEAR(glm::length(rb.angular_velocity()), 0.f, 0.3f);
  }
}

// A body coming into the world comes in where its object stands, at rest: a kinematic body built
// away from the origin, or shown again after the game moved it while hidden (a district's traffic
// shown as the player drives in), does not arrive with the speed of a jump from the origin, nor
// hurl the body it touches.
TEST(Kinematic, ABodyComingIntoTheWorldArrivesStill) {
  struct Case {
    const char* what;
    bool hide_and_move;  // built, hidden, moved by the game, shown again
  };
  const Case cases[] = {
      {"built 200 m from the origin", false},
      {"shown again after it was moved 300 m while hidden", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    s.ground();
    const glm::vec3 at{200.f, 0.5f, 40.f};
    Object& car = s.e.create("car");
    car.transform.set_position(c.hide_and_move ? at + glm::vec3(-300.f, 0.f, 0.f) : at);
    car.add<engine::BoxCollider>(glm::vec3(2.f, 1.f, 4.f));
    auto& rb = car.add<engine::RigidBody>(1300.f);
    rb.set_kinematic(true);
    // A loose box resting on its roof.
    Object& box = s.dynamic_box("box", at + glm::vec3(0.f, 0.75f, 0.f), glm::vec3(0.5f), 5.f);
    auto& boxb = *box.get<engine::RigidBody>();
    if (c.hide_and_move) {
      box.set_active(false);
      s.steps(2);
      car.set_active(false);
      s.steps(1);
      car.transform.set_position(at);
      box.set_active(true);
      car.set_active(true);
    }
    s.steps(1);
    ASSERT_TRUE(rb.in_world());
    EXPECT_LT(glm::length(rb.velocity()), 0.01f);
    EXPECT_LT(glm::length(boxb.velocity()), 0.5f);
    s.steps(20);
    EXPECT_NEAR(box.transform.position().x, at.x, 0.05f);
    EXPECT_NEAR(box.transform.position().y, at.y + 0.75f, 0.05f);
  }
}

// A kinematic body with a wake distance rests while no car or walker is within it: it costs no
// Bullet work and meets nothing where it waited, not even a car put down on that spot; when a car
// comes within reach, it catches up with its object first and then pushes as it drives.
TEST(Kinematic, AFarBodyRestsAndWakesWhereItsObjectIsWhenACarNears) {
  PhysicsScene s;
  s.ground();
  Object& mover = s.e.create("mover");
  mover.transform.set_position({0.f, 0.5f, 0.f});
  mover.add<engine::BoxCollider>(glm::vec3(1.f));
  auto& rb = mover.add<engine::RigidBody>(100.f);
  rb.set_kinematic(true);
  rb.wake_distance = 8.f;
  auto& pm = mover.add<Probe>();
  Object& car = s.dynamic_box("car", {60.f, 0.5f, 0.f}, glm::vec3(1.f), 1.f);
  auto& pc = car.add<Probe>();
  auto drive = [&](int steps) {  // 5 m/s along +x
    for (int i = 0; i < steps; ++i) {
      mover.transform.set_position(mover.transform.position() + glm::vec3(0.1f, 0.f, 0.f));
      s.steps(1);
    }
  };
  drive(1);
  EXPECT_TRUE(rb.sleeping());
  EXPECT_EQ(s.world.work().awake, 1u);  // the car alone
  drive(99);                            // the object drives on to x = 10, its body waits at x = 0.1

  // Put down on the spot where the body waits, 10 m from the object: nothing is there.
  car.transform.set_position({0.1f, 0.5f, 0.f});
  s.steps(30);
  EXPECT_TRUE(rb.sleeping());
  EXPECT_EQ(pc.hits, 1);  // the ground only
  EXPECT_EQ(pm.hits, 0);
  EXPECT_NEAR(car.transform.position().x, 0.1f, 0.01f);

  // Ahead of the object, within reach: it wakes where the object is and drives into the car.
  car.transform.set_position({14.f, 0.5f, 0.f});
  s.steps(1);
  EXPECT_FALSE(rb.sleeping());
  drive(60);
  EXPECT_GE(pm.hits, 1);  // the car, pushed ahead and caught up with again (it meets no ground)
  EXPECT_GT(car.transform.position().x, 15.f) << "pushed on";
}

TEST(Bodies, InactiveObjectsLeaveTheWorldAndComeBack) {
  PhysicsScene s;
  Object& ground = s.ground();
  Object& box = s.dynamic_box("box", {0.f, 2.f, 0.f});
  auto& pb = box.add<Probe>();
  s.steps(100);
  ASSERT_NEAR(box.transform.position().y, 0.5f, 0.05f);
  const std::size_t bodies = s.world.body_count();

  ground.set_active(false);
  s.steps(30);
  EXPECT_EQ(s.world.body_count(), bodies - 1);
  EXPECT_LT(box.transform.position().y, 0.f);  // nothing holds it up

  ground.set_active(true);
  box.transform.set_position({0.f, 2.f, 0.f});
  box.get<engine::RigidBody>()->set_velocity(glm::vec3(0.f));
  s.steps(100);
  EXPECT_NEAR(box.transform.position().y, 0.5f, 0.05f);
  EXPECT_EQ(pb.hits, 2);

  box.set_active(false);
  s.steps(1);
  EXPECT_FALSE(box.get<engine::RigidBody>()->in_world());
}

// City pieces never move on their own, and the step does not read them again while nothing
// under or above them changed; the game moving one, or a parent, must still be seen.
TEST(Bodies, FixedCollidersMovedByTheGameAreMetAtTheirNewPlace) {
  struct Case {
    const char* what;
    void (*move)(Object& city, Object& block, Object& wall);
    float x;  // where the wall stands afterwards
  };
  const Case cases[] = {
      {"the wall itself",
       [](Object&, Object&, Object& w) {
         w.transform.set_local_position({10.f, 1.f, 0.f});
       },
       10.f},
      {"its block",
       [](Object&, Object& b, Object&) {
         b.transform.set_local_position({5.f, 0.f, 0.f});
       },
       10.f},
      {"its block's scale",
       [](Object&, Object& b, Object&) {
         b.transform.set_local_scale({2.f, 1.f, 1.f});
       },
       10.f},
      {"its block turned",
       [](Object&, Object& b, Object&) {
         b.transform.set_local_rotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
       },
       -5.f},
      {"the whole city",
       [](Object& c, Object&, Object&) {
         c.transform.set_local_position({5.f, 0.f, 0.f});
       },
       10.f},
      {"set_position",
       [](Object&, Object&, Object& w) {
         w.transform.set_position({10.f, 1.f, 0.f});
       },
       10.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    Object& city = s.e.create("city");
    Object& block = s.e.create("block", &city);
    Object& wall = s.e.create("wall", &block);
    wall.transform.set_local_position({5.f, 1.f, 0.f});
    wall.add<engine::BoxCollider>(glm::vec3(1.f));
    auto top_at = [&](float x) -> float {
      auto hit = s.world.raycast({x, 5.f, 0.f}, {0.f, -1.f, 0.f}, 10.f);
      return hit && hit->object == &wall ? hit->point.y : -1.f;
    };
    s.steps(20);
    ASSERT_NEAR(top_at(5.f), 1.5f, 1e-3f);

    c.move(city, block, wall);
    s.steps(1);
    EXPECT_NEAR(top_at(c.x), 1.5f, 1e-3f);
    EXPECT_EQ(top_at(5.f), -1.f);  // gone from the old place
    // A box dropped there lands on it, and both hear the contact.
    Object& box = s.dynamic_box("box", {c.x, 3.f, 0.f});
    auto& probe = wall.add<Probe>();
    s.steps(100);
    EXPECT_NEAR(box.transform.position().y, 2.f, 0.05f);
    EXPECT_EQ(probe.hits, 1);

    // Moved back by the game while a body rests on it: seen again.
    wall.transform.set_position({5.f, 1.f, 0.f});
    s.steps(1);
    EXPECT_NEAR(top_at(5.f), 1.5f, 1e-3f);
    EXPECT_EQ(top_at(c.x), -1.f);
  }
}

TEST(Bodies, ChildCollidersMakeOneCompoundBody) {
  PhysicsScene s;
  s.ground();
  Object& car = s.e.create("car");
  car.transform.set_local_position({0.f, 5.f, 0.f});
  car.add<engine::RigidBody>(10.f);
  Object& part = s.e.create("part", &car);
  part.transform.set_local_position({0.f, -1.f, 0.f});
  part.add<engine::BoxCollider>(glm::vec3(1.f));
  auto& probe = car.add<Probe>();
  s.steps(200);
  EXPECT_NEAR(car.transform.position().y, 1.5f, 0.05f);  // the child's bottom rests on the ground
  EXPECT_EQ(s.world.body_count(), 2u);
  EXPECT_EQ(probe.hits, 1);  // reported on the body's own object
}

TEST(Bodies, ForcesAndSleep) {
  PhysicsScene s;
  s.world.set_gravity(glm::vec3(0.f));
  Object& box = s.dynamic_box("box", {0.f, 0.f, 0.f}, glm::vec3(1.f), 2.f);
  auto& rb = *box.get<engine::RigidBody>();
  s.steps(1);
  rb.add_force({10.f, 0.f, 0.f});  // 5 m/s^2 for one step
  s.steps(1);
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-4f);
  rb.set_velocity(glm::vec3(0.f));
  s.steps(200);
  EXPECT_TRUE(rb.sleeping());
  rb.wake();
  EXPECT_FALSE(rb.sleeping());
}

class Walking : public ::testing::Test {
 protected:
  PhysicsScene s;
  Object* person = nullptr;
  engine::CharacterController* cc = nullptr;
  void SetUp() override {
    s.ground();
    person = &s.e.create("person");
    cc = &person->add<engine::CharacterController>();
    s.steps(1);
  }
  // Walks `n` frames of 0.02 s at `v` with gravity 20, as the policeman does.
  void walk(glm::vec3 v, int n) {
    float fall = 0.f;
    for (int i = 0; i < n; ++i) {
      fall = cc->is_grounded() ? -20.f * 0.02f : fall - 20.f * 0.02f;
      cc->move((v + glm::vec3(0.f, fall, 0.f)) * 0.02f);
      s.steps(1);
    }
  }
};

TEST_F(Walking, StandsOnTheGround) {
  person->transform.set_position({0.f, 1.f, 0.f});
  walk(glm::vec3(0.f), 60);
  EXPECT_TRUE(cc->is_grounded());
  EXPECT_NEAR(person->transform.position().y, 0.f, 0.03f);
}

TEST_F(Walking, StopsAtAWallAndSlidesAlongIt) {
  s.fixed_box("wall", {0.f, 1.f, 3.f}, {10.f, 2.f, 1.f});  // face at z = 2.5
  walk({0.f, 0.f, 4.f}, 60);
  EXPECT_NEAR(person->transform.position().z, 2.5f - cc->radius, 0.05f);
  walk({2.f, 0.f, 2.f}, 30);  // at an angle: slides sideways
  EXPECT_GT(person->transform.position().x, 0.9f);
  EXPECT_LT(person->transform.position().z, 2.5f - cc->radius + 0.01f);
}

TEST_F(Walking, StepsUpLowLedgesOnly) {
  s.fixed_box("kerb", {0.f, 0.15f, 3.f}, {10.f, 0.3f, 2.f});
  s.fixed_box("wall", {6.f, 0.5f, 3.f}, {2.f, 1.f, 2.f});  // 0.7 above the kerb
  walk({0.f, 0.f, 3.f}, 60);
  EXPECT_NEAR(person->transform.position().y, 0.3f, 0.05f);  // on the kerb
  person->transform.set_position({4.f, 0.3f, 3.f});
  walk({3.f, 0.f, 0.f}, 40);
  EXPECT_LT(person->transform.position().x, 5.f - cc->radius + 0.05f);  // too high to step on
}

TEST_F(Walking, ClimbsGentleSlopesAndFallsOffLedges) {
  Object& ramp = s.fixed_box("ramp", {0.f, 0.f, 6.f}, {4.f, 0.2f, 8.f});
  ramp.transform.set_euler_angles({-15.f, 0.f, 0.f});  // rises toward +z
  walk({0.f, 0.f, 3.f}, 130);
  EXPECT_GT(person->transform.position().y, 0.45f);
  EXPECT_TRUE(cc->is_grounded());

  Object& other = s.e.create("other");
  auto& c2 = other.add<engine::CharacterController>();
  other.transform.set_position({20.f, 5.f, 0.f});
  s.steps(1);
  c2.move({0.f, -0.1f, 0.f});
  EXPECT_FALSE(c2.is_grounded());
}

// Ledges the capsule takes in its stride, its rounded foot helping a little: no higher than
// step_offset plus about a third of its radius.
TEST_F(Walking, StepsUpLedgesWithinItsStepOffset) {
  struct Case {
    float step_offset, ledge;
  };
  const Case cases[] = {{0.35f, 0.1f}, {0.35f, 0.3f}, {0.6f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step_offset " << c.step_offset << ", ledge " << c.ledge);
    Object& ledge = s.fixed_box("ledge", {0.f, c.ledge * 0.5f, 3.f}, {10.f, c.ledge, 2.f});
    s.steps(1);
    person->transform.set_position({0.f, 0.f, 0.f});
    cc->step_offset = c.step_offset;
    walk({0.f, 0.f, 3.f}, 55);  // ends on the ledge, short of its far edge at z = 4
    EXPECT_NEAR(person->transform.position().y, c.ledge, 0.03f);
    EXPECT_GT(person->transform.position().z, 2.5f);
    EXPECT_TRUE(cc->is_grounded());
    ledge.destroy();
    s.steps(1);
  }
}

// A step-up that leaves the capsule resting on an edge or bank it cannot stand on is not kept:
// otherwise each frame lifts it by step_offset again and it ratchets up anything, however tall or steep.
TEST_F(Walking, DoesNotStepAboveItsStepOffsetNorUpASteepBank) {
  struct Case {
    float step_offset, slope_limit, ledge, bank;
    bool climbs;
  };
  const Case cases[] = {
      {0.35f, 45.f, 0.6f, 0.f, false},  // a ledge too high for the step
      {0.1f, 45.f, 0.3f, 0.f, false},   // a kerb too high for a short step
      {0.35f, 45.f, 0.f, 60.f, false},  // a bank steeper than the limit
      {0.35f, 70.f, 0.f, 60.f, true},   // the same bank, walkable with a wider limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step_offset << ", limit " << c.slope_limit << ", ledge " << c.ledge
                                    << ", bank " << c.bank);
    Object& in_way = c.ledge > 0.f ? s.fixed_box("ledge", {0.f, c.ledge * 0.5f, 3.f}, {10.f, c.ledge, 2.f})
                                   : s.fixed_box("bank", {0.f, 0.f, 2.12f}, {6.f, 0.2f, 10.f});
    if (c.bank > 0.f) in_way.transform.set_euler_angles({-c.bank, 0.f, 0.f});  // its face rises toward +z from z = 2
    s.steps(1);
    person->transform.set_position({0.f, 0.f, 0.f});
    cc->step_offset = c.step_offset;
    cc->slope_limit = c.slope_limit;
    float top = 0.f, fall = 0.f;
    for (int i = 0; i < 100; ++i) {  // as walk(), watching the height
      fall = cc->is_grounded() ? -20.f * 0.02f : fall - 20.f * 0.02f;
      cc->move(glm::vec3(0.f, fall, 3.f) * 0.02f);
      s.steps(1);
      top = std::max(top, person->transform.position().y);
    }
    if (c.climbs) {
      EXPECT_GT(top, 1.5f);
    } else {
      EXPECT_LT(top, 0.05f);
      EXPECT_LT(person->transform.position().z, 2.5f);
    }
    in_way.destroy();
    s.steps(1);
  }
}

// Pre-step handlers (vehicles) run in the order they were added. One may add or remove handlers
// while the pass runs, itself included: one removed before its turn does not run, one added runs
// from the next step, and the others run once each as if nothing had changed.
TEST(PreStep, HandlersChangedDuringAPassRunFromTheNextStep) {
  struct Case {
    const char* what;
    int actor;                   // the handler (0..3) that makes the change in its first run
    int removes;                 // the handler it removes, -1: none
    bool adds;                   // it adds handler 4
    const char *first, *second;  // who ran in steps 1 and 2
  };
  const Case cases[] = {
      {"nothing changes", 0, -1, false, "0123", "0123"},
      {"a later one removed", 1, 2, false, "013", "013"},
      {"an earlier one removed", 2, 0, false, "0123", "123"},
      {"itself removed", 1, 1, false, "0123", "023"},
      {"the last one removes itself", 3, 3, false, "0123", "012"},
      {"one added", 1, -1, true, "0123", "01234"},
      {"one added by the last", 3, -1, true, "0123", "01234"},
      {"itself removed and one added", 2, 2, true, "0123", "0134"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    std::string ran;
    std::vector<int> ids(5, 0);
    bool changed = false;
    std::function<engine::PhysicsWorld::PreStep(int)> handler = [&](int k) {
      return [&, k](float) {
        ran += char('0' + k);
        if (k != c.actor || changed) return;
        changed = true;
        if (c.removes >= 0) s.world.remove_pre_step(ids[std::size_t(c.removes)]);
        if (c.adds) ids[4] = s.world.add_pre_step(handler(4));
      };
    };
    for (int k = 0; k < 4; ++k) ids[std::size_t(k)] = s.world.add_pre_step(handler(k));
    s.world.step(0.02f);
    EXPECT_EQ(ran, c.first);
    ran.clear();
    s.world.step(0.02f);
    EXPECT_EQ(ran, c.second);
  }
}

// Removing is by id: an unknown or twice-removed id changes nothing, and of many handlers taken
// out at once (a district of cars switched off) exactly the rest keep running, in order.
TEST(PreStep, RemovingManyOrUnknownIdsKeepsTheRestInOrder) {
  PhysicsScene s;
  std::vector<int> ran;
  std::vector<int> ids;
  for (int k = 0; k < 100; ++k) ids.push_back(s.world.add_pre_step([&ran, k](float) { ran.push_back(k); }));
  s.world.remove_pre_step(0);
  s.world.remove_pre_step(ids.back() + 1);
  for (int k = 0; k < 100; ++k)
    if (k % 3 != 0) s.world.remove_pre_step(ids[std::size_t(k)]);
  s.world.remove_pre_step(ids[1]);
  const int late = s.world.add_pre_step([&ran](float) { ran.push_back(1000); });
  s.world.step(0.02f);
  std::vector<int> want;
  for (int k = 0; k < 100; k += 3) want.push_back(k);
  want.push_back(1000);
  EXPECT_EQ(ran, want);
  s.world.remove_pre_step(late);
  ran.clear();
  s.world.step(0.02f);
  want.pop_back();
  EXPECT_EQ(ran, want);
}
