#pragma once
// Drives the VehicleController of its object along a loop of waypoints at a cruising speed,
// slowing for sharp turns (the criminals' cars and the traffic).
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class AiDriver : public Behaviour {
 public:
  std::vector<Ref<Object>> waypoints;  // in order, then from the first again
  float target_speed_kmh = 60.f;
  float reach_distance = 8.f;
  float slow_turn_angle = 40.f;  // degrees off the nose: half speed beyond it
  int current = 0;

  void on_physics_step() override;
};

}  // namespace engine
