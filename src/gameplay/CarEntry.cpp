#include "gameplay/CarEntry.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"

void CarEntry::on_start() { place(); }

void CarEntry::on_late_frame() { place(); }

void CarEntry::place() {
  const engine::Object* car = object().parent();
  if (!car) return;
  const engine::Transform& t = car->transform;
  // The car's heading along the ground, from whichever of its axes still lies flat enough.
  glm::vec3 fwd = t.forward();
  fwd.y = 0.f;
  if (glm::length(fwd) < 0.2f) {
    fwd = t.up();  // standing on its nose or tail: its roof faces the way it was going
    fwd.y = 0.f;
  }
  if (glm::length(fwd) < 1e-3f) return;
  fwd = glm::normalize(fwd);
  const glm::quat yaw = glm::quatLookAt(-fwd, glm::vec3(0.f, 1.f, 0.f));
  glm::vec3 at = t.position() + yaw * glm::vec3(offset.x, 0.f, offset.z);
  at.y = ground + offset.y;
  object().transform.set_position(at);
  object().transform.set_rotation(yaw);
}
