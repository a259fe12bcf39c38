#include "scenes/PlayScene.h"

#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/WalkCycle.h"
#include "gameplay/PCKeyboardControls.h"
#include "gameplay/PCPlayUI.h"
#include "gameplay/TimeOfDay.h"
#include "platform/core/camera.h"
#include "platform/core/light_glow.h"
#include "platform/vehicle/brake_lights.h"
#include "platform/modeller/vehicle_model.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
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

Object& shape(engine::Engine& e, Object& parent, const std::string& name, engine::Shape s, glm::vec3 pos,
              glm::vec3 size, glm::vec4 colour, glm::vec3 euler) {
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

void headlights(Build& b, Object& car, const std::string& name, const DressedCar& dressed, engine::BrakeLights* brakes) {
  if (!b.time) {
    engine::log_error("headlights of " + name + ": no time of day to switch them");
    return;
  }
  TimeOfDay& t = *b.time;
  if (dressed.body)
    t.lamps.push_back(
        {engine::Ref<engine::MeshRenderer>(*dressed.body), engine::modeller::head_lights, {2.6f, 2.5f, 2.2f}});
  if (brakes) t.brake_lights.emplace_back(*brakes);
  Object& beams = b.e.create(name + " Headlights", &car);
  // The beam: a long pool on the road starting at the bumper, brightest where the two lamps meet.
  auto& pool = beams.add<engine::LightGlow>();
  pool.size = {7.f, 30.f};
  pool.offset = {0.f, 0.f, dressed.nose_z + 14.f};
  pool.color = {0.5f, 0.47f, 0.38f};
  auto& near = beams.add<engine::LightGlow>();
  near.size = {4.5f, 11.f};
  near.offset = {0.f, 0.f, dressed.nose_z + 5.f};
  near.color = {0.35f, 0.33f, 0.27f};
  for (const glm::vec3& lamp : dressed.head_lamps) {
    auto& halo = beams.add<engine::LightGlow>();
    halo.kind = engine::GlowKind::halo;
    halo.size = {1.5f, 1.5f};
    halo.offset = lamp + glm::vec3(0.f, 0.f, 0.05f);
    halo.color = {0.75f, 0.72f, 0.6f};
    halo.facing = {0.f, 0.f, 1.f};
  }
  beams.set_active(false);
  t.lit_at_dusk.emplace_back(beams);
}

// Works in world coordinates, unlike shape(), so a parent's offset does not shift the result;
// pitch and roll are reset to zero.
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
  // The light of the day (or the dusk of the late career levels), set before anything is lit.
  auto& time = e.create("Time Of Day").add<TimeOfDay>();
  // Indices become level numbers counted from 1: a dusk entry at index 7 is stored as 8. The table
  // must hold at least ten entries.
  for (int l = 0; l < 10; ++l)
    if (city::career_levels()[std::size_t(l)].dusk) time.dusk_levels.push_back(l + 1);
  play::Build b{e, gm, ui, &time};

  Object& map = e.create("PCGameMap");
  gm.PCGameMap = engine::Ref<Object>(map);
  // The city builder also makes the generated textures and gives the time of day its sun and dusk
  // look.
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
  // Walkers created from here on get no viewers from the loop above.
  play::build_hud(b);

  Object& levels = e.create("Mode01Levels");
  gm.Mode01Levels = engine::Ref<Object>(levels);
  play::build_career_levels(b, levels);
  play::build_open_world(b, e.create("Open World Missions"));
  Object& gifts = e.create("PCGiftsFreeMode");
  gm.PCGiftsFreeMode = engine::Ref<Object>(gifts);
  play::build_gifts(b, gifts);
}

}  // namespace scenes
