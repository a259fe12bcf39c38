#pragma once
// The minimap package, as far as the game needs it: a map canvas that follows an object with a
// top-down camera drawing into the "minimap" texture, and map markers that can be removed.
// Drawing the map image and the marker icons is the renderer's part.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/camera.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine::minimap {

// On the map's UI object: hiding that object hides the map.
class MapCanvas : public Behaviour {
 public:
  Ref<Camera> map_camera;  // orthographic, drawing to a texture
  float height = 150.f;    // of the camera above what it follows
  bool turn_with_target = true;

  void follow(Object* o) { target_ = Ref<Object>(o); }
  Object* target() const { return target_.get(); }

  void on_late_frame() override {
    Object* t = target_.get();
    Camera* cam = map_camera.get();
    if (!t || !cam) return;
    const glm::vec3 p = t->transform.position();
    Transform& ct = cam->transform();
    ct.set_position({p.x, p.y + height, p.z});
    const float yaw = turn_with_target ? t->transform.euler_angles().y : 0.f;
    ct.set_euler_angles({90.f, yaw, 0.f});  // looking straight down, the target's heading up
  }

 private:
  Ref<Object> target_;
};

// On a world object the map shows (an end point). Removed markers stay off the map.
class MapMarker : public Component {
 public:
  glm::vec4 color{0.99f, 0.64f, 0.07f, 1.f};
  float size = 24.f;  // canvas units on the map

  void remove() {
    removed_ = true;
    set_enabled(false);
  }
  bool removed() const { return removed_; }
  bool shown() const { return !removed_ && active_and_enabled(); }

 private:
  bool removed_ = false;
};

}  // namespace engine::minimap
