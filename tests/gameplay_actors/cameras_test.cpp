// The play scene's camera rigs: the follow and shoulder cameras moved once per physics step, the
// driving camera once a frame.
#include <cmath>
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "gameplay/ArrestCameraSpot.h"
#include "gameplay/PoliceChaseCamera.h"
#include "gameplay/SC_CameraCollision.h"
#include "gameplay/camera_follow.h"
#include "platform/core/camera.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/thin_prop.h"
#include "platform/core/thin_prop_fader.h"
#include "platform/physics/camera_view_blocker.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using actors_test::Actors;
using actors_test::expect_near;

struct FollowCase {
  float smoot_speed;
  float covered;  // fraction of the gap closed by one step
};

TEST_F(Actors, FollowCameraClosesItsFractionOfTheGapEachPhysicsStep) {
  const FollowCase cases[] = {{0.125f, 0.125f}, {1.f, 1.f}, {-0.5f, 0.f}, {3.f, 1.f}, {0.f, 0.f}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string tag = "smoot_speed " + std::to_string(c.smoot_speed);
    engine::Object& target = make("target" + std::to_string(n), {10.f, 0.f, 0.f});
    engine::Object& cam = make("cam" + std::to_string(n++), {0.f, 0.f, -4.f});
    auto& cf = cam.add<camera_follow>();
    cf.target = target;
    cf.offset = {0.f, 2.f, -6.f};
    cf.smoot_speed = c.smoot_speed;
    const glm::vec3 desired{10.f, 2.f, -6.f};
    steps(1);
    expect_near(cam.transform.position(), glm::vec3(0.f, 0.f, -4.f) + (desired - glm::vec3(0.f, 0.f, -4.f)) * c.covered,
                1e-4f, tag);
    // Aimed from where it stood before the move.
    expect_near(cam.transform.forward(), glm::normalize(glm::vec3(10.f, 0.f, 4.f)), 1e-4f, tag);
    cam.set_active(false);
  }
}

TEST_F(Actors, FollowCameraMovesOnlyInPhysicsStepsAndSettlesOnTheOffset) {
  engine::Object& target = make("target", {0.f, 0.f, 0.f});
  engine::Object& cam = make("cam", {20.f, 0.f, 0.f});
  auto& cf = cam.add<camera_follow>();
  cf.target = target;
  cf.offset = {0.f, 3.f, -5.f};
  steps(1);
  e.set_time_scale(0.f);  // no physics steps, however many frames
  const glm::vec3 frozen = cam.transform.position();
  frames(30);
  expect_near(cam.transform.position(), frozen, 1e-6f);
  e.set_time_scale(1.f);
  frames(60);  // 50 steps in a second of 60 frames: (7/8)^51 of the gap is left
  const float left = std::pow(0.875f, 51.f) * glm::distance(glm::vec3(20.f, 0.f, 0.f), glm::vec3(0.f, 3.f, -5.f));
  EXPECT_NEAR(glm::distance(cam.transform.position(), glm::vec3(0.f, 3.f, -5.f)), left, 1e-3f);
  expect_near(cam.transform.forward(), glm::normalize(-cam.transform.position()), 1e-2f);
}

// Frames between steps draw the follow camera between its last two steps, aimed at its target as
// drawn; the game still reads where the step left it.
TEST_F(Actors, FollowCameraIsDrawnBetweenItsSteps) {
  engine::Object& target = make("target", {10.f, 0.f, 0.f});
  engine::Object& cam = make("cam", {0.f, 0.f, -4.f});
  auto& cf = cam.add<camera_follow>();
  cf.target = target;
  cf.offset = {0.f, 2.f, -6.f};
  steps(1);
  const glm::vec3 before = cam.transform.position();
  steps(1);
  const glm::vec3 after = cam.transform.position();
  ASSERT_GT(glm::distance(before, after), 0.1f);
  e.frame(engine::physics_step_ticks / 2);
  const glm::vec3 mid = glm::mix(before, after, 0.5f);
  glm::vec3 p;
  glm::quat q;
  cam.transform.draw_pose(p, q);
  expect_near(p, mid, 1e-4f, "drawn half way");
  expect_near(q * glm::vec3(0.f, 0.f, 1.f), glm::normalize(target.transform.draw_position() - mid), 1e-4f, "aim");
  expect_near(cam.transform.position(), after, 1e-6f, "game pose");
}

// The chase camera eases after the car where it is drawn between steps, not where the last
// step left it: placed on its first frame, it stands at its offset from the drawn car.
TEST_F(Actors, ChaseCameraFollowsTheCarAsDrawn) {
  make("ground").add<engine::PlaneCollider>();
  engine::Object& car = make("car", {0.f, 0.6f, 0.f});
  engine::VehicleController::equip(car, 1500.f, glm::vec3(1.8f, 1.2f, 4.2f));
  steps(5);
  engine::ActiveVehicle::set(car);
  car.get<engine::RigidBody>()->set_velocity({0.f, 0.f, 10.f});
  steps(2);
  engine::Object& cam = make("cam");
  auto& pcc = cam.add<PoliceChaseCamera>();
  e.frame(engine::physics_step_ticks / 2);
  glm::vec3 at;
  glm::quat turn;
  car.transform.draw_pose(at, turn);
  ASSERT_GT(glm::distance(at, car.transform.position()), 0.05f) << "the car is drawn behind its step";
  glm::vec3 fwd = turn * glm::vec3(0.f, 0.f, 1.f);
  fwd.y = 0.f;
  fwd = glm::normalize(fwd);
  const glm::vec3 right{fwd.z, 0.f, -fwd.x};
  const glm::vec3 want = at + right * pcc.offset.x + glm::vec3(0.f, pcc.offset.y, 0.f) + fwd * pcc.offset.z;
  expect_near(cam.transform.position(), want, 1e-3f, "at the drawn car's offset");
  engine::ActiveVehicle::set(nullptr);
}

// The shoulder camera: a mount turned round (so its local +z is world -z), the camera 3 behind
// the reference point in the mount's frame.
class CameraCollision : public Actors {
 protected:
  engine::Object& mount = make("mount", {0.f, 1.5f, 0.f});
  engine::Object& cam = make("camera", {0.f, 0.f, 3.f}, &mount);
  SC_CameraCollision& scc = cam.add<SC_CameraCollision>();

  CameraCollision() {
    mount.transform.set_euler_angles({0.f, 180.f, 0.f});
    scc.referenceTransform = mount;
  }
  float local_z() const { return cam.transform.local_position().z; }
};

TEST_F(CameraCollision, PullsInFrontOfAWallThirtyPercentAStepAndGlidesBack) {
  // The sphere (radius 0.2) touches the wall's face at z = -2.2 after travelling 2.
  engine::Object& w = wall("wall", {0.f, 1.5f, -2.7f}, {4.f, 4.f, 1.f});
  steps(1);
  EXPECT_NEAR(local_z(), 3.f + (1.8f - 3.f) * 0.3f, 1e-3f);
  steps(1);
  EXPECT_NEAR(local_z(), 2.64f + (1.8f - 2.64f) * 0.3f, 1e-3f);
  steps(60);
  expect_near(cam.transform.local_position(), {0.f, 0.f, 1.8f}, 1e-3f);
  expect_near(cam.transform.position(), {0.f, 1.5f, -1.8f}, 1e-3f);

  w.set_active(false);  // the wall goes: back to the preferred offset
  steps(1);
  EXPECT_NEAR(local_z(), 1.8f + (3.f - 1.8f) * 0.3f, 1e-3f);
  steps(60);
  expect_near(cam.transform.local_position(), {0.f, 0.f, 3.f}, 1e-3f);
}

TEST_F(CameraCollision, KeepsThePreferredOffsetWithNothingInTheWayOrBeside) {
  wall("side wall", {3.f, 1.5f, -1.5f}, {1.f, 4.f, 6.f});            // beside the line, not across it
  wall("wall behind the mount", {0.f, 1.5f, 3.f}, {4.f, 4.f, 1.f});  // in world +z: the unturned side
  steps(20);
  expect_near(cam.transform.local_position(), {0.f, 0.f, 3.f}, 1e-4f);
  // The preferred offset was taken once at start: the camera dragged away comes back to it.
  cam.transform.set_local_position({0.f, 1.f, 1.f});
  steps(80);
  expect_near(cam.transform.local_position(), {0.f, 0.f, 3.f}, 1e-3f);
}

// The driving camera behind a car standing on the ground facing +z: its place is 4 up and 9 back.
class ChaseCamera : public Actors {
 protected:
  engine::Object& floor = ground();
  engine::Object& car = make("car", {0.f, 0.8f, 0.f});
  engine::Object& cam = make("chase camera", {0.f, 6.f, -20.f});
  PoliceChaseCamera* chase = nullptr;

  ChaseCamera() {
    engine::VehicleController::equip(car);
    engine::ActiveVehicle::set(car);
    cam.add<engine::Camera>();
    chase = &cam.add<PoliceChaseCamera>();
    steps(50);  // the car settles on its springs, the camera on its place
  }
  glm::vec3 place() const { return car.transform.position() + glm::vec3(0.f, 4.f, -9.f); }
  glm::vec3 pivot() const { return car.transform.position() + glm::vec3(0.f, 1.f, 0.f); }
  glm::vec3 at() const { return cam.transform.position(); }
  // How far the camera stands from the straight line from the car to its place.
  float off_line() const {
    const glm::vec3 d = glm::normalize(place() - pivot());
    const glm::vec3 v = at() - pivot();
    return glm::length(v - d * glm::dot(v, d));
  }
};

TEST_F(ChaseCamera, PullsInOnTheCarsSideOfAWallAtOnceAndEasesBackOutWhenItGoes) {
  expect_near(at(), place(), 1e-2f);
  EXPECT_EQ(engine::camera_view_blocker(e), "");

  // A wall across the line to the car, its near face at z = -4.5.
  engine::Object& w = wall("wall", {0.f, 6.f, -5.f}, {12.f, 12.f, 1.f});
  steps(1);
  EXPECT_GT(at().z, -4.5f + 0.3f) << "in front of the wall, with room for the lens";
  EXPECT_LT(at().z, -3.5f) << "no nearer the car than the wall makes it";
  EXPECT_LT(off_line(), 0.05f) << "pulled in along the line to the car";
  EXPECT_EQ(engine::camera_view_blocker(e), "");
  steps(30);  // it stays put while the wall stands, however long it eases
  EXPECT_GT(at().z, -4.2f);
  EXPECT_EQ(engine::camera_view_blocker(e), "");
  const float pulled = at().z;

  w.set_active(false);
  steps(1);
  EXPECT_LT(at().z, pulled - 0.2f) << "moving back out";
  EXPECT_GT(at().z, -6.f) << "eased, not snapped, back";
  steps(100);
  expect_near(at(), place(), 1e-2f);
  EXPECT_EQ(engine::camera_view_blocker(e), "");
}

TEST_F(ChaseCamera, KeepsItsPlaceForBodiesAndTriggersAndAimsShortOfAWallAhead) {
  // A kinematic van and a trigger volume across the line pull nothing in: only scenery does.
  engine::Object& van = make("van", {0.f, 1.5f, -5.f});
  van.add<engine::BoxCollider>(glm::vec3(6.f, 3.f, 1.f));
  van.add<engine::RigidBody>(1500.f).set_kinematic(true);
  engine::Object& zone = make("zone", {0.f, 4.f, -7.f});
  zone.add<engine::BoxCollider>(glm::vec3(12.f, 8.f, 1.f)).is_trigger = true;
  steps(5);
  expect_near(at(), place(), 1e-2f);
  expect_near(chase->aim(), pivot() + glm::vec3(0.f, 0.f, 6.f), 1e-2f);

  // A wall 3 m ahead: the camera looks at the near side of it, not into it.
  wall("wall ahead", {0.f, 6.f, 3.5f}, {12.f, 12.f, 1.f});
  steps(1);
  EXPECT_LT(chase->aim().z, car.transform.position().z + 3.f);
  EXPECT_GT(chase->aim().z, car.transform.position().z + 2.f);
  EXPECT_EQ(engine::camera_view_blocker(e), "");
}

TEST_F(ChaseCamera, BackedAgainstAWallRisesOverTheRoofAndStillSeesTheCar) {
  EXPECT_EQ(engine::camera_car_blocker(e, &car), "");
  // A wall 0.1 m behind the car's tail: along the line to the car it would end in the body.
  wall("wall behind", {0.f, 6.f, -2.8f}, {12.f, 12.f, 1.f});
  steps(1);
  EXPECT_EQ(engine::camera_car_blocker(e, &car), "");
  EXPECT_GT(at().y, car.transform.position().y + 3.f) << "over the roof";
  EXPECT_EQ(engine::camera_view_blocker(e), "");
  steps(30);
  EXPECT_EQ(engine::camera_car_blocker(e, &car), "");
  // The check itself: a lens put in the car's body, or behind the wall, does not see the car.
  cam.get<PoliceChaseCamera>()->set_enabled(false);
  cam.transform.set_position(car.transform.position() + glm::vec3(0.f, 1.2f, -1.f));
  EXPECT_NE(engine::camera_car_blocker(e, &car).find("inside car"), std::string::npos);
  cam.transform.set_position(car.transform.position() + glm::vec3(0.f, 3.f, -6.f));
  EXPECT_NE(engine::camera_car_blocker(e, &car).find("through wall behind"), std::string::npos);
}

TEST_F(ChaseCamera, AThinPropOnTheWayToTheCarFadesWhileThereAndTheCheckSeesItUnfaded) {
  // An awning-like board across the line from the lens to the car; another beside it.
  auto board = [&](const std::string& name, glm::vec3 at) -> engine::Object& {
    engine::Object& o = make(name, at);
    o.add<engine::MeshRenderer>(engine::Shape::box, engine::Material{});
    o.add<engine::ThinProp>(engine::ThinProp::Box{glm::vec3(0.f), glm::vec3(4.f, 0.3f, 1.5f)});
    return o;
  };
  engine::Object& awning = board("awning", {0.f, 2.4f, -4.5f});
  engine::Object& aside = board("aside", {5.f, 2.4f, -4.5f});
  auto alpha = [](engine::Object& o) { return o.get<engine::MeshRenderer>()->materials[0].color.a; };
  steps(5);
  // Nothing fades it: the car is hidden, and the check says by what.
  EXPECT_NE(engine::camera_car_blocker(e, &car).find("through awning"), std::string::npos);

  auto& fader = cam.add<engine::ThinPropFader>();
  steps(1);
  EXPECT_GT(alpha(awning), engine::ThinProp::faded + 0.1f) << "eased, not snapped";
  steps(50);
  EXPECT_LT(alpha(awning), engine::ThinProp::faded + 0.05f);
  EXPECT_EQ(alpha(aside), 1.f) << "beside the line it stays solid";
  EXPECT_EQ(engine::camera_car_blocker(e, &car), "");

  // Off the line it comes back; a fader switched off shows all it faded.
  awning.transform.set_position({0.f, 2.4f, 20.f});
  steps(60);
  EXPECT_EQ(alpha(awning), 1.f);
  awning.transform.set_position({0.f, 2.4f, -4.5f});
  steps(30);
  fader.set_enabled(false);
  steps(1);
  EXPECT_EQ(alpha(awning), 1.f);
  EXPECT_NE(engine::camera_car_blocker(e, &car).find("through awning"), std::string::npos);
}

TEST_F(Actors, ThinPropFaderFadesWhatCrossesItsLinesAndNothingElseAcrossTheCity) {
  // Props on a lattice over 240 m, set off the fader's squares, every seventh a 20 m board
  // lying across several of them; one far off stretches the ground the fader covers.
  std::vector<engine::ThinProp*> props;
  auto prop = [&](glm::vec3 at, glm::vec3 size) {
    engine::Object& o = make("prop" + std::to_string(props.size()), at);
    o.add<engine::MeshRenderer>(engine::Shape::box, engine::Material{});
    props.push_back(&o.add<engine::ThinProp>(engine::ThinProp::Box{glm::vec3(0.f), size}));
  };
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j) {
      const bool board = (i * 30 + j) % 7 == 0;
      prop({-120.f + 8.f * float(i) + 3.3f, 2.4f, -120.f + 8.f * float(j) + 0.7f},
           board ? glm::vec3(20.f, 0.3f, 1.f) : glm::vec3(1.5f, 0.3f, 0.8f));
    }
  prop({900.f, 2.4f, -700.f}, glm::vec3(2.f, 0.3f, 2.f));
  engine::Object& cam = make("lens", {0.f, 4.f, 0.f});
  auto& lens = cam.add<engine::Camera>();
  lens.has_subject = true;
  lens.subject_rise = 1.2f;
  auto& fader = cam.add<engine::ThinPropFader>();
  int crossed = 0;
  for (int k = 0; k < 60; ++k) {
    // Lines of 3 to 40 m every way, ending anywhere on the lattice (and once far off it).
    const float turn = 2.39996f * float(k);
    const float length = 3.f + float(k % 9) * 4.6f;
    const glm::vec3 eye = k == 59 ? glm::vec3(880.f, 4.f, -690.f)
                                  : glm::vec3(-118.f + float((k * 37) % 236), 4.f, -118.f + float((k * 53) % 236));
    lens.subject = eye + glm::vec3(std::cos(turn) * length, -3.5f, std::sin(turn) * length);
    cam.transform.set_position(eye);
    std::vector<float> was;
    for (const engine::ThinProp* p : props) was.push_back(p->shown());
    steps(1);
    const glm::vec3 high = lens.subject + glm::vec3(0.f, lens.subject_rise, 0.f);
    for (std::size_t i = 0; i < props.size(); ++i) {
      const engine::ThinProp& p = *props[i];
      const bool crosses = p.crosses(eye, lens.subject, fader.margin) || p.crosses(eye, high, fader.margin);
      crossed += crosses;
      if (crosses)
        EXPECT_TRUE(p.shown() < was[i] || p.shown() == engine::ThinProp::faded) << "line " << k << " prop " << i;
      else EXPECT_GE(p.shown(), was[i]) << "line " << k << " prop " << i;
    }
  }
  EXPECT_GT(crossed, 30) << "the lines meet props";
}

TEST_F(Actors, ArrestCameraTakesTheFirstSpotRoundTheCarWithAClearView) {
  ground();
  engine::Object& car = make("caught", {0.f, 0.5f, 0.f});
  engine::Object& cam = make("arrest camera", {50.f, 4.f, 0.f});
  auto& follow = cam.add<camera_follow>();
  follow.target = car;
  follow.offset = {9.f, 4.f, 3.f};
  cam.add<engine::Camera>();
  cam.add<ArrestCameraSpot>();
  cam.set_active(false);
  // A shop front 3 m off the car's side where the preferred spot is, and awning-high.
  wall("shop front", {8.f, 6.f, 0.f}, {10.f, 12.f, 40.f});
  steps(1);
  cam.set_active(true);
  const glm::vec3 spot = cam.transform.position() - car.transform.position();
  EXPECT_LT(spot.x, 3.f - 0.5f) << "not in the shop";
  EXPECT_NEAR(glm::length(spot), glm::length(glm::vec3(9.f, 4.f, 3.f)), 1e-3f) << "as far off as the scene set";
  expect_near(follow.offset, spot, 1e-4f);
  frames(2);
  EXPECT_EQ(engine::camera_view_blocker(e), "");

  // In the open, the preferred spot itself.
  cam.set_active(false);
  car.transform.set_position({0.f, 0.5f, 60.f});
  steps(1);
  cam.set_active(true);
  expect_near(cam.transform.position() - car.transform.position(), {9.f, 4.f, 3.f}, 1e-3f);
}

}  // namespace
