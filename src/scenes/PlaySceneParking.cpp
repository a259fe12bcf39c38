// Cars parked along the kerbs (PlayCityParking says where). Each body type is one mesh of one
// part on the city's atlas, wheels and all, with a far copy: every parked car of that type in
// view is one instanced draw, its paint the instance's colour (the atlas's paint swatch is
// white, and the glass, trim and tyres dark enough to take any tint). Each car has a fixed box
// collider, as the blocks do: nothing moves it, and the player cannot drive through it.
#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/modeller/slot_mesh.h"
#include "platform/modeller/vehicle_model.h"
#include "platform/physics/collider.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayCityParking.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
namespace c = scenes::city;
namespace mdl = engine::modeller;

// Near enough to see a car's detail; beyond, its far copy.
constexpr float detail_within = 22.f;

// The atlas slots of a parked car's mesh: its body's parts, then its wheels'.
constexpr std::size_t tyre_slot = mdl::body_slots, rim_slot = tyre_slot + 1, shadow_slot = rim_slot + 1,
                      car_slots = shadow_slot + 1;

CarLook parked_look(int body) {
  static const Body bodies[c::parked_bodies] = {Body::saloon, Body::hatchback, Body::suv};
  if (body < 0 || body >= c::parked_bodies) {
    engine::log_error("parked car body " + std::to_string(body) + " is not one of the parked types: a saloon");
    body = 0;
  }
  CarLook l;
  l.body = bodies[body];
  l.size = c::parked_size;
  l.livery = false;
  return l;
}

std::vector<mdl::AtlasRegion> car_regions() {
  std::vector<mdl::AtlasRegion> r(car_slots);
  r[mdl::paint] = atlas_region(AtlasPiece::white);
  r[mdl::accent] = atlas_region(AtlasPiece::white);
  r[mdl::glass] = atlas_region(AtlasPiece::dark);
  r[mdl::trim] = atlas_region(AtlasPiece::dark);
  r[mdl::head_lights] = atlas_region(AtlasPiece::lamp);
  r[mdl::tail_lights] = atlas_region(AtlasPiece::signal_red);
  r[tyre_slot] = atlas_region(AtlasPiece::dark);
  r[rim_slot] = atlas_region(AtlasPiece::metal);
  r[shadow_slot] = atlas_region(AtlasPiece::dark);
  return r;
}

// A dark patch on the road under the car, a little wider than it: its shadow on either tier
// (a blob shadow's soft sprite is dear to fill, one for each of many cars).
void shadow_patch(mdl::SlotMesh& m, glm::vec3 size) {
  const float x = size.x * 0.5f + 0.2f, z = size.z * 0.5f + 0.25f, y = 0.05f;
  m.quad_facing(shadow_slot, {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}, {0.f, 1.f, 0.f});
}

// Near: the modeller's coarse body on four coarse wheels.
engine::MeshData near_mesh(const CarLook& look) {
  const CarFrame f = parked_frame(look.size);
  mdl::SlotMesh m(car_slots);
  m.use_atlas(car_regions());
  const engine::MeshData body = mdl::build_body(body_spec(look, f), true);
  for (std::size_t p = 0; p < body.parts.size() && p < mdl::body_slots; ++p) m.append_part(p, body, p, glm::mat4(1.f));
  const engine::MeshData wheel = mdl::build_wheel({f.wheel_radius, 0.26f, 5}, true);
  for (int k = 0; k < 4; ++k) {
    const glm::vec3 at{(k % 2 ? 1.f : -1.f) * f.track_half_width, f.ground + f.wheel_radius,
                       k < 2 ? f.front_axle : f.rear_axle};
    const glm::mat4 t = glm::translate(glm::mat4(1.f), at);
    m.append_part(tyre_slot, wheel, mdl::tyre, t);
    m.append_part(rim_slot, wheel, mdl::rim, t);
  }
  shadow_patch(m, look.size);
  return m.finish();
}

// Far: the same outline in some fifty triangles. A lower body from the side profile (nose,
// hood, deck, tail), a cabin of glass with its roof, lamps, and a dark disc for each wheel on the
// body's side: a row of them down the street reads as cars, and costs next to nothing.
engine::MeshData far_mesh(const CarLook& look) {
  const CarFrame f = parked_frame(look.size);
  const mdl::BodySpec s = body_spec(look, f);
  mdl::SlotMesh m(car_slots);
  m.use_atlas(car_regions());
  const float hw = s.width * 0.5f, front = s.length * 0.5f, back = -s.length * 0.5f, low = s.clearance;
  const float screen = front - s.hood_length, top_front = screen - s.windscreen_length;
  const float top_back = std::max(top_front - s.roof_length, back + 0.1f);
  const float rear = std::max(top_back - s.rear_window_length, back);
  const float deck = rear > back + 0.05f ? s.deck_height : s.tail_height;
  // The side profile, nose to tail, over the sill line.
  const glm::vec2 prof[4] = {{front, s.nose_height}, {screen, s.hood_height}, {rear, deck}, {back, s.tail_height}};
  for (float x : {-hw, hw}) {
    const glm::vec3 out{x, 0.f, 0.f};
    for (int k = 0; k < 3; ++k) {
      const glm::vec2 a = prof[k], b = prof[k + 1];
      m.quad_facing(mdl::paint, {x, low, a.x}, {x, a.y, a.x}, {x, b.y, b.x}, {x, low, b.x}, out);
    }
  }
  auto across = [&](std::size_t slot, glm::vec2 a, glm::vec2 b, float wa, float wb, glm::vec3 out) {
    m.quad_facing(slot, {-wa, a.y, a.x}, {wa, a.y, a.x}, {wb, b.y, b.x}, {-wb, b.y, b.x}, out);
  };
  across(mdl::paint, {front, low}, prof[0], hw, hw, {0.f, 0.f, 1.f});
  for (int k = 0; k < 3; ++k) across(mdl::paint, prof[k], prof[k + 1], hw, hw, {0.f, 1.f, 0.f});
  across(mdl::paint, prof[3], {back, low}, hw, hw, {0.f, 0.f, -1.f});
  // The cabin: windscreen, roof, rear window and side windows, drawn in at the top.
  const float base = hw - 0.04f, roof = hw - s.tumblehome;
  const glm::vec2 c0{screen, s.hood_height}, c1{top_front, s.height}, c2{top_back, s.height}, c3{rear, deck};
  across(mdl::glass, c0, c1, base, roof, {0.f, 0.6f, 1.f});
  across(mdl::paint, c1, c2, roof, roof, {0.f, 1.f, 0.f});
  across(mdl::glass, c2, c3, roof, base, {0.f, 0.6f, -1.f});
  for (float sx : {-1.f, 1.f})
    m.quad_facing(mdl::glass, {sx * base, c0.y, c0.x}, {sx * roof, c1.y, c1.x}, {sx * roof, c2.y, c2.x},
                  {sx * base, c3.y, c3.x}, {sx, 0.f, 0.f});
  // Lamps on the nose and the tail.
  const float lamp_lo = low + 0.22f, lamp_hi = std::max(s.nose_height - 0.08f, lamp_lo + 0.1f);
  for (float sx : {-1.f, 1.f}) {
    const float x0 = sx * (hw - 0.12f), x1 = sx * (hw - 0.45f);
    m.quad_facing(mdl::head_lights, {x0, lamp_lo, front + 0.01f}, {x1, lamp_lo, front + 0.01f},
                  {x1, lamp_hi, front + 0.01f}, {x0, lamp_hi, front + 0.01f}, {0.f, 0.f, 1.f});
    const float t_hi = std::max(s.tail_height - 0.08f, lamp_lo + 0.1f);
    m.quad_facing(mdl::tail_lights, {x0, lamp_lo, back - 0.01f}, {x1, lamp_lo, back - 0.01f}, {x1, t_hi, back - 0.01f},
                  {x0, t_hi, back - 0.01f}, {0.f, 0.f, -1.f});
  }
  // A hexagon of tyre on the side at each wheel.
  for (int k = 0; k < 4; ++k) {
    const float sx = k % 2 ? 1.f : -1.f, x = sx * (hw + 0.01f);
    const glm::vec3 hub{x, f.ground + f.wheel_radius, k < 2 ? f.front_axle : f.rear_axle};
    const glm::vec3 n{sx, 0.f, 0.f};
    glm::vec3 ring[6];
    std::uint32_t id[6];
    for (int j = 0; j < 6; ++j) {
      const float a = glm::radians(60.f * float(j));
      ring[j] = hub + glm::vec3(0.f, std::sin(a), std::cos(a)) * f.wheel_radius;
      id[j] = m.vertex(ring[j], n);
    }
    // Counter-clockwise seen from outside.
    const bool flip = glm::dot(glm::cross(ring[1] - ring[0], ring[2] - ring[0]), n) < 0.f;
    for (int j = 1; j + 1 < 6; ++j) {
      if (flip) m.tri(tyre_slot, id[0], id[j + 1], id[j]);
      else m.tri(tyre_slot, id[0], id[j], id[j + 1]);
    }
  }
  shadow_patch(m, look.size);
  return m.finish();
}

std::shared_ptr<const engine::MeshAsset> parked_mesh(engine::Engine& e, int body) {
  const std::string name = "parked car " + std::to_string(body);
  return e.meshes().get_or_make(name, [&] {
    const CarLook look = parked_look(body);
    return engine::MeshAsset::make(name, near_mesh(look), far_mesh(look), detail_within);
  });
}

}  // namespace

void build_parking(Build& b, Object& map) {
  engine::Engine& e = b.e;
  Object& group = e.create("City Parked Cars", &map);
  int n = 0;
  for (const c::ParkedCar& p : c::parked_cars()) {
    Object& car = e.create("Parked Car " + std::to_string(++n), &group);
    place(car, p.position, p.yaw);
    engine::Material m;
    m.color = c::parked_paint(p.paint);
    m.main_texture = "city_atlas";
    m.gloss = 0.25f;
    car.add<engine::MeshRenderer>(parked_mesh(e, p.body), std::vector<engine::Material>{m});
    car.add<engine::BoxCollider>(c::parked_size, glm::vec3(0.f, c::parked_size.y * 0.5f, 0.f));
  }
}

}  // namespace scenes::play
