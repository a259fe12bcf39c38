// Rams and crashes of the player's car ask the pad to shake, harder the harder the hit; the
// engine records the requests headless.
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "gameplay/PCPoliceCar.h"
#include "platform/controls/rumble.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/SavedKeys.h"

namespace {

using actors_test::Actors;
using engine::Rumble;

class PadRumble : public Actors {
 protected:
  // The player's car driving +z at `speed` m/s into a criminal's (or another) car 1 m ahead, on
  // its own stretch of ground far from the others. The strength asked for, or -1 for none once
  // the other car was seen to be struck.
  float hit(float speed, const std::string& tag, bool players = true) {
    const float x = 40.f * float(n_++);
    auto& police = make("police " + std::to_string(n_), {x, 0.6f, 0.f});
    auto& controller = engine::VehicleController::equip(police);
    police.add<PCPoliceCar>();
    auto& other = make("other " + std::to_string(n_), {x, 0.6f, 5.5f});
    other.tag = tag;
    other.add<engine::BoxCollider>(glm::vec3(1.9f, 1.2f, 4.5f));
    other.add<engine::RigidBody>(1300.f);
    engine::VehicleController::set_active(players ? &controller : nullptr);
    steps(1);
    auto* body = police.get<engine::RigidBody>();
    const std::size_t before = Rumble::requests().size();
    auto* struck = other.get<engine::RigidBody>();
    for (int i = 0; i < 100 && Rumble::requests().size() == before; ++i) {
      if (i < 3) body->set_velocity({0.f, 0.f, speed});
      steps(1);
      if (struck->velocity().z > 0.1f) break;
    }
    steps(2);
    EXPECT_GT(struck->velocity().z, 0.1f) << "no contact at " << speed << " m/s";
    other.tag = "Untagged";  // what follows the first touch is not this test's
    police.set_active(false);
    other.set_active(false);
    return Rumble::requests().size() == before ? -1.f : Rumble::requests().back().strength;
  }
  int n_ = 0;
};

TEST_F(PadRumble, ARamShakesByItsImpactAndACrashOnlyWhenHard) {
  engine::prefs().set_int(keys::SelectMode, mode::career);
  engine::prefs().set_int(keys::SelectLevel, 1);
  ground();
  const float slow_ram = hit(4.f, "EnemyCar");
  const float fast_ram = hit(16.f, "EnemyCar");
  EXPECT_GE(slow_ram, 0.35f);
  EXPECT_GT(fast_ram, slow_ram + 0.3f) << "a harder ram shakes harder";
  EXPECT_LE(fast_ram, 1.f);
  EXPECT_EQ(hit(1.5f, "Untagged"), -1.f) << "a nudge is no crash";
  EXPECT_GT(hit(14.f, "Untagged"), 0.3f);
  EXPECT_EQ(hit(16.f, "EnemyCar", false), -1.f) << "a car the player is not driving";
  EXPECT_FLOAT_EQ(Rumble::requests().front().seconds, 0.4f);
}

TEST_F(PadRumble, TheStrengthRuleAndRefusedRequests) {
  struct Case {
    float speed;
    bool ram;
    float want;
  } cases[] = {{0.f, true, 0.35f}, {5.f, true, 0.6f},   {40.f, true, 1.f},  {3.9f, false, 0.f},
               {4.f, false, 0.2f}, {10.f, false, 0.5f}, {-2.f, true, 0.35f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PCPoliceCar::rumble_strength(c.speed, c.ram), c.want) << c.speed;

  const std::size_t mark = engine::Log::mark();
  Rumble::request(2.f, 0.5f);
  EXPECT_FLOAT_EQ(Rumble::requests().back().strength, 1.f);
  const std::size_t n = Rumble::requests().size();
  Rumble::request(0.5f, 0.f);
  Rumble::request(std::nanf(""), 1.f);
  EXPECT_EQ(Rumble::requests().size(), n);
  int errors = 0;
  for (const auto& l : engine::Log::since(mark)) errors += l.level == engine::LogLevel::error;
  EXPECT_EQ(errors, 2);
}

}  // namespace
