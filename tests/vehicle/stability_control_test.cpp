/*
 * Checks the two halves of stability control. target_yaw_rate() turns speed, steering angle and
 * grip into the yaw the car should have; act() compares a measured yaw with such a target and
 * answers with a torque and whether to cut the engine. The tests feed each half plain numbers.
 */
#include "platform/vehicle/stability_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "platform/vehicle/gravity.h"

using engine::StabilityControl;

TEST(StabilityControl, AsksForTheSteeringsYawUpToWhatTheTyresHold) {
  StabilityControl s;
  const float grip = 1.f, wheelbase = 2.7f;
  EXPECT_EQ(s.target_yaw_rate(20.f, 20.f, 0.f, wheelbase, grip), 0.f);
  // Slow: the steering's own yaw, right +, the other way when reversing.
  const float slow = 3.f * std::tan(glm::radians(10.f)) / wheelbase;
  EXPECT_FLOAT_EQ(s.target_yaw_rate(3.f, 3.f, 10.f, wheelbase, grip), slow);
  // The first speed is signed and the second is its size, so reversing flips the yaw and nothing
  // else.
  EXPECT_FLOAT_EQ(s.target_yaw_rate(-3.f, 3.f, 10.f, wheelbase, grip), -slow);
  EXPECT_FLOAT_EQ(s.target_yaw_rate(3.f, 3.f, -10.f, wheelbase, grip), -slow);
  // Fast on full lock: held to what the tyres can give.
  const float cap = 0.85f * grip * engine::gravity / 30.f;
  // The steering alone would ask for 30 * tan(30°) / 2.7 = 6.4 rad/s, far over the cap of about
  // 0.28.
  EXPECT_FLOAT_EQ(s.target_yaw_rate(30.f, 30.f, 30.f, wheelbase, grip), cap);
  EXPECT_FLOAT_EQ(s.target_yaw_rate(30.f, 30.f, -30.f, wheelbase, grip), -cap);
}

TEST(StabilityControl, BrakesExcessYawAndBacksTheEngineOffWhenItIsLarge) {
  StabilityControl s;
  const float inertia = 2000.f;
  struct Case {
    const char* what;
    float yaw, target, speed;
    int wheels_down;
    bool acts, cut;
  } cases[] = {
      {"on target", 0.5f, 0.5f, 20.f, 4, false, false},
      {"within the dead band", 0.54f, 0.5f, 20.f, 4, false, false},
      {"over-rotating", 0.7f, 0.5f, 20.f, 4, true, false},
      {"under-rotating", 0.3f, 0.5f, 20.f, 4, true, false},
      {"spinning out", 1.2f, 0.5f, 20.f, 4, true, true},
      {"too slow to act", 1.2f, 0.5f, 2.f, 4, false, false},
      {"one wheel on the ground", 1.2f, 0.5f, 20.f, 1, false, false},
      {"two wheels are enough", 1.2f, 0.5f, 20.f, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StabilityControl::Action a = s.act(c.yaw, c.target, c.speed, c.wheels_down, inertia);
    EXPECT_EQ(a.acts, c.acts);
    EXPECT_EQ(a.cut_drive, c.cut);
    // The torque works against the error: 0.7 for a target of 0.5 gives -6 * 0.2 * 2000 = -2400,
    // and 0.3 gives +2400.
    EXPECT_FLOAT_EQ(a.torque, c.acts ? -6.f * (c.yaw - c.target) * inertia : 0.f);
  }
}
