// The ten police cars in garage order, and the walking policeman with his camera rig.
#include <algorithm>
#include <string>

#include "audio/CarSound.h"
#include "gameplay/CPPloliceMan.h"
#include "gameplay/CarEntry.h"
#include "gameplay/GameManager.h"
#include "gameplay/PCPoliceCar.h"
#include "gameplay/SC_CameraCollision.h"
#include "gameplay/TPSMovement.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/nav/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/effects/vehicle_effects.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PersonFigures.h"
#include "scenes/PlayScene.h"
#include "scenes/VehicleBodies.h"
#include "platform/vehicle/brake_lights.h"
#include "gameplay/PoliceChaseCamera.h"
#include "platform/core/thin_prop_fader.h"
#include "gameplay/PoliceLightBar.h"
#include "gameplay/TimeOfDay.h"

namespace scenes::play {
namespace {

using engine::Object;
using engine::Shape;

// How each garage vehicle looks and handles: its sheet, one parameter struct per unit of the
// vehicle package (what a sheet leaves out keeps the package's default). Handling rises with the
// price: more power, more grip, quicker steering; every one of them can pass 235 km/h once a call
// lifts its limit to 250. The brakes and the assists are the same on every car.
// The look (body type, livery) is police_look(i) in VehicleBodies.cpp.
struct Sheet {
  glm::vec3 size;  // the collider: width, height, length
  float mass;      // kg
  engine::Powertrain::Params powertrain{};
  engine::TyreModel::Params tyres{};
  engine::Steering::Params steering{};
  engine::Aerodynamics::Params aero{};
  engine::Brakes::Params brakes{};
  engine::TractionControl::Params traction{};
  engine::StabilityControl::Params stability{};
};
using Drive = engine::Powertrain::Drive;
const Sheet sheets[10] = {
    {.size = {2.0f, 1.1f, 5.2f},
     .mass = 2100,
     .powertrain = {.force = 10000, .power = 250000},
     .tyres = {.grip = 1.0f, .side_grip = 1.25f},
     .steering = {.max_angle = 30},
     .aero = {.drag = 0.44f}},
    {.size = {2.1f, 1.6f, 5.4f},
     .mass = 2400,
     .powertrain = {.force = 11000, .power = 280000},
     .tyres = {.grip = 1.0f, .side_grip = 1.2f},
     .steering = {.max_angle = 28},
     .aero = {.drag = 0.48f}},
    {.size = {1.9f, 0.9f, 4.7f},
     .mass = 1600,
     .powertrain = {.force = 9000, .power = 220000},
     .tyres = {.grip = 1.05f, .side_grip = 1.3f},
     .steering = {.max_angle = 32},
     .aero = {.drag = 0.38f}},
    {.size = {1.9f, 0.9f, 4.8f},
     .mass = 1650,
     .powertrain = {.force = 9800, .power = 240000},
     .tyres = {.grip = 1.08f, .side_grip = 1.35f},
     .steering = {.max_angle = 32},
     .aero = {.drag = 0.36f}},
    {.size = {2.0f, 1.3f, 4.9f},
     .mass = 2100,
     .powertrain = {.force = 10500, .power = 260000},
     .tyres = {.grip = 1.06f, .side_grip = 1.28f},
     .steering = {.max_angle = 30},
     .aero = {.drag = 0.42f}},
    {.size = {1.95f, 0.85f, 4.9f},
     .mass = 1700,
     .powertrain = {.force = 11500, .power = 290000},
     .tyres = {.grip = 1.1f, .side_grip = 1.36f},
     .steering = {.max_angle = 32},
     .aero = {.drag = 0.36f}},
    {.size = {1.9f, 0.75f, 4.5f},
     .mass = 1400,
     .powertrain = {.force = 10500, .power = 290000},
     .tyres = {.grip = 1.2f, .side_grip = 1.48f},
     .steering = {.max_angle = 34},
     .aero = {.drag = 0.32f}},
    {.size = {1.9f, 0.9f, 4.8f},
     .mass = 1600,
     .powertrain = {.force = 10200, .power = 270000},
     .tyres = {.grip = 1.12f, .side_grip = 1.4f},
     .steering = {.max_angle = 33},
     .aero = {.drag = 0.34f}},
    {.size = {1.95f, 0.8f, 4.9f},
     .mass = 1550,
     .powertrain = {.force = 11500, .power = 330000, .drive = Drive::all},
     .tyres = {.grip = 1.15f, .side_grip = 1.44f},
     .steering = {.max_angle = 33},
     .aero = {.drag = 0.32f}},
    {.size = {2.0f, 0.7f, 4.6f},
     .mass = 1350,
     .powertrain = {.force = 12500, .power = 400000, .drive = Drive::all},
     .tyres = {.grip = 1.25f, .side_grip = 1.55f},
     .steering = {.max_angle = 35},
     .aero = {.drag = 0.30f}},
};

// The engine each body sounds with: the pickup truck a diesel, the van and the SUV a van's
// four, the rest a sports car's eight.
sounds::EngineBody engine_voice(int i) {
  if (i == 0) return sounds::EngineBody::truck;
  if (i == 1 || i == 4) return sounds::EngineBody::van;
  return sounds::EngineBody::sports;
}

// Within half its road's width (and a kerb) of the nearest road's centre line, a car is on asphalt.
bool on_road(glm::vec3 p) {
  namespace c = scenes::city;
  const auto& g = c::RoadGraph::get();
  // Off every road's reach is off the road, whichever road is nearest.
  constexpr float kerb = 1.f;
  const auto near = g.nearest_edge_within(p, std::max(c::highway_width, c::road_width) * 0.5f + kerb);
  if (!near) return false;
  const float half = (g.edges()[std::size_t(near->edge)].highway ? c::highway_width : c::road_width) * 0.5f + kerb;
  return near->distance < half;
}

Object& police_car(Build& b, Object& parent, int i) {
  engine::Engine& e = b.e;
  const Sheet& L = sheets[i];
  const auto& garage = garage_vehicles();
  const std::string name = "PCPoliceCar[" + std::to_string(i) + "]";
  Object& car = e.create(name, &parent);
  if (std::size_t(i) < garage.size()) car.add_alias(garage[std::size_t(i)].name);
  car.tag = "Player";  // the traffic zones show their cars to it
  car.transform.set_local_position({float(i) * 6.f - 27.f, 0.6f, scenes::city::line(0) - 40.f});

  auto& v = engine::VehicleController::equip(car, L.mass, {L.size.x, L.size.y, L.size.z});
  // Painted steel: the body slides along a wall or a parked car it is driven into at an angle
  // rather than wedging against it.
  car.get<engine::RigidBody>()->friction = 0.2f;
  v.max_speed_kmh = std::size_t(i) < garage.size() ? float(garage[std::size_t(i)].top_speed_kmh) : 180.f;
  v.powertrain.params = L.powertrain;
  v.brakes.params = L.brakes;
  v.traction.params = L.traction;
  v.stability.params = L.stability;
  v.steering.params = L.steering;
  v.tyres.params = L.tyres;
  v.aero.params = L.aero;
  car.add<PCPoliceCar>();
  CarSound::equip(e, car, engine_voice(i), true).on_road = on_road;

  // The body, its wheels and the light bar, made by the modeller.
  scenes::CarLook look = scenes::police_look(i);
  look.size = L.size;
  const scenes::DressedCar dressed = scenes::dress_car(e, car, name, look, scenes::driven_frame(v));
  // Smoke, sparks, skid marks and dust as it is driven; the paint darkens with its damage.
  auto& fx = engine::VehicleEffects::equip(car);
  fx.on_road = on_road;
  if (dressed.body) fx.body.emplace_back(*dressed.body);
  auto& bar = car.add<PoliceLightBar>();
  bar.red = engine::Ref<engine::MeshRenderer>(dressed.bar_red);
  bar.blue = engine::Ref<engine::MeshRenderer>(dressed.bar_blue);
  if (dressed.bar_red) {
    Object& glow = e.create(name + " Light Bar Glow", &car);
    glow.transform.set_local_position(dressed.bar_red->transform().local_position() * glm::vec3(0.f, 1.f, 1.f) +
                                      glm::vec3(0.f, 0.4f, 0.f));
    auto& light = glow.add<engine::Light>();
    light.intensity = 2.2f;
    light.range = 14.f;
    light.set_enabled(false);  // the bar lights it while it flashes
    bar.glow = engine::Ref<engine::Light>(light);
  }
  for (int k = 0; k < 4; ++k) v.wheel_visuals[std::size_t(k)] = engine::Ref<Object>(*dressed.wheels[std::size_t(k)]);
  auto& brakes = car.add<engine::BrakeLights>();
  brakes.lamps = engine::Ref<engine::MeshRenderer>(dressed.body);
  brakes.slot = engine::modeller::tail_lights;
  headlights(b, car, name, dressed, &brakes);

  const float w = L.size.x;
  // The door the policeman walks into: a trigger at the car's kerb side, used once, standing on
  // the ground beside the car however the car lies.
  Object& door = e.create(name + " Entry", &car);
  door.add_alias("check_point " + std::to_string(i));
  door.tag = "check_point";
  const glm::vec3 beside{w * 0.5f + 0.9f, 1.f, 0.3f};
  door.transform.set_local_position(beside);
  door.add<CarEntry>().offset = beside;
  auto& box = door.add<engine::BoxCollider>(glm::vec3(1.8f, 2.f, 2.4f));
  box.is_trigger = true;
  return car;
}

}  // namespace

void build_police_cars(Build& b, Object& parent) {
  GameManager& gm = b.gm;
  for (int i = 0; i < 10; ++i) gm.PCPoliceCar.emplace_back(police_car(b, parent, i));

  Object& cam = b.e.create("PCPoliceCarCamera", &parent);
  cam.transform.set_local_position({0.f, 6.f, -20.f});
  auto& c = cam.add<engine::Camera>();
  c.depth = 2.f;
  c.far_plane = 1800.f;
  c.set_enabled(false);  // the hand-over switches it on
  if (b.time) b.time->cameras.emplace_back(c);
  cam.add<PoliceChaseCamera>();
  cam.add<engine::ThinPropFader>();  // after the rig: it fades what stands on the lines it left
  cam.add<engine::AudioListener>();
  gm.PCPoliceCarCamera = engine::Ref<Object>(cam);
}

void build_policeman(Build& b) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  Object& man = e.create("PCPoliceman");
  man.tag = "Player";
  man.transform.set_local_position(scenes::city::career_levels()[0].policeman_start + glm::vec3(0.f, 0.1f, 0.f));
  auto& cc = man.add<engine::CharacterController>();
  cc.radius = 0.35f;
  cc.height = 1.8f;
  auto& anim = man.add<engine::Animator>();
  auto& tps = man.add<TPSMovement>();
  tps.speed = 5.f;
  tps.anim = engine::Ref<engine::Animator>(anim);
  man.add<CPPloliceMan>();

  // A figure in uniform: navy tunic and cap, dark trousers, the badge on his chest.
  FigureLook uniform;
  uniform.police = true;
  uniform.clothes = {0.10f, 0.14f, 0.30f, 1.f};
  uniform.trousers = {0.07f, 0.08f, 0.13f, 1.f};
  uniform.hair = {0.08f, 0.10f, 0.22f, 1.f};
  person_figure(e, man, "Policeman", uniform);

  // The camera rig: a mount at the shoulders that pitches, the camera hung behind it.
  Object& mount = e.create("PolicemanCameraMount", &man);
  mount.transform.set_local_position({0.f, 1.6f, 0.f});
  tps.playerCameraParent = engine::Ref<Object>(mount);
  Object& cam = e.create("PCPolicemanCamera", &mount);
  cam.transform.set_local_position({0.7f, 0.6f, -3.6f});
  cam.transform.set_local_euler_angles({8.f, 0.f, 0.f});
  auto& c = cam.add<engine::Camera>();
  c.depth = 1.f;
  if (b.time) b.time->cameras.emplace_back(c);
  cam.add<engine::AudioListener>();
  auto& coll = cam.add<SC_CameraCollision>();
  coll.referenceTransform = engine::Ref<Object>(mount);
  gm.PCPoliceman = engine::Ref<Object>(man);
  gm.PCPolicemanCamera = engine::Ref<Object>(cam);
}

}  // namespace scenes::play
