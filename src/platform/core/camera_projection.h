#pragma once
// Where a point of the world shows on the screen canvas: what the HUD needs to hang a marker
// over something in the 3D view, or point at it from the screen's edge. It follows the
// renderer's view (the camera's drawn pose, vertical field of view, the canvas's shape).
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class Engine;

class CameraProjection {
 public:
  struct Seen {
    glm::vec2 canvas{0.f};  // canvas units, y down (meaningful only in front)
    bool in_front = false;  // ahead of the near plane
    // The way to the point from the screen's centre, in canvas axes (y down): toward the
    // projected point in front, and toward the side it lies on when behind.
    glm::vec2 direction{0.f, 1.f};
    float distance = 0.f;  // metres from the camera
  };

  // The enabled camera that draws the world (not into a texture), the one of highest depth. The
  // engine's walks every component; a caller that asks every frame keeps the cameras it found.
  static const Camera* main_camera(const Engine& e);
  static const Camera* main_camera(const std::vector<Camera*>& cameras);
  static Seen see(const Camera& camera, glm::vec3 world, glm::vec2 canvas);
};

}  // namespace engine
