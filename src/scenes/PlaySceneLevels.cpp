// The ten career levels: each a criminal's car fleeing round its own loop, its health bar, the
// arrest camera that watches it from the side and the wreck it becomes; and the start points of
// the policeman and his car (entry 4 is also the start of free roam).
#include <string>

#include "audio/CarSound.h"
#include "gameplay/ArrestCameraSpot.h"
#include "platform/core/thin_prop_fader.h"
#include "gameplay/EnemyVahicle.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlaySceneWreckPaint.h"
#include "gameplay/TimeOfDay.h"
#include "gameplay/camera_follow.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/effects/particle_looks.h"
#include "platform/effects/vehicle_effects.h"
#include "platform/vehicle/brake_lights.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
using engine::Shape;
namespace c = scenes::city;

// What each level's criminal drives, after its mission text.

// Smoke and flames over the caught car.
Object& wreck(engine::Engine& e, Object& car, const std::string& name) {
  // The wreck hangs on the car, so its flames and smoke go wherever the car stops, 1.6 above the
  // car's origin and 1.2 ahead of it.
  Object& w = e.create(name, &car);
  w.transform.set_local_position({0.f, 1.6f, 1.2f});
  // Flames licking off the bonnet under a leaning column of black smoke.
  auto& fire = w.add<engine::ParticleEmitter>();
  engine::particle_looks::fire(fire);
  fire.offset = {0.f, 0.1f, 0.f};
  auto& smoke = w.add<engine::ParticleEmitter>();
  engine::particle_looks::wreck_smoke(smoke);
  smoke.offset = {0.f, 0.9f, -0.3f};
  smoke.seed(0x5307u);
  // Switched off from the start, emitters and all. The object still exists, so burnt_when_wrecked
  // can add its component and the game manager can hold a reference to it before any car is
  // caught.
  w.set_active(false);
  return w;
}

// The painted parts of a criminal's car (its body and stripe; cabin and wheels stay as they are)
// and the burnt-out look the wreck leaves on them.
void burnt_when_wrecked(Object& car, Object& wreck) {
  // The parts are found by name, the car's own name plus " Body" or " Stripe", so this must run
  // after criminal_car has dressed the car. A part that is not found, or has no renderer, is
  // skipped without a message and keeps its paint.
  auto& ev = car.add<EnemyVahicle>();
  for (const std::string part : {" Body", " Stripe"})
    if (Object* o = car.find_child(car.name + part, false))
      if (auto* m = o->get<engine::MeshRenderer>()) ev.CarBoby.emplace_back(*m);
  ev.CarMaterial = paint({0.62f, 0.58f, 0.54f, 1.f});  // the texture itself is dark
  ev.CarMaterial.main_texture = "play_scorched";
  // The component sits on the wreck object and not on the car, so it is inactive for as long as
  // the wreck is; it reaches the car's paint through its target.
  wreck.add<PlaySceneWreckPaint>().target = ev;
}

}  // namespace

// Builds the bar as a child of the car, so it travels with it, and hands back the slider and the
// text. The caller must store both where the game can find them: career levels put them in the
// game manager's lists, an open-world driver in its SliderData.
HealthBar health_bar(engine::Engine& e, Object& car, const std::string& slider_name, const std::string& text_name) {
  Object& holder = e.create(car.name + " Health Bar", &car);
  holder.transform.set_local_position({0.f, 3.6f, 0.f});
  auto& canvas = holder.add<engine::ui::Canvas>();
  canvas.world_space = true;
  canvas.world_size = 3.f;
  holder.add<engine::ui::Rect>(glm::vec2(0.5f), glm::vec2(0.f), glm::vec2(1280.f, 300.f));
  // Bar and label share the holder's 1280 by 300 area without overlapping: the bar is 140 high
  // about 40, so -30 to 110, and the label 120 high about -100, so -160 to -40.
  Object& bar = e.create(slider_name, &holder);
  bar.add<engine::ui::Rect>(glm::vec2(0.5f), glm::vec2(0.f, 40.f), glm::vec2(1100.f, 140.f));
  bar.add<engine::ui::Image>(glm::vec4(0.1f, 0.1f, 0.1f, 0.8f)).blocks_pointer = false;
  auto& slider = bar.add<engine::ui::Slider>();
  slider.min_value = 0.f;
  slider.max_value = 100.f;
  slider.whole_numbers = true;
  slider.interactable = false;
  // Set after the range above, so that 100 lies within it. The label starts at "100" to agree with
  // it; nothing here ties the two together afterwards.
  slider.set_value_silently(100.f);
  Object& label = e.create(text_name, &holder);
  label.add<engine::ui::Rect>(glm::vec2(0.5f), glm::vec2(0.f, -100.f), glm::vec2(600.f, 120.f));
  auto& text = label.add<engine::ui::Text>("100", 110.f);
  text.bold = true;
  return {slider, text};
}

Object& criminal_car(engine::Engine& e, Object& parent, const std::string& name, const CarLook& look,
                     const std::vector<glm::vec3>& loop, int start, float kmh, Build* lit) {
  const int n = int(loop.size());
  start = n > 0 ? ((start % n) + n) % n : 0;
  Object& route = e.create(name + " Route", &parent);
  std::vector<engine::Ref<Object>> points;
  for (int k = 0; k < n; ++k) {
    Object& p = e.create(name + " Route " + std::to_string(k), &route);
    p.transform.set_local_position(loop[std::size_t(k)]);
    points.emplace_back(p);
  }
  Object& car = e.create(name, &parent);
  car.tag = "EnemyCar";
  const glm::vec3 from = n > 0 ? loop[std::size_t(start)] : glm::vec3(0.f);
  const glm::vec3 to = n > 1 ? loop[std::size_t((start + 1) % n)] : from + glm::vec3(0, 0, 1);
  car.transform.set_local_position(from + glm::vec3(0.f, 0.6f, 0.f));
  car.transform.set_local_euler_angles({0.f, c::heading(from, to), 0.f});
  auto& v = engine::VehicleController::equip(car, 1700.f, look.size);
  v.max_speed_kmh = kmh + 25.f;
  v.powertrain.params.power = 200000.f;
  const DressedCar dressed = car_body(e, car, name, look, driven_frame(v));
  for (int k = 0; k < 4; ++k) v.wheel_visuals[std::size_t(k)] = engine::Ref<Object>(*dressed.wheels[std::size_t(k)]);
  engine::VehicleEffects::equip(car);
  auto& brakes = car.add<engine::BrakeLights>();
  brakes.lamps = engine::Ref<engine::MeshRenderer>(dressed.body);
  brakes.slot = engine::modeller::tail_lights;
  if (lit) headlights(*lit, car, name, dressed, &brakes);
  CarSound::equip(e, car, sounds::EngineBody::sports, false);
  auto& ai = car.add<engine::AiDriver>();
  ai.waypoints = points;
  ai.target_speed_kmh = kmh;
  ai.current = n > 1 ? (start + 1) % n : 0;
  return car;
}

void build_career_levels(Build& b, Object& parent) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  const auto& levels = c::career_levels();
  Object& starts = e.create("Start Points");
  for (int l = 0; l < 10; ++l) {
    const c::CareerLevel& L = levels[std::size_t(l)];
    const std::string idx = "[" + std::to_string(l) + "]";
    Object& level = e.create("PCGameLevel" + idx, &parent);
    level.add_alias("Career Level " + std::to_string(l + 1));
    const std::string car_name = "Criminal Car " + std::to_string(l + 1);
    Object& car = criminal_car(e, level, car_name, criminal_look(int(l) + 1),
                               c::lane_points(L.loop, c::lane_offset, true), L.start_index, L.flee_kmh, &b);
    HealthBar hb = health_bar(e, car, "Slider" + idx, "SliderValueText" + idx);
    Object& damage = wreck(e, car, "PCLevelEndCarDamage" + idx);
    burnt_when_wrecked(car, damage);
    gm.PCLevelEndCarDamage.emplace_back(damage);

    // The arrest camera watches the caught car from its side and a little above.
    Object& cam = e.create("PCLevelEndCamera" + idx, &level);
    cam.transform.set_local_position(car.transform.position() + glm::vec3(9.f, 4.f, 0.f));
    auto& camera = cam.add<engine::Camera>();
    camera.depth = 5.f;
    if (b.time) b.time->cameras.emplace_back(camera);
    cam.add<engine::AudioListener>();
    auto& follow = cam.add<camera_follow>();
    follow.target = engine::Ref<Object>(car);
    follow.offset = {9.f, 4.f, 3.f};
    follow.smoot_speed = 0.08f;
    // From wherever the car is caught: a spot with the car in clear view, not inside a wall.
    cam.add<ArrestCameraSpot>();
    cam.add<engine::ThinPropFader>();
    cam.set_active(false);
    gm.PCLevelEndCamera.emplace_back(cam);
    gm.Slider.emplace_back(hb.slider);
    gm.SliderValueText.emplace_back(hb.text);
    gm.PCGameLevel.emplace_back(level);

    Object& man_at = e.create("PCPolicemanPosition" + idx, &starts);
    place(man_at, L.policeman_start + glm::vec3(0.f, 0.05f, 0.f), L.policeman_yaw);
    Object& car_at = e.create("PCPoliceCarPosition" + idx, &starts);
    place(car_at, L.car_start + glm::vec3(0.f, 0.6f, 0.f), L.car_yaw);
    gm.PCPolicemanPosition.emplace_back(man_at);
    gm.PCPoliceCarPosition.emplace_back(car_at);
  }
}

}  // namespace scenes::play
