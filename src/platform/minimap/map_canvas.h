#pragma once
// A top-down map that follows an object. It moves its camera (an orthographic camera that draws
// into a texture, which the map's image shows) above the followed object each frame, and places
// one icon per shown marker over the map, clamped to the map's edge when the marker is off it.
// North (+z) is up on the map, or, heading-up, the way the followed object faces. A route given
// to it is drawn as a line under the icons, cut at the map's edge.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/camera.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace engine::minimap {

class MapMarker;

class MapCanvas : public Behaviour {
 public:
  Ref<Camera> camera;      // the top-down camera; its ortho_half_height is the map's reach
  Ref<Object> icon_layer;  // a UI rect over the map image; icons are made under it
  float height = 200.f;    // of the camera above the followed object
  glm::vec4 self_color{0.122f, 0.435f, 0.922f, 1.f};
  bool heading_up = false;  // the map turns with the followed object
  glm::vec4 route_color{0.22f, 0.78f, 1.f, 0.95f};
  float route_width = 6.f;                        // canvas pixels
  glm::vec4 goal_color{0.99f, 0.75f, 0.1f, 1.f};  // the route's end, held at the map's edge when off it

  // The route drawn on the map (world points, in order); empty draws none.
  void set_route(std::vector<glm::vec3> points);
  const std::vector<glm::vec3>& route() const { return route_; }
  // Route pieces drawn now, for tests.
  int shown_route_segments() const { return route_shown_; }
  // Degrees the map is turned: the followed object's heading (world y) when heading-up, else 0.
  float turn() const { return turn_; }

  void follow(Object* target);
  Object* target() const { return target_.get(); }

  // Where a world point lies on the map: 0..1 each way, (0, 0) the top left (north-west).
  glm::vec2 to_map(glm::vec3 world) const;
  // The centre of the map in the world (the followed object, or where the camera is).
  glm::vec3 centre() const;
  // Icons shown now, for tests: one per shown marker, plus the followed object's and the route's end.
  int shown_icons() const;

  void on_late_frame() override;

 private:
  Object& icon(std::size_t i);
  void place(Object& icon, glm::vec2 map_point, float size, glm::vec4 color);
  Object& segment(std::size_t i);
  void draw_route();

  std::vector<glm::vec3> route_;
  Ref<Object> route_layer_;
  std::vector<Ref<Object>> segments_;
  int route_shown_ = 0;
  float turn_ = 0.f;

  Ref<Object> target_;
  std::vector<Ref<Object>> icons_;
  int shown_ = 0;
};

}  // namespace engine::minimap
