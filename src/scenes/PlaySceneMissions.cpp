// The open world's nine missions and free roam's gifts. What a mission keeps in the scene (cones,
// props, its start point) sits in OpenWorldMisson[n-1], shown while it runs; what is used up
// (checkpoint rings, the end point with its map marker and beacon, the fleeing driver) comes from
// the template OpenWorldLevelData[n-1], copied in afresh on each acceptance.
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/Rotation.h"
#include "gameplay/SliderData.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/minimap/minimap.h"
#include "platform/physics/collider.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
using engine::Shape;
namespace c = scenes::city;

// Gold marks the destination and red the fleeing driver, on the map as well as in the props, so
// the two stay distinct on the minimap.
const glm::vec4 red{0.898f, 0.220f, 0.231f, 1.f};
const glm::vec4 gold{0.988f, 0.639f, 0.067f, 1.f};

// Index i counts from 0, so mission 1 is "OpenWorldLevelData[0]". Registration and the list given
// to the GameManager both build the name here, which keeps them identical.
std::string template_name(int i) { return "OpenWorldLevelData[" + std::to_string(i) + "]"; }

// A glowing ring across the road, and the trigger that counts it.
void checkpoint(engine::Engine& e, Object& parent, const std::string& name, glm::vec3 at, float yaw) {
  Object& cp = e.create(name, &parent);
  cp.tag = "CheckPoint";
  place(cp, at, yaw);
  // The box is 6 high and centred 3 up, so it stands on the road. Its long side follows the yaw
  // given to the checkpoint.
  auto& box = cp.add<engine::BoxCollider>(glm::vec3(c::road_width, 6.f, 3.f), glm::vec3(0.f, 3.f, 0.f));
  box.is_trigger = true;
  Object& ring = shape(e, cp, name + " Ring", Shape::torus, {0.f, 5.5f, 0.f}, {17.f, 17.f, 17.f},
                       {0.2f, 0.9f, 1.f, 0.9f}, {90.f, 0.f, 0.f});
  auto& mr = *ring.get<engine::MeshRenderer>();
  mr.material().emission = {0.2f, 1.2f, 1.5f};
  // A ring of light must not throw a shadow on the road.
  mr.cast_shadow = false;
}

// The destination: a trigger over the road, its map marker and a column of light above it.
void end_point(engine::Engine& e, Object& parent, const std::string& name, glm::vec3 at) {
  Object& ep = e.create(name, &parent);
  ep.tag = "EndPoint";
  ep.transform.set_local_position(at);
  // There is no yaw here, so the box keeps to the world's axes: a road's width along x and 10
  // along z.
  auto& box = ep.add<engine::BoxCollider>(glm::vec3(c::road_width, 6.f, 10.f), glm::vec3(0.f, 3.f, 0.f));
  box.is_trigger = true;
  ep.add<engine::minimap::MapMarker>(gold, 30.f);
  // 120 tall and centred at 60, the column starts at the ground; its low alpha lets the city show
  // through.
  Object& beacon = shape(e, ep, name + " Beacon", Shape::cylinder, {0.f, 60.f, 0.f}, {3.f, 120.f, 3.f},
                         {1.f, 0.85f, 0.3f, 0.35f});
  beacon.get<engine::MeshRenderer>()->material().emission = {1.5f, 1.2f, 0.4f};
  beacon.get<engine::MeshRenderer>()->cast_shadow = false;
  Object& pad = shape(e, ep, name + " Pad", Shape::cylinder, {0.f, 0.05f, 0.f}, {10.f, 0.1f, 10.f}, gold);
  pad.get<engine::MeshRenderer>()->material().emission = {0.8f, 0.5f, 0.05f};
  // The light has its own object so that it can hang 4 above the road while the trigger and marker
  // stay at the destination.
  Object& glow = e.create(name + " Light", &ep);
  glow.transform.set_local_position({0.f, 4.f, 0.f});
  auto& l = glow.add<engine::Light>();
  l.color = {1.f, 0.8f, 0.35f};
  l.intensity = 2.f;
  l.range = 30.f;
}

// A cone to be knocked: its collider is a trigger, so touching it is reported as an overlap and
// does not stop the car. Body and base are each raised by half their height to rest on the road.
void cone(engine::Engine& e, Object& parent, const std::string& name, glm::vec3 at) {
  Object& o = e.create(name, &parent);
  o.tag = "Hit";
  o.transform.set_local_position(at);
  auto& box = o.add<engine::BoxCollider>(glm::vec3(0.6f, 1.f, 0.6f), glm::vec3(0.f, 0.5f, 0.f));
  box.is_trigger = true;
  shape(e, o, name + " Body", Shape::cone, {0.f, 0.45f, 0.f}, {0.55f, 0.9f, 0.55f}, {1.f, 0.45f, 0.05f, 1.f});
  shape(e, o, name + " Base", Shape::box, {0.f, 0.03f, 0.f}, {0.7f, 0.06f, 0.7f}, {0.1f, 0.1f, 0.1f, 1.f});
}

// Scenery that tells each call's story, next to its destination.
void props(engine::Engine& e, Object& m, int n) {
  // Missions are numbered from 1 but stored from 0, so n must be 1 to 9. The props hang under m,
  // not under the copied template, and so outlast each attempt. Missions 1, 4 and 7 fall to the
  // default and get none.
  const c::Mission& mi = c::missions()[std::size_t(n - 1)];
  const std::string name = "Mission " + std::to_string(n);
  const glm::vec3 at = mi.end_point;
  switch (n) {
    case 2: {
      Object& sign = shape(e, m, name + " Bank Sign", Shape::box, at + glm::vec3(-14.f, 9.f, 0.f), {1.f, 3.f, 14.f},
                           gold);
      sign.get<engine::MeshRenderer>()->material().emission = {0.5f, 0.35f, 0.05f};
      Object& van = e.create(name + " Getaway Van", &m);
      place(van, at + glm::vec3(-5.f, 0.f, 8.f), 0.f);
      CarLook look{Body::van, {0.2f, 0.2f, 0.22f, 1.f}, {0.2f, 0.2f, 0.22f, 1.f}, {2.0f, 1.5f, 5.0f}};
      look.livery = false;
      // Nobody drives this van, so it has no vehicle controller and its frame comes from the size
      // alone.
      car_body(e, van, name + " Getaway Van", look, parked_frame(look.size));
      break;
    }
    case 5:
      for (int k = 0; k < 2; ++k) {
        Object& wreck = e.create(name + " Crashed Car " + std::to_string(k), &m);
        // Car 0 stands at (-5, 0, 12) from the destination, turned 30 degrees; car 1 at (5, 0,
        // 14), turned 200.
        place(wreck, at + glm::vec3(k ? 5.f : -5.f, 0.f, 12.f + 2.f * float(k)), k ? 200.f : 30.f);
        CarLook look{k ? Body::hatchback : Body::saloon,
                     k ? glm::vec4(0.2f, 0.3f, 0.7f, 1.f) : red,
                     red,
                     {1.9f, 0.9f, 4.5f}};
        look.livery = false;
        car_body(e, wreck, name + " Crashed Car " + std::to_string(k), look, parked_frame(look.size));
      }
      break;
    case 6: {
      Object& station = e.create(name + " Fuel Station", &m);
      // Set 18 along z, the 10-deep canopy covers 13 to 23 and stays clear of the end point's
      // trigger, which reaches only 5.
      station.transform.set_local_position(at + glm::vec3(0.f, 0.f, 18.f));
      shape(e, station, name + " Canopy", Shape::box, {0.f, 5.f, 0.f}, {18.f, 0.6f, 10.f}, {0.9f, 0.9f, 0.9f, 1.f});
      // k % 2 picks the side in x and k / 2 the row in z: 0 is (-8, -4), 1 is (8, -4), 2 is (-8,
      // 4), 3 is (8, 4).
      for (int k = 0; k < 4; ++k)
        shape(e, station, name + " Pillar " + std::to_string(k), Shape::cylinder,
              {k % 2 ? 8.f : -8.f, 2.5f, k / 2 ? 4.f : -4.f}, {0.5f, 5.f, 0.5f}, {0.8f, 0.1f, 0.1f, 1.f});
      for (int k = 0; k < 2; ++k)
        shape(e, station, name + " Pump " + std::to_string(k), Shape::box, {k ? 3.f : -3.f, 0.9f, 0.f},
              {0.8f, 1.8f, 0.6f}, red);
      break;
    }
    case 9: {
      Object& woman = e.create(name + " Old Woman", &m);
      woman.transform.set_local_position(at + glm::vec3(9.f, 0.f, 4.f));
      shape(e, woman, name + " Old Woman Body", Shape::cylinder, {0.f, 0.7f, 0.f}, {0.5f, 1.4f, 0.5f},
            {0.6f, 0.3f, 0.5f, 1.f});
      shape(e, woman, name + " Old Woman Head", Shape::sphere, {0.f, 1.6f, 0.f}, glm::vec3(0.3f),
            {0.85f, 0.7f, 0.6f, 1.f});
      break;
    }
    case 3:
    case 8: {
      // A gantry over the start of the straight.
      Object& gantry = e.create(name + " Speed Gantry", &m);
      // Measured from the car's start, unlike the other props. The beam is built along its own x,
      // and the 90 degree yaw lays it along z, across a street that runs along x.
      place(gantry, mi.car_start + glm::vec3(40.f, 0.f, c::lane_offset), 90.f);
      shape(e, gantry, name + " Gantry Beam", Shape::box, {0.f, 7.f, 0.f}, {24.f, 1.2f, 0.6f}, {0.1f, 0.3f, 0.8f, 1.f});
      for (float x : {-12.f, 12.f})
        shape(e, gantry, name + " Gantry Leg " + std::to_string(int(x)), Shape::box, {x, 3.5f, 0.f}, {0.5f, 7.f, 0.5f},
              {0.3f, 0.3f, 0.3f, 1.f});
      break;
    }
    default: break;
  }
}

// What mission n copies into the scene when it is accepted.
Object& mission_copy(engine::Engine& e, int n) {
  // Runs on every acceptance. Everything is created under the returned root, so removing that one
  // object clears the whole attempt, the driver and his route included.
  const c::Mission& mi = c::missions()[std::size_t(n - 1)];
  Object& go = e.create("go");
  go.add_alias(template_name(n - 1) + " Copy");
  // checkpoint_yaw is read with the same index, so it needs at least one entry for each
  // checkpoint.
  for (std::size_t k = 0; k < mi.checkpoints.size(); ++k)
    checkpoint(e, go, "Mission " + std::to_string(n) + " Checkpoint " + std::to_string(k + 1), mi.checkpoints[k],
               mi.checkpoint_yaw[k]);
  if (mi.has_end_point) end_point(e, go, "Mission " + std::to_string(n) + " End Point", mi.end_point);
  // An empty loop means the mission has no fleeing driver. Otherwise he starts at point 0 of the
  // loop and, if it has more than one, heads for point 1.
  if (!mi.criminal_loop.empty()) {
    const CarLook look{Body::coupe, {0.55f, 0.15f, 0.60f, 1.f}, {0.95f, 0.85f, 0.2f, 1.f}, {1.9f, 0.9f, 4.6f}};
    Object& car = criminal_car(e, go, "Mission " + std::to_string(n) + " Drugged Driver", look,
                               c::lane_points(mi.criminal_loop, c::lane_offset, true), 0, mi.criminal_kmh);
    HealthBar hb = health_bar(e, car, "OpenWorldMissonSlider", "OpenWorldMissonSliderText");
    // This health bar exists only once the mission is accepted, so it can't be put in the
    // GameManager's lists beforehand as the career levels' bars are. The car carries the
    // references itself.
    auto& data = car.add<SliderData>();
    data.OpenWorldMissonSlider = engine::Ref<engine::ui::Slider>(hb.slider);
    data.OpenWorldMissonSliderText = engine::Ref<engine::ui::Text>(hb.text);
    car.add<engine::minimap::MapMarker>(red, 26.f);
  }
  return go;
}

}  // namespace

// Only registers the builders; no mission content is created yet. n is captured by value because
// each builder runs long after the loop variable is gone.
void register_mission_templates(engine::Engine& e) {
  for (int n = 1; n <= 9; ++n)
    e.register_template(template_name(n - 1), [n](engine::Engine& en) -> Object& { return mission_copy(en, n); });
}

// Fills three GameManager lists in mission order, so index n-1 means the same mission in each.
// Call it once: a second call would append another nine entries.
void build_open_world(Build& b, Object& parent) {
  engine::Engine& e = b.e;
  GameManager& gm = b.gm;
  Object& start = e.create("PCOpenWorldCarPosition", &parent);
  // Lifted 0.6, like the other car starts, so that the car does not begin sunk into the road.
  place(start, c::open_world_start() + glm::vec3(0.f, 0.6f, 0.f), c::open_world_start_yaw());
  gm.PCOpenWorldCarPosition = engine::Ref<Object>(start);
  for (int n = 1; n <= 9; ++n) {
    const c::Mission& mi = c::missions()[std::size_t(n - 1)];
    const std::string idx = "[" + std::to_string(n - 1) + "]";
    Object& m = e.create("OpenWorldMisson" + idx, &parent);
    m.add_alias("Open World Mission " + std::to_string(n));
    for (std::size_t k = 0; k < mi.cones.size(); ++k)
      cone(e, m, "Mission " + std::to_string(n) + " Cone " + std::to_string(k + 1), mi.cones[k]);
    props(e, m, n);
    // Hidden only after the cones and props are in, and as their parent it hides them all.
    m.set_active(false);
    gm.OpenWorldMisson.emplace_back(m);
    // The start point is a sibling of the mission's object, not a child, so hiding the mission
    // leaves it active.
    Object& at = e.create("OpenWorldCarPosition" + idx, &parent);
    place(at, mi.car_start + glm::vec3(0.f, 0.6f, 0.f), mi.car_yaw);
    gm.OpenWorldCarPosition.emplace_back(at);
    // Only the template's name is stored; the content is built from it on acceptance.
    gm.OpenWorldLevelData.push_back({template_name(n - 1)});
  }
}

void build_gifts(Build& b, Object& parent) {
  engine::Engine& e = b.e;
  const auto boxes = c::gift_boxes();
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const std::string name = "Gift Box " + std::to_string(k + 1);
    Object& g = e.create(name, &parent);
    g.tag = "GiftBox";
    g.transform.set_local_position(boxes[k]);
    // The trigger reaches 1.6 from the centre, past the box's corners at about 1.04, so the gift
    // is reached just before the box is touched.
    auto& s = g.add<engine::SphereCollider>(1.6f);
    s.is_trigger = true;
    auto& spin = g.add<Rotation>();
    spin.yAngle = 2;
    shape(e, g, name + " Box", Shape::box, {0.f, 0.f, 0.f}, glm::vec3(1.2f), red);
    // At 1.25 against the box's 1.2, the ribbons stand 0.025 proud on each side, which keeps their
    // faces from flickering against the box.
    shape(e, g, name + " Ribbon", Shape::box, {0.f, 0.f, 0.f}, {1.25f, 1.25f, 0.25f}, gold);
    shape(e, g, name + " Ribbon Cross", Shape::box, {0.f, 0.f, 0.f}, {0.25f, 1.25f, 1.25f}, gold);
  }
}

}  // namespace scenes::play
