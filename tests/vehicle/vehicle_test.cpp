/*
 * Drives simulated cars one 0.02 s physics step at a time and compares speeds, times, distances
 * and damage with broad limits. Most tests take a fresh Road, whose car has already settled on its
 * springs, and give the input again before each step. Road::time_to is both stopwatch and driver:
 * it holds full throttle and returns -1 when the speed is not reached in time. The driver aids are
 * judged by running the same manoeuvre with the aid off and on. The active vehicle, the keys and
 * the vehicle settings are shared beyond one Road, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/touch/touch_button.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "vehicle/vehicle_fixture.h"

using test::Road;

TEST(Vehicle, ReachesHundredInFourToEightSeconds) {
  Road r;
  const float t = r.time_to(100.f);
  // The lower limit also catches the -1 of a car that never gets to 100.
  EXPECT_GE(t, 4.f);
  EXPECT_LE(t, 8.f);
  EXPECT_NEAR(r.car.transform.position().x, 0.f, 0.2f);  // straight
}

TEST(Vehicle, PassesTwoThirtyFiveOnTwoKilometresWithTheMaximumAtTwoFifty) {
  Road r;
  r.vc.max_speed_kmh = 250.f;
  const float z0 = r.z();
  float best = 0.f;
  // Ends after 2 km, or at 120 s of game time so that a car that cannot get there does not loop
  // forever.
  while (r.z() - z0 < 2000.f && r.e.game_time() < 120.0) {
    r.vc.set_input(1.f, 0.f, 0.f);
    r.steps(1);
    best = std::max(best, r.vc.speed_kmh());
  }
  EXPECT_GT(best, 235.f);
  EXPECT_LT(best, 251.f);
}

TEST(Vehicle, KeepsUnderItsMaximumSpeed) {
  Road r;
  r.vc.max_speed_kmh = 60.f;
  // 1000 km/h is out of reach, so this is simply 15 s of full throttle and the result is not
  // needed.
  r.time_to(1000.f, 15.f);
  EXPECT_LT(r.vc.speed_kmh(), 61.f);
  EXPECT_GT(r.vc.speed_kmh(), 55.f);
}

TEST(Vehicle, StoppedEngineGivesNoDrive) {
  Road r;
  r.vc.stop_engine();
  EXPECT_EQ(r.time_to(5.f, 3.f), -1.f);
  EXPECT_LT(r.vc.speed_kmh(), 0.5f);
  r.vc.start_engine();
  EXPECT_GT(r.time_to(5.f, 3.f), 0.f);
}

TEST(Vehicle, BrakePedalStopsThenReverses) {
  Road r;
  r.time_to(50.f);
  // Six seconds on the brake pedal alone: it first stops the car from 50 km/h, then drives it
  // backwards, up to the reverse limit with 1 km/h to spare.
  for (int i = 0; i < 300; ++i) {
    r.vc.set_input(0.f, 1.f, 0.f);
    r.steps(1);
  }
  EXPECT_LT(r.vc.forward_speed_kmh(), -10.f);
  EXPECT_GE(r.vc.forward_speed_kmh(), -r.vc.powertrain.params.reverse_speed_kmh - 1.f);
}

// Full brake from 100 km/h: steps with a locked wheel, and the distance to a stop.
struct Stop {
  // Counted per wheel: a step with all four wheels locked adds 4.
  int locked_steps = 0;
  float distance = 0.f;
};
Stop brake_from_100(bool abs) {
  Road r;
  r.vc.abs_enabled = abs;
  r.time_to(100.f);
  Stop s;
  const float z0 = r.z();
  // Stops at 0.5 km/h because a pedal held any longer would start reversing and spoil the
  // distance. The 1000 steps cap it at 20 s.
  for (int i = 0; i < 1000 && r.vc.speed_kmh() > 0.5f; ++i) {
    r.vc.set_input(0.f, 1.f, 0.f);
    r.steps(1);
    for (int w = 0; w < 4; ++w) s.locked_steps += r.vc.wheel_locked(w) ? 1 : 0;
  }
  s.distance = r.z() - z0;
  return s;
}

TEST(Assists, AbsKeepsTheWheelsFromLockingWhereTheSameStopLocksThem) {
  const Stop without = brake_from_100(false);
  const Stop with = brake_from_100(true);
  EXPECT_GT(without.locked_steps, 50);
  EXPECT_EQ(with.locked_steps, 0);
  EXPECT_LT(with.distance, without.distance);
}

// Full throttle from standstill: the largest spin of a driven wheel and the time to 100.
std::pair<float, float> launch(bool tcs) {
  Road r;
  r.vc.tcs_enabled = tcs;
  float spin = 0.f, t = -1.f;
  // Runs the full 15 s even after 100 km/h is passed, so the spin is the peak of the whole run
  // while `t` keeps the first crossing. Wheels 2 and 3 are the rear pair.
  for (int i = 0; i < 750; ++i) {
    r.vc.set_input(1.f, 0.f, 0.f);
    r.steps(1);
    spin = std::max({spin, r.vc.wheel_slip(2), r.vc.wheel_slip(3)});
    if (t < 0.f && r.vc.speed_kmh() >= 100.f) t = float(i + 1) * 0.02f;
  }
  return {spin, t};
}

TEST(Assists, TcsLimitsWheelSpinAtLaunch) {
  const auto [spin_off, t_off] = launch(false);
  const auto [spin_on, t_on] = launch(true);
  EXPECT_GT(spin_off, 1.f);
  EXPECT_LT(spin_on, 0.1f);
  EXPECT_LT(t_on, t_off);
}

// A handbrake flick at speed: the largest yaw rate.
float flick(bool esp) {
  Road r;
  r.vc.esp_enabled = esp;
  r.time_to(100.f);
  float yaw = 0.f;
  for (int i = 0; i < 150; ++i) {
    // For the first 40 steps, 0.8 s, the car has full lock and the handbrake; for the other 2.2 s
    // the steering is straight and the brake off, so the slide is left to the car and its aids.
    const bool in_turn = i < 40;
    r.vc.set_input(0.3f, 0.f, in_turn ? 1.f : 0.f, in_turn);
    r.steps(1);
    yaw = std::max(yaw, std::abs(r.car.get<engine::RigidBody>()->angular_velocity().y));
  }
  return yaw;
}

TEST(Assists, EspDampsTheYawOfASlide) {
  const float off = flick(false);
  const float on = flick(true);
  // The peak yaw rate has to fall by more than a fifth.
  EXPECT_LT(on, off * 0.8f);
}

TEST(Damage, CollisionsLowerPerformanceAndRepairRestoresIt) {
  Road fresh;
  const float t_fresh = fresh.time_to(80.f);

  Road r;
  // Moves the car and lets it settle for one second. Both velocities are cleared because setting
  // the position alone would leave the car moving as it did before.
  auto place = [&](glm::vec3 at) {
    r.vc.set_input(0.f, 0.f, 0.f);
    r.car.transform.set_position(at);
    r.car.transform.set_rotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    r.car.get<engine::RigidBody>()->set_velocity(glm::vec3(0.f));
    r.car.get<engine::RigidBody>()->set_angular_velocity(glm::vec3(0.f));
    r.steps(50);
  };
  const glm::vec3 start = r.car.transform.position();
  r.fixed_box("wall", {0.f, 1.f, r.z() + 40.f}, {10.f, 2.f, 1.f});
  // Two crashes into the wall at about 70 km/h: each costs a share, neither wrecks the car.
  for (int crash = 0; crash < 2; ++crash) {
    place(start);
    const float before = r.vc.damage();
    // Again a speed that is never reached: six seconds of throttle cover the 40 m to the wall and
    // the push against it afterwards.
    r.time_to(1000.f, 6.f);
    EXPECT_GT(r.vc.damage() - before, 0.08f * r.vc.max_damage);
    EXPECT_LT(r.vc.damage() - before, 0.35f * r.vc.max_damage);
  }
  EXPECT_GT(r.vc.damage(), 0.2f);
  EXPECT_LE(r.vc.damage(), r.vc.max_damage);
  // Back on an open road.
  const auto open_road = [&] { place({50.f, 0.3f, -1500.f}); };
  // x = 50 is well to the side of the wall, so the timed run meets nothing.
  open_road();
  const float t_damaged = r.time_to(80.f);
  // A damaged car needs at least 15 % longer: if a fresh one takes 4 s, more than 4.6 s.
  EXPECT_GT(t_damaged, t_fresh * 1.15f);

  // ActiveVehicle::repair takes no car, so the car to be repaired has to be made active first.
  engine::VehicleController::set_active(&r.vc);
  engine::ActiveVehicle::repair();
  EXPECT_EQ(r.vc.damage(), 0.f);
  open_road();
  EXPECT_NEAR(r.time_to(80.f), t_fresh, 0.1f);
  // Cleared while `r` still exists, so that no later test begins with this car active.
  engine::VehicleController::set_active(nullptr);
}

TEST(Player, OnlyTheActiveVehicleTakesScriptKeyboardAndPedalInput) {
  Road r;
  engine::Object& other = r.make_car();
  // make_car puts both cars on the same spot; this one moves 10 m aside before any step is run.
  other.transform.set_local_position({10.f, other.transform.local_position().y, other.transform.local_position().z});
  auto& ovc = *other.get<engine::VehicleController>();
  r.steps(50);

  engine::VehicleController::set_active(&r.vc);
  EXPECT_EQ(engine::ActiveVehicle::get(), &r.car);
  // Both cars get the same script input, set once and in force until cleared; the inactive one
  // must stay where it is.
  r.vc.set_script_input(1.f, 0.f);
  ovc.set_script_input(1.f, 0.f);
  r.steps(100);
  EXPECT_GT(r.vc.speed_kmh(), 20.f);
  EXPECT_LT(ovc.speed_kmh(), 0.5f);
  r.vc.clear_script_input();
  ovc.clear_script_input();

  engine::VehicleController::set_active(&ovc);
  engine::Input::set_key("W", true);
  r.steps(100);
  EXPECT_GT(ovc.speed_kmh(), 20.f);
  engine::Input::set_key("W", false);
  engine::Input::set_key("Space", true);
  engine::Input::set_key("S", true);
  r.steps(200);
  EXPECT_LT(ovc.speed_kmh(), 1.f);
  engine::Input::set_key("Space", false);
  engine::Input::set_key("S", false);
  // A few steps with no key down before the pedal is tried.
  r.steps(5);

  // The on-screen gas pedal counts only with the mobile controller on.
  engine::Object& canvas = r.e.create("hud");
  canvas.add<engine::ui::Canvas>();
  engine::Object& pedal = r.e.create("gas", &canvas);
  // The pedal's centre is (1280 - 100, 720 - 100) = (1180, 620), exactly where the pointer is
  // pressed below.
  pedal.add<engine::ui::Rect>(glm::vec2(1.f, 1.f), glm::vec2(-100.f, -100.f), glm::vec2(120.f, 120.f));
  pedal.add<engine::ui::Button>();
  pedal.add<engine::TouchButton>("Gas");
  engine::Input::set_pointer({1180.f, 620.f});
  engine::Input::set_pointer_button(0, true);
  engine::VehicleSettings::instance().mobile_controller = false;
  r.steps(3);
  // The touch value is 1 even with the mobile controller off; it is the car that takes no notice
  // of it.
  EXPECT_EQ(engine::TouchInput::value("Gas"), 1.f);
  const float before = ovc.speed_kmh();
  r.steps(50);
  EXPECT_LT(ovc.speed_kmh(), before + 1.f);
  engine::VehicleSettings::instance().mobile_controller = true;
  r.steps(100);
  EXPECT_GT(ovc.speed_kmh(), 20.f);
  engine::Input::set_pointer_button(0, false);
  r.steps(2);
  EXPECT_EQ(engine::TouchInput::value("Gas"), 0.f);
  engine::VehicleSettings::instance().mobile_controller = false;
  engine::VehicleController::set_active(nullptr);
}

TEST(Vehicle, FrozenOrHiddenCarsDriveAgainWhenReleased) {
  Road r;
  r.time_to(30.f);
  auto& rb = *r.car.get<engine::RigidBody>();
  rb.set_kinematic(true);
  const glm::vec3 at = r.car.transform.position();
  for (int i = 0; i < 50; ++i) {
    r.vc.set_input(1.f, 0.f, 0.f);
    r.steps(1);
  }
  // Compared without tolerance: a kinematic car may not creep at all under full throttle.
  EXPECT_EQ(r.car.transform.position(), at);
  rb.set_kinematic(false);
  EXPECT_GT(r.time_to(20.f, 5.f), 0.f);

  r.car.set_active(false);
  r.steps(10);
  r.car.set_active(true);
  r.steps(30);
  EXPECT_GT(r.time_to(40.f, 8.f), 0.f);
}

TEST(AiDriver, LoopsThroughItsWaypointsInOrder) {
  Road r;
  auto& ai = r.car.add<engine::AiDriver>();
  const glm::vec3 c = r.car.transform.position();
  // A square with 60 m sides that ends where the car starts. One lap is 240 m, about 22 s at 40
  // km/h, so the 60 s below allow more than two.
  const glm::vec3 pts[4] = {{0, 0, 60}, {60, 0, 60}, {60, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    engine::Object& w = r.e.create("wp" + std::to_string(i));
    w.transform.set_local_position(c + pts[i]);
    ai.waypoints.emplace_back(w);
  }
  ai.target_speed_kmh = 40.f;
  std::vector<int> order;
  for (int i = 0; i < 3000; ++i) {
    r.steps(1);
    // Notes the target only when it changes, which leaves the sequence of waypoints.
    if (order.empty() || order.back() != ai.current) order.push_back(ai.current);
  }
  // Six entries are five changes, enough to include the wrap from 3 back to 0. A shorter list
  // could pass the loop below without proving that.
  ASSERT_GE(order.size(), 6u);
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 4);
}

// The wheels shown hang on the springs, steer with the front axle and spin as the car rolls.
TEST(Vehicle, WheelVisualsFollowSuspensionSteeringAndSpin) {
  Road r;
  engine::Object* wheels[4];
  for (int i = 0; i < 4; ++i) {
    wheels[i] = &r.e.create("wheel " + std::to_string(i), i == 3 ? nullptr : &r.car);  // one not a child
    r.vc.wheel_visuals[std::size_t(i)] = engine::Ref<engine::Object>(*wheels[i]);
  }
  r.steps(2);
  // Goes through world space into the car's space, so the wheel that is not a child is measured
  // like the others.
  const auto local_of = [&](int i) { return r.car.transform.inverse_transform_point(wheels[i]->transform.position()); };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const glm::vec3 at = local_of(i);
    // Below its mount, by no more than the spring's travel, on its own corner.
    EXPECT_LT(at.y, r.vc.wheel_mount_height);
    EXPECT_GT(at.y, r.vc.wheel_mount_height - r.vc.suspension_rest - 0.01f);
    EXPECT_NEAR(std::abs(at.x), r.vc.track_half_width, 1e-3);
    EXPECT_NEAR(at.z, i < 2 ? r.vc.front_axle : r.vc.rear_axle, 1e-3);
  }
  // At rest a wheel is square with the car.
  const glm::quat rel0 = glm::inverse(r.car.transform.rotation()) * wheels[0]->transform.rotation();
  EXPECT_NEAR(glm::dot(rel0 * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)), 1.f, 1e-3);

  for (int i = 0; i < 60; ++i) {
    r.vc.set_input(1.f, 0.f, 1.f);
    r.steps(1);
  }
  const auto heading = [&](int i) {
    // Follows the wheel's axle, its x axis, since rolling turns the wheel about that axis and
    // leaves it in place. What remains is steering: an axle at (1, 0, 0) gives an angle of 0.
    const glm::vec3 f = glm::inverse(r.car.transform.rotation()) * (wheels[i]->transform.rotation() * glm::vec3(1, 0, 0));
    return std::atan2(-f.z, f.x);  // the axle's turn about the car's up
  };
  EXPECT_GT(std::abs(heading(0)), 0.05f) << "front wheels steer";
  EXPECT_NEAR(heading(2), 0.f, 1e-3) << "rear wheels do not";
  EXPECT_NEAR(heading(3), 0.f, 1e-3);
  const glm::quat before = wheels[2]->transform.rotation();
  r.vc.set_input(1.f, 0.f, 0.f);
  r.steps(5);
  const glm::quat spun = glm::inverse(before) * wheels[2]->transform.rotation();
  // w is the cosine of half the angle turned, so below 0.9999 means more than about 1.6 degrees in
  // five steps. The absolute value is taken because q and -q are the same rotation.
  EXPECT_LT(std::abs(spun.w), 0.9999f) << "rolling wheels spin";
}
