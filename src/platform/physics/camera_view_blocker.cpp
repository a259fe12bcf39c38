#include "platform/physics/camera_view_blocker.h"

#include <fmt/format.h>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"

namespace engine {

std::string camera_view_blocker(const Engine& e) {
  // The camera the renderer draws the world with: enabled, on screen, the highest depth.
  const Camera* main = nullptr;
  for (const Camera* cam : e.components<Camera>())
    if (!cam->to_texture && cam->active_and_enabled() && (!main || cam->depth > main->depth)) main = cam;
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
                     from.x, from.y, from.z, hit->object ? hit->object->name : "a collider", hit->point.x,
                     hit->point.y, hit->point.z);
}

}  // namespace engine
