#pragma once
// On every drivable police car: turns its contacts into progress. Rams on a criminal's car,
// gift boxes, checkpoints, end points, obstacles, and the top speed of the speed calls.
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

class PCPoliceCar : public engine::Behaviour {
 public:
  void on_start() override;
  void on_frame() override;
  void on_collision(engine::Object& other) override;
  void on_trigger_enter(engine::Object& other) override;

  // An accepted open-world mission counts its own rams, checkpoints and top speed.
  void StartMissionAfresh();

  // Read-only views for the HUD, the autopilot and tests.
  std::int32_t hit_counter() const { return PCHitCounter; }
  std::int32_t total_health() const { return PCTotalHealth; }
  std::int32_t check_point_counter() const { return PCCheckPointCounter; }
  bool completed() const { return isCompleted; }

  // How hard the pad shakes (0..1) for a hit at this closing speed (m/s): a counted ram always
  // does, a crash into anything else only from `crash_speed` up.
  static float rumble_strength(float impact_speed, bool ram);
  static constexpr float crash_speed = 4.f;

 private:
  engine::Sequence AssignGift(int val);
  engine::Sequence ShowTag(engine::Ref<engine::Object> go);
  engine::Sequence LoadNextScene(engine::Ref<engine::Object> go);
  void rammed_in_career(engine::Object& vehicle);
  void rammed_in_open_world(engine::Object& vehicle);
  void shake(engine::Object& other, bool ram);

  std::int32_t PCHitCounter = 0;
  std::int32_t PCTotalHealth = 100;
  std::int32_t PCCurrentLevel = 0;
  std::int32_t PCCurrentMode = 0;
  std::int32_t PCCheckPointCounter = 0;
  bool isCompleted = false;
  std::int32_t Bonus = 0;
};
