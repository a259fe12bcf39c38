// The drive in the built "PCGamePlay" never fights the player: his parked car stays where he
// left it while traffic passes, traffic waits behind a car standing in its lane, a car knocked
// onto its side can still be got into, a wall met at an angle is slid along, and nothing moves
// before OK of the start text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Session.h"
#include "gameplay/GameManager.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_controller.h"
#include "playscene/play_scene_start.h"
#include "scenes/CrossSceneManagers.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace siren {
std::string place_car(engine::Engine& e, glm::vec3 at, float yaw);
}

namespace {

using engine::Object;

class Drive : public play_start::PlaySceneTest<> {
 protected:
  GameManager* gm = nullptr;

  void play(int mode, int level = 1) {
    load_play({.mode = mode, .level = level, .managers = false});
    gm = GameManager::Instance.get();
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    engine::Input::clear_axis("Vertical");
    state::reset_statics();
  }
  Object& car() { return *gm->car(); }
  engine::VehicleController& controller() { return *car().get<engine::VehicleController>(); }
  Object* entry() {
    for (Object* c : car().children())
      if (c->tag == "check_point" && !c->destroying()) return c;
    return nullptr;
  }
  static float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

// Free roam: the car waits parked at the kerb of a lane that traffic drives. A minute and a
// half of traffic later it stands where it was, on its wheels, undamaged.
TEST_F(Drive, TheParkedCarOfFreeRoamStaysWhereItIsWhileTrafficPasses) {
  play(2);
  session.advance(3.0);
  gm->press_ok();
  const glm::vec3 parked = car().transform.position();
  session.advance(90.0);
  EXPECT_LT(flat_distance(car().transform.position(), parked), 0.5f);
  EXPECT_GT(car().transform.up().y, 0.95f);
  EXPECT_EQ(controller().damage(), 0.f);
}

// A car standing in a traffic lane, engine off: the traffic car coming up behind it stops short
// of it, waits, and neither pushes nor hits it.
TEST_F(Drive, TrafficWaitsBehindACarStandingInItsLane) {
  play(3);
  session.advance(3.0);
  gm->press_ok();
  Object* taxi = e.find("Traffic Car 2");
  ASSERT_NE(taxi, nullptr);
  // Into its district, 30 m ahead of it in its lane.
  const glm::vec3 ahead = taxi->transform.position() + taxi->transform.forward() * 30.f;
  ASSERT_EQ(siren::place_car(e, ahead, taxi->transform.euler_angles().y), "");
  controller().stop_engine();
  session.advance(1.0);
  const glm::vec3 standing = car().transform.position();
  session.advance(15.0);
  ASSERT_TRUE(taxi->active());
  EXPECT_LT(flat_distance(car().transform.position(), standing), 0.3f);
  EXPECT_EQ(controller().damage(), 0.f);
  const float gap = flat_distance(taxi->transform.position(), car().transform.position());
  EXPECT_GT(gap, 5.f);
  EXPECT_LT(gap, 12.f);
  const glm::vec3 waiting = taxi->transform.position();
  session.advance(1.0);
  EXPECT_LT(flat_distance(taxi->transform.position(), waiting), 0.1f) << "it waits";
  // The way clear again, it drives on.
  car().transform.set_position(standing + car().transform.right() * 7.f);
  session.advance(5.0);
  EXPECT_GT(flat_distance(taxi->transform.position(), standing), 10.f);
}

// Knocked onto its side, then onto its roof: the policeman walking to its door still gets in,
// and the car is on its wheels as he takes it.
TEST_F(Drive, ACarOnItsSideOrRoofCanStillBeEntered) {
  for (float roll : {90.f, 180.f}) {
    SCOPED_TRACE(roll);
    play(2);
    session.advance(3.0);
    gm->press_ok();
    Object& c = car();
    const glm::vec3 at = c.transform.position();
    const float yaw = c.transform.euler_angles().y;
    c.transform.set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)) *
                             glm::angleAxis(glm::radians(roll), glm::vec3(0.f, 0.f, 1.f)));
    c.transform.set_position(at + glm::vec3(0.f, 1.2f, 0.f));
    session.advance(3.0);
    ASSERT_LT(c.transform.up().y, 0.5f);
    // Where a door stands beside an upright car heading the same way.
    const glm::vec3 right = glm::angleAxis(glm::radians(yaw), glm::vec3(0.f, 1.f, 0.f)) * glm::vec3(1.f, 0.f, 0.f);
    Object* door = entry();
    ASSERT_NE(door, nullptr);
    EXPECT_LT(door->transform.position().y, 1.6f) << "the door stands on the ground";
    gm->PCPoliceman->transform.set_position(c.transform.position() + right * 2.2f + glm::vec3(0.f, 0.1f, 0.f));
    session.advance(6.0);
    EXPECT_EQ(engine::ActiveVehicle::get(), &c);
    EXPECT_GT(c.transform.up().y, 0.95f);
  }
}

// Nosed into the city's edge wall at 30 degrees and steered along it under full throttle, the
// police car slides along the wall instead of wedging.
TEST_F(Drive, AWallMetAtAnAngleIsSlidAlong) {
  play(3);
  session.advance(3.0);
  gm->press_ok();
  ASSERT_EQ(siren::place_car(e, {-200.f, 0.f, -365.f}, 150.f), "");
  session.advance(0.5);
  controller().set_script_input(1.f, 0.f);
  session.advance(3.0);
  const glm::vec3 wedged = car().transform.position();
  controller().set_script_input(1.f, -1.f);
  session.advance(3.0);
  controller().clear_script_input();
  EXPECT_GT(flat_distance(car().transform.position(), wedged), 5.f);
}

// Before OK nothing moves: the career criminal waits, the policeman does not walk, and in the
// open world the car does not drive. After OK all of them go.
TEST_F(Drive, NothingMovesBeforeOk) {
  play(1, 1);
  Object* criminal = nullptr;
  for (Object* o : gm->PCGameLevel[0]->children())
    if (o->get<engine::AiDriver>()) criminal = o;
  ASSERT_NE(criminal, nullptr);
  const glm::vec3 criminal_at = criminal->transform.position();
  const glm::vec3 man_at = gm->PCPoliceman->transform.position();
  engine::Input::set_axis("Vertical", 1.f);
  session.advance(3.0);
  EXPECT_LT(flat_distance(criminal->transform.position(), criminal_at), 0.5f);
  EXPECT_LT(flat_distance(gm->PCPoliceman->transform.position(), man_at), 0.2f);
  gm->press_ok();
  session.advance(2.0);
  EXPECT_GT(flat_distance(criminal->transform.position(), criminal_at), 5.f);
  EXPECT_GT(flat_distance(gm->PCPoliceman->transform.position(), man_at), 2.f);
  engine::Input::clear_axis("Vertical");

  play(3);
  controller().set_script_input(1.f, 0.f);
  session.advance(3.0);
  EXPECT_LT(controller().speed_kmh(), 1.f);
  gm->press_ok();
  session.advance(2.0);
  EXPECT_GT(controller().speed_kmh(), 20.f);
  controller().clear_script_input();
}

// The drugged driver of call 4 waits parked while the briefing and the ad after Accept hide the
// city, and drives off as the mission starts.
TEST_F(Drive, AMissionsCriminalWaitsForTheBriefingAndItsAd) {
  scenes::build_cross_scene_managers(e);  // the ads
  session.frame();
  play(3);
  session.advance(3.0);
  gm->press_ok();
  gm->ShowOpenWorldMission();
  gm->OpenWorldMissonNumer = 4;
  gm->AcceptOpenWorldMission();
  session.frame();
  Object* criminal = nullptr;
  if (Object* go = gm->go.get())
    for (Object* o : go->children())
      if (o->get<engine::AiDriver>()) criminal = o;
  ASSERT_NE(criminal, nullptr);
  const glm::vec3 at = criminal->transform.position();
  session.advance(4.0);
  ASSERT_TRUE(GameManager::full_screen_ad());
  session.advance(2.5);
  ASSERT_TRUE(gm->LoadingPopUp->active()) << "the ad is still up";
  EXPECT_LT(flat_distance(criminal->transform.position(), at), 0.5f);
  session.advance(3.0);
  EXPECT_FALSE(gm->LoadingPopUp->active());
  EXPECT_GT(flat_distance(criminal->transform.position(), at), 5.f);
}

}  // namespace
