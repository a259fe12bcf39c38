#pragma once
// The play scene "PCGamePlay": the city, the police cars, the policeman, the cameras, the HUD,
// the career levels, the open-world missions and the gifts of free roam. Each part has its own
// builder file; this header is what they share.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/material.h"
#include "platform/core/mesh_renderer.h"
#include "platform/modeller/slot_mesh.h"
#include "scenes/VehicleBodies.h"

namespace engine {
class BrakeLights;
class Engine;
class Object;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
class GameManager;
class PCPlayUI;
class TimeOfDay;

namespace scenes {

void build_play_scene(engine::Engine& e);

namespace play {

// What the part builders fill in: the two controllers whose fields name the scene's objects.
struct Build {
  engine::Engine& e;
  GameManager& gm;
  PCPlayUI& ui;
  TimeOfDay* time = nullptr;  // the scene's light: what the builders light at dusk
};

// The generated textures (road markings, the city's atlas, ...), made once per process.
void make_textures();
// The pieces of the city's atlas ("city_atlas"): tiled facades, paving and shopfronts, and flat
// colours; `variant` picks a facade's district tint or an awning's colour.
enum class AtlasPiece {
  render,
  brick,
  glass,
  paving,
  shopfront,
  roof,
  stone,
  awning,
  lawn,
  wood,
  metal,
  bin,
  sign,
  red,
  white,
  grass,
  rock,
  sand,
  dark,
  lamp,
  signal_red,
  signal_red_off,
  signal_amber_off,
  signal_green,
  signal_green_off
};
engine::modeller::AtlasRegion atlas_region(AtlasPiece piece, int variant = 0);
// A flat piece's colour (0..1), to tint the white swatch to it: one mesh for every colour.
glm::vec3 atlas_colour(AtlasPiece piece, int variant = 0);

void build_city(Build& b, engine::Object& map);          // PlaySceneCity.cpp
void build_landmarks(Build& b, engine::Object& blocks);  // PlaySceneLandmarks.cpp
void build_streets(Build& b, engine::Object& map);       // PlaySceneStreets.cpp
void build_city_edge(Build& b, engine::Object& map);     // PlaySceneEdge.cpp
void build_parking(Build& b, engine::Object& map);       // PlaySceneParking.cpp
void build_traffic(Build& b, engine::Object& traffic);   // PlaySceneTraffic.cpp
// Cars on each traffic loop as a multiple of the city's own (1); the benchmarks' scale tables
// build denser cities with it. Read by the next scene build.
void set_traffic_scale(int scale);
int traffic_scale();
void build_police_cars(Build& b, engine::Object& parent);    // PlaySceneCars.cpp
void build_policeman(Build& b);                              // PlaySceneCars.cpp
void build_hud(Build& b);                                    // PlaySceneHud.cpp
void build_career_levels(Build& b, engine::Object& parent);  // PlaySceneLevels.cpp
void build_open_world(Build& b, engine::Object& parent);     // PlaySceneMissions.cpp
void build_gifts(Build& b, engine::Object& parent);          // PlaySceneMissions.cpp
void register_mission_templates(engine::Engine& e);          // PlaySceneMissions.cpp

// A visible primitive: a child object with a mesh, placed in its parent's frame.
engine::Object& shape(engine::Engine& e, engine::Object& parent, const std::string& name, engine::Shape s,
                      glm::vec3 pos, glm::vec3 size, glm::vec4 colour, glm::vec3 euler = glm::vec3(0.f));
engine::Material paint(glm::vec4 colour, glm::vec3 emission = glm::vec3(0.f));
// A car's headlights for dusk: its lamp faces glow, and a beam lies on the road ahead (built
// off; the time of day switches them). Its brake lights brighten then too.
void headlights(Build& b, engine::Object& car, const std::string& name, const DressedCar& dressed,
                engine::BrakeLights* brakes);
// A civilian or criminal car's body, wheels and lamps (no physics), from its look.
DressedCar car_body(engine::Engine& e, engine::Object& car, const std::string& name, const CarLook& look,
                    const CarFrame& frame);
// Places an object on the ground at `p`, heading `yaw` degrees.
void place(engine::Object& o, glm::vec3 p, float yaw);

// A health bar hanging over a car (a world-space canvas): 100 down to 0.
struct HealthBar {
  engine::ui::Slider& slider;
  engine::ui::Text& text;
};
HealthBar health_bar(engine::Engine& e, engine::Object& car, const std::string& slider_name,
                     const std::string& text_name);

// A criminal's car tagged "EnemyCar": a body as its mission names it (look.size is the
// collider), a vehicle controller and an AI driver that cruises the looped lane points at `kmh`,
// starting at point `start`. With `lit`, its headlights come on at dusk.
engine::Object& criminal_car(engine::Engine& e, engine::Object& parent, const std::string& name, const CarLook& look,
                             const std::vector<glm::vec3>& loop, int start, float kmh, Build* lit = nullptr);

}  // namespace play
}  // namespace scenes
