#pragma once
// Moves its object in straight lines along a looped list of waypoints, facing where it goes.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
  // The way it was last turned to face, and its transform's version just after: on a straight
  // run nothing else has turned it, and a new rotation would be the same to a millionth.
  glm::vec3 facing_{0.f};
  glm::quat facing_turn_{1.f, 0.f, 0.f, 0.f};
  std::uint64_t faced_at_ = 0;
};
