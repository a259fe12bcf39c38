#pragma once
// The play scene's light: day as the scene is built, or dusk for the career levels the scene
// marks. Dusk lowers and warms the sun, paints the sky from a warm horizon to a deep blue
// zenith with the fog and the fill to match, switches on the headlights and the street lamps
// (their glows are objects built inactive) and brightens the cars' brake lights.
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/camera.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/ref.h"
#include "platform/vehicle/brake_lights.h"

class TimeOfDay : public engine::Behaviour {
 public:
  struct Look {
    glm::vec3 sun_color{1.f};
    float sun_intensity = 1.f;
    glm::vec3 sun_euler{50.f, 35.f, 0.f};  // degrees
    glm::vec3 sky_fill{0.42f, 0.45f, 0.52f};
    glm::vec3 ground_fill{0.24f, 0.23f, 0.22f};
    glm::vec4 clear_color{0.55f, 0.70f, 0.90f, 1.f};
    std::optional<engine::SkyLook> sky;
  };
  // A lamp face: one material slot of a mesh and the glow it takes at dusk.
  struct Lamp {
    engine::Ref<engine::MeshRenderer> mesh;
    std::size_t slot = 0;
    glm::vec3 emission{0.f};
  };

  engine::Ref<engine::Light> sun;
  std::vector<engine::Ref<engine::Camera>> cameras;
  std::vector<int> dusk_levels;  // career levels (1 the first) played at dusk
  Look dusk;
  std::vector<engine::Ref<engine::Object>> lit_at_dusk;  // headlight beams, lamp glows
  std::vector<Lamp> lamps;
  // A mesh's first material as it is worn at dusk (the districts' atlas with lit windows).
  struct Wear {
    engine::Ref<engine::MeshRenderer> mesh;
    engine::Material dusk;
  };
  std::vector<Wear> dusk_wear;
  std::vector<engine::Ref<engine::BrakeLights>> brake_lights;
  float brake_gain = 1.8f;  // the brake lights against a darker street

  // Reads the saved mode and level the scene starts with.
  void on_start() override;
  void set_dusk(bool on);
  bool is_dusk() const { return dusk_; }

 private:
  struct Saved {
    Look look;
    glm::quat sun_turn{1.f, 0.f, 0.f, 0.f};
    std::vector<glm::vec4> clear;
    std::vector<std::optional<engine::SkyLook>> skies;
    std::vector<glm::vec3> lamps;
    std::vector<engine::Material> wear;
    std::vector<std::pair<glm::vec3, glm::vec3>> brakes;
  };
  std::optional<Saved> day_;  // what the scene was built with, kept on the first switch
  bool dusk_ = false;
};
