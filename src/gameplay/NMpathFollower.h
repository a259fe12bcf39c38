#pragma once
// Sends the navigation agent of its object around a looped list of waypoints.
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/nav/nav_agent.h"

class NMpathFollower : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Object>> path;
  float reachDistance = 3.f;
  std::int32_t currentPoint = 0;

  void on_start() override;
  void on_frame() override;

 private:
  engine::Ref<engine::NavAgent> agent_;
  bool warned_ = false;
};
