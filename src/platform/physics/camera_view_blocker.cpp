#include "platform/physics/camera_view_blocker.h"

#include <optional>

#include <fmt/format.h>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/thin_prop.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace engine {

namespace {

// The camera the renderer draws the world with: enabled, on screen, the highest depth.
const Camera* world_camera(const Engine& e) {
  const Camera* main = nullptr;
  for (const Camera* cam : e.components<Camera>())
    if (!cam->to_texture && cam->active_and_enabled() && (!main || cam->depth > main->depth)) main = cam;
  return main;
}

// The static collider on the straight line between two points, looked for both ways: a ray that
// starts inside a box may not report that box, the one from outside does.
std::optional<CastHit> scenery_between(PhysicsWorld& world, glm::vec3 from, glm::vec3 to) {
  const float length = glm::distance(from, to);
  if (length < 1e-4f) return std::nullopt;
  CastOptions only_scenery;
  only_scenery.static_only = true;
  auto hit = world.raycast(from, to - from, length, only_scenery);
  if (!hit) hit = world.raycast(to, from - to, length, only_scenery);
  return hit;
}

}  // namespace

std::string camera_car_blocker(const Engine& e, const Object* car) {
  const Camera* main = world_camera(e);
  if (!main) return "no camera drawing the world";
  if (!car) return "no active car";
  const BoxCollider* body = nullptr;
  for (const auto& c : car->components())
    if (auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && !box->is_trigger && box->enabled()) body = box;
  if (!body) return "car " + car->name + " has no body box";
  PhysicsWorld* world = PhysicsWorld::of(e);
  if (!world) return "no physics world to look through";

  const std::string name = main->object().name;
  const glm::vec3 from = main->object().transform.position();
  // The light bar and the mirrors stand a little outside the body box.
  const glm::vec3 local = car->transform.inverse_transform_point(from) - body->center;
  const glm::vec3 half = body->size * 0.5f + glm::vec3(0.15f, 0.45f, 0.15f);
  if (glm::all(glm::lessThan(glm::abs(local), half)))
    return fmt::format("camera {} at ({:.2f}, {:.2f}, {:.2f}) inside car {}", name, from.x, from.y, from.z, car->name);
  const glm::vec3 middle = car->transform.transform_point(body->center);
  const glm::vec3 roof = car->transform.transform_point(body->center + glm::vec3(0.f, body->size.y * 0.5f, 0.f));
  for (const glm::vec3 to : {middle, roof})
    if (auto hit = scenery_between(*world, from, to))
      return fmt::format("camera {} at ({:.2f}, {:.2f}, {:.2f}) sees car {} through {} at ({:.2f}, {:.2f}, {:.2f})",
                         name, from.x, from.y, from.z, car->name, hit->object ? hit->object->name : "a collider",
                         hit->point.x, hit->point.y, hit->point.z);
  // Thin props (awnings, signs, trees, lamp posts) stop no cast, so the camera does not pull in
  // for them: one on the way must be faded to be looked past.
  for (const ThinProp* prop : e.components<ThinProp>()) {
    if (!prop->enabled() || !prop->object().active() || prop->shown() <= 0.5f) continue;
    if (prop->crosses(from, middle) || prop->crosses(from, roof))
      return fmt::format("camera {} at ({:.2f}, {:.2f}, {:.2f}) sees car {} through {}, {:.0f} % shown", name, from.x,
                         from.y, from.z, car->name, prop->object().name, prop->shown() * 100.f);
  }
  return "";
}

std::string camera_view_blocker(const Engine& e) {
  const Camera* main = world_camera(e);
  if (!main) return "no camera drawing the world";
  const std::string name = main->object().name;
  if (!main->has_focus) return "camera " + name + " aimed at no point";
  PhysicsWorld* world = PhysicsWorld::of(e);
  if (!world) return "no physics world to look through";

  const glm::vec3 from = main->object().transform.position(), to = main->focus;
  const float length = glm::distance(from, to);
  if (length < 1e-4f) return "";
  CastOptions only_scenery;
  only_scenery.static_only = true;
  // Both ways: a ray that starts inside a box may not report that box, the one from outside does.
  auto hit = world->raycast(from, to - from, length, only_scenery);
  if (!hit) hit = world->raycast(to, from - to, length, only_scenery);
  if (!hit) return "";
  return fmt::format("camera {} at ({:.2f}, {:.2f}, {:.2f}) looking through {} at ({:.2f}, {:.2f}, {:.2f})", name,
                     from.x, from.y, from.z, hit->object ? hit->object->name : "a collider", hit->point.x, hit->point.y,
                     hit->point.z);
}

}  // namespace engine
