#pragma once
// How the game's vehicles look: the body types (proportions for the modeller), the police
// cars' liveries in garage order, the civilian traffic, and a builder that dresses a car object
// with its body, wheels and lamps.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "platform/modeller/vehicle_model.h"

namespace engine {
class Engine;
class Object;
class MeshRenderer;
class VehicleController;
}  // namespace engine

namespace scenes {

enum class Body { pickup, van, saloon, suv, muscle, sports, supercar, hatchback, coupe, ambulance };

struct CarLook {
  Body body = Body::saloon;
  glm::vec4 paint{1.f}, accent{0.1f, 0.3f, 0.8f, 1.f};
  glm::vec3 size{1.9f, 0.9f, 4.8f};  // the collider: width, height, length
  bool police = false;               // a flashing light bar on the roof
  bool livery = true;                // the accent band along the sides
};

// Where the car sits on its wheels, in the car's frame.
struct CarFrame {
  float ground = 0.f;
  float wheel_radius = 0.36f;
  float front_axle = 1.4f, rear_axle = -1.4f, track_half_width = 0.8f;
};

// The frame of a car driven by the vehicle package: its wheels where they rest on their springs.
CarFrame driven_frame(const engine::VehicleController& v);
// The frame of a car without physics wheels (traffic, props, the garage), ground at its origin.
CarFrame parked_frame(glm::vec3 size);

engine::modeller::BodySpec body_spec(const CarLook& look, const CarFrame& f);

// Police car i in garage order (0 the pickup truck ... 9 the supercar).
const CarLook& police_look(int i);
inline constexpr int police_look_count = 10;
// The criminal's car of career level 1..10, as its mission text names it.
const CarLook& criminal_look(int level);
// The civilian traffic: a few body types in everyday colours.
CarLook traffic_look(int n);

struct DressedCar {
  engine::MeshRenderer* body = nullptr;
  std::array<engine::Object*, 4> wheels{};  // front left, front right, rear left, rear right
  engine::MeshRenderer* bar_red = nullptr;  // the light bar's lenses (police only)
  engine::MeshRenderer* bar_blue = nullptr;
  std::array<glm::vec3, 2> head_lamps{};  // the headlamps' faces in the car's frame, left and right
  float nose_z = 0.f;                     // the front of the body along the car
};

// Dresses `car`: a child "<name> Body" with the body mesh and its material slots, four wheel
// children "<name> Wheel 0..3" and, for police, the light bar's two lenses. Meshes are shared
// through the engine's mesh store by body type and size.
DressedCar dress_car(engine::Engine& e, engine::Object& car, const std::string& name, const CarLook& look,
                     const CarFrame& frame);

}  // namespace scenes
