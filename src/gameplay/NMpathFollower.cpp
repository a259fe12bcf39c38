/*
 * Each frame sends the navigation agent to the current waypoint and passes to the next once within
 * reachDistance of it. Without an agent the distance is taken from the object's own position.
 */
#include "gameplay/NMpathFollower.h"

#include <glm/glm.hpp>

#include "gameplay/Waypoints.h"
#include "platform/core/log.h"

void NMpathFollower::on_start() {
  agent_ = object().get<engine::NavAgent>();
  if (!agent_) engine::log_error("NMpathFollower on " + object().name + ": no navigation agent");
}

void NMpathFollower::on_frame() {
  engine::Object* point = waypoints::target(path, currentPoint, warned_, "NMpathFollower", object());
  if (!point) return;

  const glm::vec3 w = point->transform.position();
  engine::NavAgent* a = agent_.get();
  if (a) a->set_destination(w);
  if (glm::distance(a ? a->position() : transform().position(), w) < reachDistance)
    waypoints::pass(currentPoint, path.size());
}
