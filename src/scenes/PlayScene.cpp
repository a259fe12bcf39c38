#include "scenes/PlayScene.h"

#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/WalkCycle.h"
#include "gameplay/PCKeyboardControls.h"
#include "gameplay/PCPlayUI.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "scenes/PlayCityLayout.h"

namespace scenes {

using engine::Object;

namespace play {

engine::Material paint(glm::vec4 colour, glm::vec3 emission) {
  engine::Material m;
  m.color = colour;
  m.emission = emission;
  return m;
}

Object& shape(engine::Engine& e, Object& parent, const std::string& name, engine::Shape s, glm::vec3 pos, glm::vec3 size,
              glm::vec4 colour, glm::vec3 euler) {
  Object& o = e.create(name, &parent);
  o.transform.set_local_position(pos);
  o.transform.set_local_scale(size);
  if (euler != glm::vec3(0.f)) o.transform.set_local_euler_angles(euler);
  o.add<engine::MeshRenderer>(s, paint(colour));
  return o;
}

DressedCar car_body(engine::Engine& e, Object& car, const std::string& name, const CarLook& look, const CarFrame& frame) {
  return dress_car(e, car, name, look, frame);
}

void place(Object& o, glm::vec3 p, float yaw) {
  o.transform.set_position(p);
  o.transform.set_euler_angles({0.f, yaw, 0.f});
}

}  // namespace play

void build_play_scene(engine::Engine& e) {
  // The controller first: its scene start runs before the other behaviours', so the policeman's
  // walking starts from where the controller has placed him.
  Object& controller = e.create("GameManager");
  controller.transform.set_local_position({0.f, 0.5f, 0.f});
  auto& gm = controller.add<GameManager>();
  Object& screens = e.create("PCPlayUI");
  auto& ui = screens.add<PCPlayUI>();
  screens.add<PCKeyboardControls>().playUI = ui;
  play::Build b{e, gm, ui};

  Object& map = e.create("PCGameMap");
  gm.PCGameMap = engine::Ref<Object>(map);
  play::build_city(b, map);

  Object& traffic = e.create("PCTraffic");
  gm.PCTraffic = engine::Ref<Object>(traffic);
  play::build_traffic(b, traffic);

  Object& cars = e.create("Police Cars");
  play::build_police_cars(b, cars);
  play::build_policeman(b);
  // People are seen through the policeman's camera and the car's: far from both, they stride on
  // without moving their limbs.
  for (WalkCycle* walk : e.components<WalkCycle>())
    for (const auto& view : {gm.PCPolicemanCamera, gm.PCPoliceCarCamera})
      if (auto* cam = view ? view->get<engine::Camera>() : nullptr) walk->viewers.emplace_back(*cam);
  play::build_hud(b);

  Object& levels = e.create("Mode01Levels");
  gm.Mode01Levels = engine::Ref<Object>(levels);
  play::build_career_levels(b, levels);
  play::build_open_world(b, e.create("Open World Missions"));
  Object& gifts = e.create("PCGiftsFreeMode");
  gm.PCGiftsFreeMode = engine::Ref<Object>(gifts);
  play::build_gifts(b, gifts);
}

void register_play_scene(engine::Engine& e) {
  e.register_scene("PCGamePlay", build_play_scene);
  play::register_mission_templates(e);
}

}  // namespace scenes
