#pragma once
// A camera: the enabled camera with the highest depth draws the world.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

// A sky painted on its own instead of worked out from the clear colour (a dusk): the haze at the
// horizon (the fog's colour too), the zenith, and the light side of the clouds.
struct SkyLook {
  glm::vec3 horizon{0.f};
  glm::vec3 zenith{0.f};
  glm::vec3 clouds{1.f};
};

class Camera : public Component {
 public:
  float depth = 0.f;
  float field_of_view = 60.f;  // vertical, degrees
  float near_plane = 0.3f;
  float far_plane = 1500.f;
  glm::vec4 clear_color{0.55f, 0.70f, 0.90f, 1.f};
  std::optional<SkyLook> sky;  // none: the sky follows clear_color
  // A camera that draws into a texture (the minimap) instead of the screen.
  bool to_texture = false;
  std::string texture_name = "minimap";  // what a UI image names to show it
  int texture_size = 256;                // pixels, square
  float texture_aspect = 1.f;            // width / height of the picture that shows it: the view is drawn that shape
  bool orthographic = false;
  float ortho_half_height = 100.f;
  // The point a rig aims this camera at, set each frame by rigs that have one: what the
  // scenarios' camera-clear check keeps the view line to.
  bool has_focus = false;
  glm::vec3 focus{0.f};
  // What the view must keep in sight (the followed car's middle, and how far above it its roof
  // is), set each frame by rigs that follow one: thin props on the lines to it fade.
  bool has_subject = false;
  glm::vec3 subject{0.f};
  float subject_rise = 0.f;
};

}  // namespace engine
