/*
 * Chooses a camera offset by casting a sphere from the car towards a list of spots and taking the
 * first that is unobstructed, or failing that the one reached furthest. on_enable does the search
 * and writes the result to camera_follow and the camera's own transform; on_late_frame then keeps
 * the lens's focus and subject on the car.
 */
#include "gameplay/ArrestCameraSpot.h"

#include <cmath>

#include "gameplay/camera_follow.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

std::vector<glm::vec3> ArrestCameraSpot::candidates(glm::vec3 preferred) {
  // The preferred spot turned round the car in eighths, then the same higher up.
  std::vector<glm::vec3> out;
  for (const float rise : {0.f, 4.f})
    for (int k = 0; k < 8; ++k) {
      // Its own side first, then alternately either way round.
      const int turn = (k + 1) / 2 * (k % 2 ? 1 : -1);
      // The turns run 0, 45, -45, 90, -90, 135, -135 and 180 degrees, so spots near the preferred
      // side come first. With two heights that makes 16 spots.
      const float a = glm::radians(45.f * float(turn));
      const float c = std::cos(a), s = std::sin(a);
      // A turn about the vertical axis, which keeps the horizontal distance: (0, 3, -6) turned by
      // 90 degrees becomes (-6, 3, 0).
      out.push_back({preferred.x * c + preferred.z * s, preferred.y + rise, -preferred.x * s + preferred.z * c});
    }
  return out;
}

void ArrestCameraSpot::on_enable() {
  auto* follow = object().get<camera_follow>();
  engine::Object* car = follow ? follow->target.get() : nullptr;
  if (!car) return;
  // The scene's offset is remembered once, because follow->offset is overwritten below; otherwise
  // each later search would start from the previous result.
  if (!have_preferred_) {
    preferred_ = follow->offset;
    have_preferred_ = true;
  }
  engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine());
  const glm::vec3 centre = car->transform.position() + glm::vec3(0.f, 1.f, 0.f);
  engine::CastOptions scenery;
  scenery.static_only = true;
  glm::vec3 best = preferred_;
  float best_run = -1.f;
  for (const glm::vec3& spot : candidates(preferred_)) {
    const glm::vec3 to = car->transform.position() + spot - centre;
    const float length = glm::length(to);
    // Skips a spot that coincides with the centre, where the division below would have no
    // direction.
    if (length < 1e-3f) continue;
    const auto hit = world ? world->sphere_cast(centre, clearance, to / length, length, scenery) : std::nullopt;
    if (!hit) {
      best = spot;
      best_run = length;
      break;
    }
    // None clear: the one that gets furthest, pulled in short of what it hit.
    if (hit->distance > best_run) {
      // best_run starts at -1, so even a hit at distance 0 replaces the untested default.
      best_run = hit->distance;
      // The run is measured from the centre, 1 m above the car's origin, so that height is added
      // back to give an offset. With a hit at 3 m and a clearance of 0.5, the camera stops 2.5 m
      // out.
      best = (centre - car->transform.position()) + to / length * std::max(0.f, hit->distance - clearance);
    }
  }
  follow->offset = best;
  transform().set_position(car->transform.position() + best);
  transform().look_at(car->transform.position());
}

void ArrestCameraSpot::on_late_frame() {
  auto* follow = object().get<camera_follow>();
  engine::Object* car = follow ? follow->target.get() : nullptr;
  if (auto* lens = object().get<engine::Camera>(); lens && car) {
    lens->has_focus = true;
    lens->focus = car->transform.draw_position() + glm::vec3(0.f, 1.f, 0.f);
    glm::vec3 at;
    glm::quat turn;
    car->transform.draw_pose(at, turn);
    const auto* body = car->get<engine::BoxCollider>();
    lens->has_subject = true;
    // The box centre is in the car's own frame, so it is turned with the car before being added to
    // its drawn position.
    lens->subject = at + turn * (body ? body->center : glm::vec3(0.f, 0.8f, 0.f));
    lens->subject_rise = body ? body->size.y * 0.5f : 0.8f;
  }
}
