// The small behaviours of the city: traffic zones, path followers, spinning props, repainting.
#include <cmath>
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "gameplay/EnemyVahicle.h"
#include "gameplay/NMpathFollower.h"
#include "gameplay/Rotation.h"
#include "gameplay/TrafficTrigger.h"
#include "gameplay/pathFollower.h"
#include "platform/core/mesh_renderer.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigid_body.h"

namespace {

using actors_test::Actors;
using actors_test::expect_near;

// --- traffic zones ---------------------------------------------------------------------------

class TrafficZone : public Actors {
 protected:
  engine::Object& traffic = make("Traffic");
  engine::Object& zone = make("zone", {0.f, 1.f, 0.f});
  TrafficTrigger& tt = zone.add<TrafficTrigger>();

  TrafficZone() {
    zone.add<engine::BoxCollider>(glm::vec3(10.f, 2.f, 10.f)).is_trigger = true;
    tt.Traffic = traffic;
  }
  // A walking body: trigger volumes feel it as it is moved.
  engine::Object& walker(const std::string& name, const std::string& tag) {
    engine::Object& o = make(name, {30.f, 0.f, 0.f});
    o.tag = tag;
    o.add<engine::CharacterController>();
    return o;
  }
};

TEST_F(TrafficZone, HiddenAtStartShownOnlyWhileThePlayerIsInsideEachTime) {
  EXPECT_TRUE(traffic.active());
  steps(1);
  EXPECT_FALSE(traffic.active());
  engine::Object& player = walker("player", "Player");
  engine::Object& pedestrian = walker("pedestrian", "Untagged");
  steps(2);
  for (int pass = 0; pass < 2; ++pass) {
    player.transform.set_position({0.f, 0.f, 0.f});
    steps(2);
    EXPECT_TRUE(traffic.active()) << "pass " << pass;
    player.transform.set_position({30.f, 0.f, 0.f});
    steps(2);
    EXPECT_FALSE(traffic.active()) << "pass " << pass;
  }
  // Any other tag walks in and out without a change either way.
  pedestrian.transform.set_position({0.f, 0.f, 0.f});
  steps(2);
  EXPECT_FALSE(traffic.active());
  player.transform.set_position({0.f, 0.f, 0.f});
  steps(2);
  pedestrian.transform.set_position({30.f, 0.f, 5.f});
  steps(2);
  EXPECT_TRUE(traffic.active());
}

TEST_F(TrafficZone, FirstOfTwoPlayersToLeaveHidesTheTraffic) {
  steps(1);
  engine::Object& a = make("a");
  engine::Object& b = make("b");
  a.tag = b.tag = "Player";
  e.dispatch_trigger_enter(zone, a);
  e.dispatch_trigger_enter(zone, b);
  EXPECT_TRUE(traffic.active());
  e.dispatch_trigger_exit(zone, a);
  EXPECT_FALSE(traffic.active());
}

// --- straight-line path follower -------------------------------------------------------------

class PathFollowing : public Actors {
 protected:
  engine::Object& mover = make("mover");
  pathFollower& pf = mover.add<pathFollower>();
  std::vector<engine::Object*> points;

  void waypoints(std::initializer_list<glm::vec3> ps) {
    for (glm::vec3 p : ps) {
      points.push_back(&make("wp" + std::to_string(points.size()), p));
      pf.path.emplace_back(*points.back());
    }
  }
};

TEST_F(PathFollowing, StepsAtSpeedFacesItsPointAndCountsAReachOneFrameLate) {
  waypoints({{0.f, 0.f, 2.f}, {2.f, 0.f, 2.f}});
  pf.speed = 5.f;  // 0.1 per 0.02 s frame
  pf.reachDistance = 0.01f;
  steps(1);
  expect_near(mover.transform.position(), {0.f, 0.f, 0.1f}, 1e-4f);
  expect_near(mover.transform.forward(), {0.f, 0.f, 1.f}, 1e-4f);
  steps(19);  // lands exactly on the point during frame 20
  expect_near(mover.transform.position(), {0.f, 0.f, 2.f}, 1e-4f);
  EXPECT_EQ(pf.currentPoint, 0);
  steps(1);  // judged on the start of this frame: now it counts
  EXPECT_EQ(pf.currentPoint, 1);
  expect_near(mover.transform.position(), {0.f, 0.f, 2.f}, 1e-4f);
  steps(1);
  expect_near(mover.transform.position(), {0.1f, 0.f, 2.f}, 1e-4f);
  expect_near(mover.transform.forward(), {1.f, 0.f, 0.f}, 1e-4f);
}

TEST_F(PathFollowing, LoopsBackToTheFirstPointForever) {
  waypoints({{0.f, 0.f, 4.f}, {4.f, 0.f, 4.f}, {4.f, 0.f, 0.f}});
  pf.speed = 10.f;
  std::vector<int> visited{0};
  for (int i = 0; i < 600; ++i) {
    steps(1);
    if (pf.currentPoint != visited.back()) visited.push_back(pf.currentPoint);
  }
  ASSERT_GE(visited.size(), 8u);
  for (std::size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], int(i % 3)) << i;
  for (int i = 0; i < 600; ++i) {
    steps(1);
    ASSERT_LT(glm::length(mover.transform.position() - glm::vec3(2.f, 0.f, 2.f)), 3.f);  // stays on its square
  }
}

// Waypoints are in world space whatever the mover hangs under: a moved and turned parent, or a
// scaled one, gives the same world path and heading as a mover at the root.
TEST_F(PathFollowing, KeepsToTheWorldPathUnderAMovedTurnedOrScaledParent) {
  waypoints({{0.f, 0.f, 4.f}, {4.f, 0.f, 4.f}, {4.f, 1.f, 0.f}});
  pf.speed = 3.f;
  struct Case {
    const char* what;
    glm::vec3 at, euler, scale;
  };
  const Case cases[] = {{"moved and turned", {5.f, 1.f, -2.f}, {0.f, 70.f, 0.f}, glm::vec3(1.f)},
                        {"tilted", {0.f, 0.f, 0.f}, {20.f, -35.f, 10.f}, glm::vec3(1.f)},
                        {"scaled", {1.f, 0.f, 1.f}, {0.f, 90.f, 0.f}, {2.f, 1.f, 0.5f}}};
  std::vector<engine::Object*> kids;
  for (const Case& c : cases) {
    engine::Object& parent = make(std::string("parent ") + c.what, c.at);
    parent.transform.set_euler_angles(c.euler);
    parent.transform.set_local_scale(c.scale);
    engine::Object& kid = make(std::string("kid ") + c.what, {}, &parent);
    kid.transform.set_position(mover.transform.position());
    auto& f = kid.add<pathFollower>();
    f.path = pf.path;
    f.speed = pf.speed;
    kids.push_back(&kid);
  }
  for (int i = 0; i < 150; ++i) {
    steps(1);
    for (std::size_t k = 0; k < kids.size(); ++k) {
      expect_near(kids[k]->transform.position(), mover.transform.position(), 1e-3f, cases[k].what);
      expect_near(kids[k]->transform.forward(), mover.transform.forward(), 1e-3f, cases[k].what);
      ASSERT_EQ(kids[k]->get<pathFollower>()->currentPoint, pf.currentPoint) << cases[k].what << " frame " << i;
    }
  }
  EXPECT_GE(pf.currentPoint, 1);  // it went round a corner
}

TEST_F(PathFollowing, OneWaypointIsReachedAndKept) {
  waypoints({{1.f, 0.f, 0.f}});
  pf.speed = 2.f;
  for (int i = 0; i < 60; ++i) {
    steps(1);
    EXPECT_EQ(pf.currentPoint, 0);
  }
  expect_near(mover.transform.position(), {1.f, 0.f, 0.f}, 1e-5f);
}

TEST_F(PathFollowing, StandsStillAtSpeedZeroButTurnsToItsPoint) {
  waypoints({{-3.f, 0.f, 0.f}});
  steps(10);
  expect_near(mover.transform.position(), glm::vec3(0.f), 1e-6f);
  expect_near(mover.transform.forward(), {-1.f, 0.f, 0.f}, 1e-4f);
  mover.transform.set_euler_angles({0.f, 0.f, 0.f});  // something else turns it away
  steps(1);
  expect_near(mover.transform.forward(), {-1.f, 0.f, 0.f}, 1e-4f);
}

TEST_F(PathFollowing, ABrokenPathIsReportedOnceAndNeverIndexedOutOfRange) {
  pf.speed = 1.f;
  steps(5);
  int errors = 0;
  for (const auto& l : engine::Log::captured())
    if (l.level == engine::LogLevel::error && l.text.find("no waypoints") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
  waypoints({{0.f, 0.f, 5.f}});
  pf.currentPoint = 7;  // left out of range by scene data
  steps(1);
  EXPECT_EQ(pf.currentPoint, 0);
  EXPECT_GT(mover.transform.position().z, 0.f);
}

// Far from every car a traffic car's body rests, and its follower moves in plain arithmetic and
// writes its Transform only every few frames: each write puts it where a follower writing every
// frame stands, its next point the same. With a car near, it writes every frame again.
TEST_F(PathFollowing, FarFromEveryCarItCatchesUpInFewWritesWhereAFullRateOneIs) {
  ground();
  waypoints({{0.f, 0.f, 30.f}, {30.f, 0.f, 30.f}, {30.f, 0.f, 0.f}, {0.f, 0.f, 0.f}});
  pf.speed = 9.f;
  pf.reachDistance = 1.f;
  engine::Object& far = make("far car");
  far.add<engine::BoxCollider>(glm::vec3(1.9f, 1.4f, 4.5f), glm::vec3(0.f, 1.05f, 0.f));
  auto& rb = far.add<engine::RigidBody>(1300.f);
  rb.set_kinematic(true);
  rb.wake_distance = 150.f;
  auto& ff = far.add<pathFollower>();
  ff.path = pf.path;
  ff.speed = pf.speed;
  ff.reachDistance = pf.reachDistance;
  engine::Object& car = make("car", {900.f, 0.5f, 0.f});
  car.add<engine::BoxCollider>(glm::vec3(1.f));
  car.add<engine::RigidBody>(1.f);

  // Four times round the loop, corners cut alike.
  int writes = 0, frame_count = 0;
  glm::vec3 last = far.transform.position();
  for (; frame_count < 1600; ++frame_count) {
    steps(1);
    const glm::vec3 now = far.transform.position();
    if (now == last) continue;
    last = now;
    ++writes;
    expect_near(now, mover.transform.position(), 1e-3f, "frame " + std::to_string(frame_count));
    ASSERT_EQ(ff.currentPoint, pf.currentPoint) << "frame " << frame_count;
    ASSERT_NEAR(glm::dot(far.transform.forward(), mover.transform.forward()), 1.f, 1e-4f) << "frame " << frame_count;
  }
  EXPECT_GT(rb.rest_clearance(), 700.f);
  EXPECT_EQ(ff.frames_per_write(), pathFollower::max_far_frames);
  EXPECT_LE(writes, frame_count / pathFollower::max_far_frames + 2);
  EXPECT_GE(writes, frame_count / pathFollower::max_far_frames - 2);

  // A car close by: every frame again, and still in step.
  car.transform.set_position({60.f, 0.5f, 15.f});
  steps(2);
  EXPECT_EQ(rb.rest_clearance(), 0.f);
  EXPECT_FALSE(rb.sleeping());
  EXPECT_EQ(ff.frames_per_write(), 1);
  for (int i = 0; i < 100; ++i) {
    steps(1);
    expect_near(far.transform.position(), mover.transform.position(), 1e-3f, "near, frame " + std::to_string(i));
  }
}

// Nearing cars bring the writes closer together before the body wakes: it never wakes at a pose
// left behind by frames it owed.
TEST_F(PathFollowing, ANearingCarBringsTheWritesCloserBeforeTheBodyWakes) {
  ground();
  waypoints({{0.f, 0.f, 400.f}, {0.f, 0.f, -400.f}});
  pf.speed = 9.f;
  engine::Object& far = make("far car");
  far.add<engine::BoxCollider>(glm::vec3(2.f));
  auto& rb = far.add<engine::RigidBody>(1300.f);
  rb.set_kinematic(true);
  rb.wake_distance = 150.f;
  auto& ff = far.add<pathFollower>();
  ff.path = pf.path;
  ff.speed = pf.speed;
  engine::Object& car = make("car", {0.f, 0.5f, -400.f});
  car.add<engine::BoxCollider>(glm::vec3(1.f));
  auto& cb = car.add<engine::RigidBody>(1.f);
  int before = pathFollower::max_far_frames + 1;
  bool woke = false;
  for (int i = 0; i < 400 && !woke; ++i) {
    cb.set_velocity({0.f, 0.f, 60.f});  // closing at 69 m/s, the ground's friction beaten
    const glm::vec3 at = far.transform.position();
    steps(1);
    woke = !rb.sleeping();
    if (woke) {
      // It wakes where its object is, not where its Transform stood some frames ago.
      EXPECT_LE(glm::distance(at, far.transform.position()), pf.speed * 0.02f + 1e-4f) << i;
      break;
    }
    const int n = ff.frames_per_write();
    EXPECT_LE(n, before) << "frame " << i;
    before = n;
  }
  EXPECT_TRUE(woke);
  EXPECT_EQ(before, 1);  // writing every frame before it woke
}

// --- navigation path follower ----------------------------------------------------------------

TEST_F(Actors, NavPathFollowerSendsTheAgentRoundItsLoop) {
  engine::Object& walker = make("pedestrian");
  auto& agent = walker.add<engine::NavAgent>();
  agent.follow_ground = false;
  agent.speed = 5.f;
  auto& nm = walker.add<NMpathFollower>();
  const glm::vec3 a{0.f, 0.f, 20.f}, b{20.f, 0.f, 20.f};
  nm.path = {make("a", a), make("b", b)};
  steps(1);
  expect_near(agent.destination(), a, 1e-5f);
  EXPECT_EQ(nm.currentPoint, 0);
  std::vector<int> visited{0};
  for (int i = 0; i < 2000; ++i) {
    steps(1);
    if (nm.currentPoint != visited.back()) {
      visited.push_back(nm.currentPoint);
      // It turns at the reach radius of 3, never closer than a frame's walk beyond it.
      const glm::vec3 left = visited.back() == 1 ? a : b;
      EXPECT_LT(glm::distance(walker.transform.position(), left), 3.f);
      EXPECT_GT(glm::distance(walker.transform.position(), left), 2.5f);
    }
  }
  ASSERT_GE(visited.size(), 4u);
  for (std::size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], int(i % 2)) << i;
  expect_near(agent.destination(), nm.currentPoint == 0 ? a : b, 1e-5f);
}

// Both followers check their loop alike, each under its own name: an empty loop and a point
// that is gone are reported once, an index off the loop each time it is put back to 0.
TEST_F(Actors, BothPathFollowersReportABrokenLoopAlikeUnderTheirNames) {
  auto lines_of = [&](auto& lost, auto& bereft, const std::string& who) {
    engine::Log::clear_capture();
    engine::Object& gone = make(who + " gone point");
    bereft.path = {gone};
    steps(3);  // `lost` has no loop yet
    lost.path = {make(who + " point")};
    lost.currentPoint = 5;
    steps(1);
    EXPECT_EQ(lost.currentPoint, 0) << who;
    gone.destroy();
    steps(3);
    std::vector<std::string> out;
    for (const auto& l : engine::Log::captured())
      if (l.level == engine::LogLevel::error && l.text.find("waypoint") != std::string::npos) out.push_back(l.text);
    return out;
  };
  pathFollower& lost = make("lost").add<pathFollower>();
  pathFollower& bereft = make("bereft").add<pathFollower>();
  EXPECT_EQ(lines_of(lost, bereft, "straight"),
            (std::vector<std::string>{"pathFollower on lost: no waypoints",
                                      "pathFollower on lost: waypoint 5 out of range, back to 0",
                                      "pathFollower on bereft: waypoint 0 is gone"}));
  NMpathFollower& nm_lost = make("nm lost").add<NMpathFollower>();
  NMpathFollower& nm_bereft = make("nm bereft").add<NMpathFollower>();
  EXPECT_EQ(lines_of(nm_lost, nm_bereft, "nav"),
            (std::vector<std::string>{"NMpathFollower on nm lost: no waypoints",
                                      "NMpathFollower on nm lost: waypoint 5 out of range, back to 0",
                                      "NMpathFollower on nm bereft: waypoint 0 is gone"}));
}

// --- spinning props --------------------------------------------------------------------------

TEST_F(Actors, RotationTurnsPerFrameEvenWithTimeFrozen) {
  engine::Object& gift = make("gift");
  auto& r = gift.add<Rotation>();
  r.yAngle = 2;
  frames(60);  // one second of headless frames
  expect_near(gift.transform.forward(), glm::vec3(std::sin(glm::radians(120.f)), 0.f, std::cos(glm::radians(120.f))),
              1e-3f);
  e.set_time_scale(0.f);
  frames(15);
  expect_near(gift.transform.forward(), glm::vec3(std::sin(glm::radians(150.f)), 0.f, std::cos(glm::radians(150.f))),
              1e-3f);
}

TEST_F(Actors, RotationTurnsAboutTheObjectsOwnAxes) {
  engine::Object& sign = make("sign");
  sign.transform.set_euler_angles({0.f, 90.f, 0.f});  // faces +x; its own x axis is world -z
  auto& r = sign.add<Rotation>();
  r.xAngle = 45;
  frames(2);  // 90 degrees about its own x: pitched straight down
  expect_near(sign.transform.forward(), {0.f, -1.f, 0.f}, 1e-4f);
  expect_near(sign.transform.right(), {0.f, 0.f, -1.f}, 1e-4f);
}

// --- repainting ------------------------------------------------------------------------------

TEST_F(Actors, ChangeMaterialRepaintsOnlyTheFirstSlotOfEachBodyPart) {
  engine::Object& car = make("criminal");
  auto& ev = car.add<EnemyVahicle>();
  engine::Material paint, glass;
  paint.color = {1.f, 0.f, 0.f, 1.f};
  glass.color = {0.f, 0.f, 1.f, 0.5f};
  auto& body = make("body", {}, &car).add<engine::MeshRenderer>();
  body.materials = {paint, glass};
  auto& bare = make("bare", {}, &car).add<engine::MeshRenderer>();
  bare.materials.clear();
  auto& gone = make("gone", {}, &car);
  ev.CarBoby = {body, gone.add<engine::MeshRenderer>(), bare};
  ev.CarMaterial.color = {0.9f, 0.8f, 0.1f, 1.f};
  ev.CarMaterial.main_texture = "gold";
  gone.destroy();
  steps(1);
  ASSERT_TRUE(ev.call("ChangeMaterial"));
  ASSERT_EQ(body.materials.size(), 2u);
  EXPECT_EQ(body.materials[0].main_texture, "gold");
  EXPECT_EQ(body.materials[0].color, ev.CarMaterial.color);
  EXPECT_EQ(body.materials[1].color, glass.color);
  ASSERT_EQ(bare.materials.size(), 1u);
  EXPECT_EQ(bare.materials[0].main_texture, "gold");
}

}  // namespace
