/*
 * Each frame the agent is sent to the current waypoint, and the index moves on once that is within
 * reach, wrapping to the first after the last.
 */
#include "gameplay/NMpathFollower.h"

#include <glm/glm.hpp>

#include "platform/core/log.h"

void NMpathFollower::on_start() {
  agent_ = object().get<engine::NavAgent>();
  if (!agent_) engine::log_error("NMpathFollower on " + object().name + ": no navigation agent");
}

void NMpathFollower::on_frame() {
  if (path.empty()) {
    if (!warned_) engine::log_error("NMpathFollower on " + object().name + ": no waypoints");
    warned_ = true;
    return;
  }
  // The index is a public field, so it is checked before it is used on the list.
  if (currentPoint < 0 || currentPoint >= std::int32_t(path.size())) {
    engine::log_error("NMpathFollower on " + object().name + ": waypoint " + std::to_string(currentPoint) +
                      " out of range, back to 0");
    currentPoint = 0;
  }
  engine::Object* point = path[std::size_t(currentPoint)].get();
  if (!point) {
    if (!warned_) engine::log_error("NMpathFollower on " + object().name + ": waypoint " + std::to_string(currentPoint) + " is gone");
    warned_ = true;
    return;
  }

  const glm::vec3 w = point->transform.position();
  engine::NavAgent* a = agent_.get();
  if (a) a->set_destination(w);
  // Without an agent the object's own position is measured. With a reach of 3, a distance of 2.9
  // counts and exactly 3 does not.
  if (glm::distance(a ? a->position() : transform().position(), w) < reachDistance) ++currentPoint;
  if (currentPoint >= std::int32_t(path.size())) currentPoint = 0;
}
