/*
 * Checks how direct input, driving keys and script input mix into one set of controls. A test
 * fills a DriverInput and reads it back: read(true) adds the keys and the script, read(false)
 * gives the direct input alone. The keys sit in Input's static state, so the tests that read as
 * the player reset it first.
 */
#include "platform/vehicle/driver_input.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/core/engine.h"
#include "platform/input/input.h"

using engine::DriverInput;
using engine::Input;

namespace {

// Resets first, so one case's keys cannot stay down in the next, and begins the frame with the new
// keys already held.
void hold(std::initializer_list<const char*> keys) {
  Input::reset();
  for (const char* k : keys) Input::set_key(k, true);
  Input::begin_frame();
}

}  // namespace

TEST(DriverInput, DirectInputIsClampedToItsRanges) {
  DriverInput in;
  in.set(1.5f, -0.2f, -3.f, true);
  const DriverInput::Controls c = in.read(false);
  EXPECT_EQ(c.throttle, 1.f);
  EXPECT_EQ(c.brake, 0.f);
  EXPECT_EQ(c.steer, -1.f);
  EXPECT_TRUE(c.handbrake);
}

TEST(DriverInput, OnlyThePlayersCarTakesTheDrivingKeys) {
  engine::Engine e;  // whose keys the car reads
  struct Case {
    const char* what;
    std::initializer_list<const char*> keys;
    float direct_steer;
    DriverInput::Controls want;
  } cases[] = {
      {"W", {"W"}, 0.f, {1.f, 0.f, 0.f, false}},
      {"up arrow", {"UpArrow"}, 0.f, {1.f, 0.f, 0.f, false}},
      {"S", {"S"}, 0.f, {0.f, 1.f, 0.f, false}},
      {"down arrow and space", {"DownArrow", "Space"}, 0.f, {0.f, 1.f, 0.f, true}},
      {"A", {"A"}, 0.f, {0.f, 0.f, -1.f, false}},
      {"right arrow", {"RightArrow"}, 0.f, {0.f, 0.f, 1.f, false}},
      {"both ways cancel", {"A", "D"}, 0.f, {0.f, 0.f, 0.f, false}},
      {"the keys add to the direct steering", {"D"}, -0.3f, {0.f, 0.f, 0.7f, false}},
      {"and clamp", {"D"}, 0.5f, {0.f, 0.f, 1.f, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hold(c.keys);
    DriverInput in;
    in.set(0.f, 0.f, c.direct_steer, false);
    const DriverInput::Controls p = in.read(true);
    EXPECT_EQ(p.throttle, c.want.throttle);
    EXPECT_EQ(p.brake, c.want.brake);
    EXPECT_FLOAT_EQ(p.steer, c.want.steer);
    EXPECT_EQ(p.handbrake, c.want.handbrake);
    // The same object, read as some other car with the keys still held: just the direct steering
    // may come through.
    const DriverInput::Controls other = in.read(false);
    EXPECT_EQ(other.throttle, 0.f);
    EXPECT_EQ(other.brake, 0.f);
    EXPECT_FLOAT_EQ(other.steer, c.direct_steer);
    EXPECT_FALSE(other.handbrake);
  }
  Input::reset();
}

TEST(DriverInput, TheScriptsNegativeThrottleBrakesAndItsSteeringAdds) {
  engine::Engine e;  // whose keys the car reads
  Input::reset();
  DriverInput in;
  in.set(0.2f, 0.f, 0.4f, false);
  // The script's throttle is signed: -0.6 becomes 0.6 of brake and leaves the direct throttle at
  // 0.2. Steering is summed, 0.4 + 0.4 = 0.8.
  in.set_script(-0.6f, 0.4f);
  DriverInput::Controls c = in.read(true);
  EXPECT_FLOAT_EQ(c.throttle, 0.2f);
  EXPECT_FLOAT_EQ(c.brake, 0.6f);
  EXPECT_FLOAT_EQ(c.steer, 0.8f);
  EXPECT_FLOAT_EQ(in.read(false).brake, 0.f) << "the script is the player's";
  // Throttles do not add: 0.2 and 0.9 give 0.9. The script's steering is clamped before the sum,
  // so -2 counts as -1 and 0.4 - 1 = -0.6; clamping the sum alone would give -1.
  in.set_script(0.9f, -2.f);
  c = in.read(true);
  EXPECT_FLOAT_EQ(c.throttle, 0.9f);
  EXPECT_FLOAT_EQ(c.steer, -0.6f);
  in.clear_script();
  c = in.read(true);
  EXPECT_FLOAT_EQ(c.throttle, 0.2f);
  EXPECT_FLOAT_EQ(c.steer, 0.4f);
}
