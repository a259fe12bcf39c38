#include "gameplay/camera_follow.h"

#include <algorithm>

#include "platform/core/log.h"

void camera_follow::on_physics_step() {
  engine::Object* tgt = target.get();
  if (!tgt) {
    if (!warned_) engine::log_error("camera_follow on " + object().name + ": no target");
    warned_ = true;
    return;
  }
  engine::Transform& t = transform();
  const glm::vec3 goal = tgt->transform.position();
  t.look_at(goal);  // aimed from where the camera stood before this step's move
  const glm::vec3 desired = goal + offset;
  const float k = std::clamp(smoot_speed, 0.f, 1.f);
  const glm::vec3 current = t.position();
  t.set_position(current + (desired - current) * k);
}
