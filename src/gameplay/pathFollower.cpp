#include "gameplay/pathFollower.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
  // The parent's world pose (kept by the parent while it stays put). A scaled parent takes the
  // general transform calls.
  glm::vec3 base(0.f);
  glm::quat turn(1.f, 0.f, 0.f, 0.f);
  bool scaled = false;
  for (const engine::Object* p = object().parent(); p && !scaled; p = p->parent())
    scaled = p->transform.local_scale() != glm::vec3(1.f);
  if (!scaled)
    if (const engine::Object* p = object().parent()) p->transform.world_pose(base, turn);
  const glm::vec3 p0 = scaled ? t.position() : base + turn * t.local_position();

  const float step = speed * engine().delta_time();
  const glm::vec3 to = w0 - p0;
  const float dist = glm::length(to);
  const glm::vec3 p1 = dist == 0.f || (step >= 0.f && dist <= step) ? w0 : p0 + to / dist * step;
  if (scaled) {
    t.set_position(p1);
    t.look_at(w0);
  } else {
    const bool untouched = t.version() == faced_at_;
    const glm::quat back = glm::inverse(turn);
    t.set_local_position(back * (p1 - base));
    const glm::vec3 dir = w0 - p1;  // as look_at, from where it now stands
    if (glm::length(dir) >= 1e-6f) {
      const glm::vec3 along = glm::normalize(dir);
      const glm::vec3 off = along - facing_;
      if (!untouched || turn != facing_turn_ || glm::dot(off, off) > 1e-12f) {
        t.set_local_rotation(back * glm::quatLookAt(-along, glm::vec3(0.f, 1.f, 0.f)));
        facing_ = along;
        facing_turn_ = turn;
      }
    }
    faced_at_ = t.version();
  }

  // Judged on where things stood before this frame's move: a point reached now counts next frame.
  if (glm::distance(w0, p0) < reachDistance) ++currentPoint;
  if (currentPoint >= std::int32_t(path.size())) currentPoint = 0;
}
