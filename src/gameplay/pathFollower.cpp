#include "gameplay/pathFollower.h"

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

void pathFollower::on_frame() {
  if (path.empty()) {
    if (!warned_) engine::log_error("pathFollower on " + object().name + ": no waypoints");
    warned_ = true;
    return;
  }
  if (currentPoint < 0 || currentPoint >= std::int32_t(path.size())) {
    engine::log_error("pathFollower on " + object().name + ": waypoint " + std::to_string(currentPoint) +
                      " out of range, back to 0");
    currentPoint = 0;
  }
  engine::Object* point = path[std::size_t(currentPoint)].get();
  if (!point) {
    if (!warned_) engine::log_error("pathFollower on " + object().name + ": waypoint " + std::to_string(currentPoint) + " is gone");
    warned_ = true;
    return;
  }

  engine::Transform& t = transform();
  const glm::vec3 w0 = point->transform.position();
  const glm::vec3 p0 = t.position();

  const float step = speed * engine().delta_time();
  const glm::vec3 to = w0 - p0;
  const float dist = glm::length(to);
  if (dist == 0.f || (step >= 0.f && dist <= step))
    t.set_position(w0);
  else
    t.set_position(p0 + to / dist * step);
  t.look_at(w0);

  // Judged on where things stood before this frame's move: a point reached now counts next frame.
  if (glm::distance(w0, p0) < reachDistance) ++currentPoint;
  if (currentPoint >= std::int32_t(path.size())) currentPoint = 0;
}
