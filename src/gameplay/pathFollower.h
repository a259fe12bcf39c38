#pragma once
// Moves its object in straight lines along a looped list of waypoints, facing where it goes.
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class pathFollower : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Object>> path;
  float speed = 0.f;
  float reachDistance = 0.5f;
  std::int32_t currentPoint = 0;

  void on_frame() override;

 private:
  bool warned_ = false;  // a broken path is reported once, not every frame
};
