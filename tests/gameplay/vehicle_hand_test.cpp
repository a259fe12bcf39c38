// What the play scene asks of the cars: engines, frozen bodies, top speeds, reload and repair.
#include <cmath>

#include "play_fixture.h"
#include "platform/physics/physics_world.h"

namespace play_test {
namespace {

class CarControl : public PlayScene {
 protected:
  // The flag is set in the constructor so that it is in place before a test calls start().
  CarControl() { with_vehicles = true; }
  engine::VehicleController& controller(int i = 0) { return *gm->PCPoliceCar[i]->get<engine::VehicleController>(); }
  engine::RigidBody& body(int i = 0) { return *gm->PCPoliceCar[i]->get<engine::RigidBody>(); }
  // Frozen and driving are not opposites: a car with its engine off and a body that still moves
  // freely is neither. A test that needs one of them should not check for the absence of the
  // other.
  bool frozen(int i = 0) { return !controller(i).engine_running() && body(i).kinematic(); }
  bool driving(int i = 0) { return controller(i).engine_running() && !body(i).kinematic(); }
  // The call picks a mission number of its own, so the wanted one is written after Show and before
  // Accept, which then starts that mission.
  void accept(int mission) {
    gm->ShowOpenWorldMission();
    gm->OpenWorldMissonNumer = mission;
    gm->AcceptOpenWorldMission();
  }
  // The car moving straight ahead at `kmh` as its controller reads it (no gravity, no drag).
  void drive_at(float kmh) {
    engine::PhysicsWorld::of(e)->set_gravity({0.f, 0.f, 0.f});
    controller().aero.params.drag = 0.f;
    controller().tyres.params.rolling_resistance = 0.f;
    controller().stop_engine();
    // Dividing by 3.6 and multiplying back can land just under kmh, which would miss a threshold
    // such as 235. The loop moves v up by the smallest float steps until the product reaches it.
    float v = kmh / 3.6f;
    while (v * 3.6f < kmh) v = std::nextafter(v, 1e9f);
    // The identity rotation points the car along +z, the direction of the velocity set below.
    gm->PCPoliceCar[0]->transform.set_rotation({1.f, 0.f, 0.f, 0.f});
    frames(1);
    body().set_velocity({0.f, 0.f, v});
  }
};

TEST_F(CarControl, CareerCarWaitsParkedAndTheHandOverGivesItToThePlayer) {
  // The settings are one shared instance, so the flag is cleared first to prove that starting the
  // scene sets it.
  engine::VehicleSettings::instance().mobile_controller = false;
  start({.mode = 1, .level = 2, .car = 1});
  EXPECT_TRUE(engine::VehicleSettings::instance().mobile_controller);
  EXPECT_FALSE(controller(1).engine_running());
  auto& trigger = make("CarEntry");
  trigger.tag = "check_point";
  e.dispatch_trigger_enter(*gm->PCPoliceman, trigger);
  seconds(2.5);
  EXPECT_TRUE(driving(1));
  EXPECT_EQ(engine::ActiveVehicle::get(), gm->PCPoliceCar[1].get());
}

TEST_F(CarControl, CareerWinFreezesBothCars) {
  start({.mode = 1, .level = 1});
  gm->press_ok();
  auto& enemy = make("EnemyCar");
  // Gives the enemy a controller and a body of its own, which the win must freeze too.
  engine::VehicleController::equip(enemy);
  enemy.tag = "EnemyCar";
  e.flush();
  frames(1);
  // The career car is parked until the hand-over, so its engine is started by hand; otherwise the
  // engine half of frozen() would hold before the win.
  controller().start_engine();
  e.dispatch_collision(*gm->PCPoliceCar[0], enemy);
  // Just past the 3 s cool-down, so the next ram counts as the second and wins the level.
  seconds(3.1);
  e.dispatch_collision(*gm->PCPoliceCar[0], enemy);
  EXPECT_TRUE(frozen(0));
  EXPECT_FALSE(enemy.get<engine::VehicleController>()->engine_running());
  EXPECT_TRUE(enemy.get<engine::RigidBody>()->kinematic());
}

TEST_F(CarControl, MissionFreezesTheCarForTheBriefingAndResultAndContinueRestoresItsTopSpeed) {
  start({.mode = 3});
  const float own = controller().max_speed_kmh;
  ASSERT_NE(own, 250.f);
  EXPECT_FALSE(controller().engine_running()) << "parked until OK";
  gm->press_ok();
  EXPECT_TRUE(driving());
  accept(5);
  EXPECT_TRUE(frozen());
  seconds(5.0);
  EXPECT_TRUE(driving());
  gm->OpenWorldLevelCompleted();
  seconds(2.0);
  EXPECT_TRUE(frozen());
  // The result lowers the top speed to 80, and Continue must bring back the car's own value, not a
  // fixed one.
  EXPECT_FLOAT_EQ(controller().max_speed_kmh, 80.f);
  seconds(5.0);
  gm->OpenWorldContinueButton();
  EXPECT_TRUE(driving());
  EXPECT_FLOAT_EQ(controller().max_speed_kmh, own);
}

// The failed panel says why the call was lost: its clock ran out, a cone was touched, or the car
// was wrecked on the way (it stops; a repair before then would have saved the call).
TEST_F(CarControl, AFailedMissionSaysWhy) {
  enum How { clock, cone, wreck };
  struct Case {
    How how;
    const char* says;
  };
  const Case cases[] = {{clock, "Time is up."}, {cone, "A traffic cone was touched."}, {wreck, "The car is wrecked."}};
  start({.mode = 3});
  gm->press_ok();
  auto& cone_object = make("Cone");
  cone_object.tag = "Hit";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    accept(5);
    seconds(5.0);
    ASSERT_TRUE(GameManager::isLevelTimeStart);
    // Each round adds 90% of the wrecking damage, so the repair at the end of the loop is needed:
    // without it the second round would reach 180% and fail as a wreck, whatever its case was.
    controller().add_damage(controller().max_damage * 0.9f);
    seconds(1.0);
    EXPECT_FALSE(active("PCLoadingPannel")) << "badly damaged is not yet wrecked";
    // Less than one frame of 1/60 s, so the clock runs out in the next frame.
    if (c.how == clock) GameManager::PCLevelTime = 0.01f;
    if (c.how == cone) e.dispatch_collision(*gm->PCPoliceCar[0], cone_object);
    if (c.how == wreck) controller().add_damage(controller().max_damage);
    seconds(7.1);
    EXPECT_TRUE(active("PCOpenWorldLevelFail"));
    EXPECT_EQ(label(gm->PCOpenWorldFailReason), c.says);
    controller().repair();
    gm->OpenWorldContinueButton();
  }
}

// Missions 3 and 8 are the speed calls, and ringing alone raises the limit. The number is not
// forced here because the call itself makes the change, so the test keeps calling until one of
// them comes up and fails if none does, instead of passing with nothing checked.
TEST_F(CarControl, SpeedCallsLetTheCarReach250EvenWhenDeclined) {
  start({.mode = 3});
  const float own = controller().max_speed_kmh;
  for (int call = 0; call < 30; ++call) {
    gm->ShowOpenWorldMission();
    const int n = gm->OpenWorldMissonNumer;
    gm->DeclineOpenWorldMission();
    if (n == 3 || n == 8) {
      EXPECT_FLOAT_EQ(controller().max_speed_kmh, 250.f);
      return;
    }
    EXPECT_FLOAT_EQ(controller().max_speed_kmh, own) << n;
  }
  ADD_FAILURE() << "no speed call in 30 calls";
}

struct SpeedCase {
  int mode, mission;
  float kmh;
  bool completes;
};

class TopSpeed : public CarControl, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(TopSpeed, CompletesOnlyAtTheMissionsThreshold) {
  const SpeedCase& c = GetParam();
  start({.mode = c.mode, .level = 1});
  // Outside the open world no mission can be under way, so only the number is written, to show
  // that the number and the speed alone complete nothing.
  if (c.mode == 3) accept(c.mission);
  else gm->OpenWorldMissonNumer = c.mission;
  seconds(5.0);
  body().set_kinematic(false);
  drive_at(c.kmh);
  frames(1);
  // The speed read must lie within 0.01 above the wanted one, so 234.9 stays below the 235
  // threshold and the result cannot come from drift.
  ASSERT_GE(controller().speed_kmh(), c.kmh);
  ASSERT_LT(controller().speed_kmh(), c.kmh + 0.01f);
  EXPECT_EQ(cars[0]->completed(), c.completes);
  frames(2 * 60);
  EXPECT_EQ(active("PCLoadingPannel"), c.completes);
}

// Mission 8 needs 235 km/h and mission 3 needs 220, each tried just below and exactly at its
// limit. At 249 km/h a mission without a speed goal, the career and free roam complete nothing.
INSTANTIATE_TEST_SUITE_P(Thresholds, TopSpeed,
                         ::testing::Values(SpeedCase{3, 8, 234.9f, false}, SpeedCase{3, 8, 235.f, true},
                                           SpeedCase{3, 3, 219.9f, false}, SpeedCase{3, 3, 220.f, true},
                                           SpeedCase{3, 1, 249.f, false}, SpeedCase{1, 8, 249.f, false},
                                           SpeedCase{2, 3, 249.f, false}));

TEST_F(CarControl, ASpeedCallStillRingingPaysNothingHoweverFastTheCarGoes) {
  start({.mode = 3});
  gm->ShowOpenWorldMission();
  gm->OpenWorldMissonNumer = 3;
  // 240 is above the 220 that mission 3 asks for, so only the missing acceptance holds the
  // completion back. The 3 s wait outlasts the 2 s before a loading panel would show.
  drive_at(240.f);
  seconds(3.0);
  EXPECT_FALSE(cars[0]->completed());
  EXPECT_FALSE(active("PCLoadingPannel"));
}

// Only the height comes from the controller's object (10 + 3 = 13). The car keeps its x, z and
// heading and loses its pitch and roll.
TEST_F(CarControl, ReloadPutsTheCarUprightThreeAboveTheController) {
  start({.mode = 3});
  engine::Object& car = *gm->PCPoliceCar[0];
  car.transform.set_position({12.f, 0.4f, -7.f});
  car.transform.set_euler_angles({0.f, 30.f, 90.f});  // on its side
  gm->ReloadVehicle();
  const glm::vec3 p = car.transform.position();
  EXPECT_FLOAT_EQ(p.x, 12.f);
  EXPECT_FLOAT_EQ(p.y, 13.f);  // the controller's object stands at 10
  EXPECT_FLOAT_EQ(p.z, -7.f);
  const glm::vec3 r = car.transform.euler_angles();
  EXPECT_NEAR(r.y, 30.f, 1e-3f);
  // An angle just under zero may read as 359.999, so the shorter way round to 0 is measured.
  EXPECT_NEAR(std::min(r.x, 360.f - r.x), 0.f, 1e-3f);
  EXPECT_NEAR(std::min(r.z, 360.f - r.z), 0.f, 1e-3f);
}

TEST_F(CarControl, RepairMendsTheDrivenCar) {
  start({.mode = 3});
  controller().add_damage(0.4f);
  ASSERT_GT(controller().damage(), 0.f);
  gm->PCRepairPoliceCar();
  EXPECT_FLOAT_EQ(controller().damage(), 0.f);
}

}  // namespace
}  // namespace play_test
