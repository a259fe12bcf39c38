// What stands on the streets apart from the blocks' own furniture: traffic lights at the
// crossings, zebra crossings and manholes on the roads, and bus stops on the pavements. None has
// a collider: they are scenery a walker passes and a car would only clip. Each kind is one
// shared mesh, so every copy of it in view is one instanced draw.
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/modeller/prop_model.h"
#include "platform/modeller/slot_mesh.h"
#include "scenes/MaterialSlot.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
namespace c = scenes::city;
namespace mdl = engine::modeller;

Object& prop(engine::Engine& e, Object& parent, const std::string& name, const std::string& mesh_name,
             std::shared_ptr<const engine::MeshAsset> (*make)(), std::vector<engine::Material> slots, glm::vec3 at,
             float yaw) {
  Object& o = e.create(name, &parent);
  place(o, at, yaw);
  o.add<engine::MeshRenderer>(e.meshes().get_or_make(mesh_name, make), std::move(slots));
  return o;
}

// Right of travel on the ground.
glm::vec3 right_of(glm::vec3 d) { return {d.z, 0.f, -d.x}; }

bool road_runs(int i, int j, glm::vec3 d) {
  // A road leaves crossing (i, j) toward d when the grid goes on that way.
  const int ni = i + int(d.x), nj = j + int(d.z);
  return ni >= 0 && nj >= 0 && ni < c::lines && nj < c::lines;
}

// A traffic light at each crossing inside the grid, on the corner at the driver's right, for
// the approach from the south or from the west by turns: the north-south road shows green,
// the east-west one red.
void traffic_lights(engine::Engine& e, Object& parent) {
  for (int j = 1; j + 1 < c::lines; ++j)
    for (int i = 1; i + 1 < c::lines; ++i) {
      const glm::vec3 centre{c::line(i), 0.f, c::line(j)};
      for (const glm::vec3 d : {(i + j) % 2 ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(1.f, 0.f, 0.f)}) {
        const bool green = d.z != 0.f;
        const float corner = c::road_width * 0.5f + 1.2f;
        const glm::vec3 at = centre + right_of(d) * corner - d * corner;
        // Each state its own mesh on the city's atlas: one part, one draw for all in view.
        const std::string mesh = green ? "traffic light green" : "traffic light red";
        auto lights = e.meshes().get_or_make(mesh, [green] {
          return mdl::traffic_light_mesh({atlas_region(AtlasPiece::metal), atlas_region(AtlasPiece::dark),
                                          atlas_region(green ? AtlasPiece::signal_red_off : AtlasPiece::signal_red),
                                          atlas_region(AtlasPiece::signal_amber_off),
                                          atlas_region(green ? AtlasPiece::signal_green : AtlasPiece::signal_green_off)});
        });
        Object& o = e.create("Traffic Light " + std::to_string(i) + " " + std::to_string(j) + (green ? " N" : " E"),
                             &parent);
        place(o, at, c::heading({0.f, 0.f, 0.f}, -d));
        o.add<engine::MeshRenderer>(lights, std::vector<engine::Material>{slot({1.f, 1.f, 1.f, 1.f}, "city_atlas")});
      }
    }
}

// Zebra crossings on every arm of every crossing, and manhole covers along the roads.
void road_marks(engine::Engine& e, Object& parent) {
  enum { zebra = 0, cover, marks };
  mdl::SlotMesh m(marks);
  const float half = c::road_width * 0.5f, y = 0.035f;
  for (int j = 0; j < c::lines; ++j)
    for (int i = 0; i < c::lines; ++i) {
      const glm::vec3 centre{c::line(i), y, c::line(j)};
      for (const glm::vec3 d :
           {glm::vec3(1.f, 0.f, 0.f), glm::vec3(-1.f, 0.f, 0.f), glm::vec3(0.f, 0.f, 1.f), glm::vec3(0.f, 0.f, -1.f)}) {
        if (!road_runs(i, j, d)) continue;
        const glm::vec3 r = right_of(d) * (half - 0.5f);
        const glm::vec3 a = centre + d * (half + 1.f), b = centre + d * (half + 4.f);
        // u across the road in stripe pitches of 1.2 m.
        const float u = (2.f * (half - 0.5f)) / 1.2f;
        m.quad_facing(zebra, a - r, a + r, b + r, b - r, {0.f, 1.f, 0.f}, {0.f, 0.f}, {u, 1.f});
        // A cover in the lane a third of the way to the next crossing.
        const glm::vec3 p = centre + d * (c::spacing * 0.33f) + right_of(d) * c::lane_offset * 0.6f;
        m.quad_facing(cover, p + glm::vec3(-0.4f, 0.f, -0.4f), p + glm::vec3(0.4f, 0.f, -0.4f),
                      p + glm::vec3(0.4f, 0.f, 0.4f), p + glm::vec3(-0.4f, 0.f, 0.4f), {0.f, 1.f, 0.f});
      }
    }
  Object& o = e.create("City Road Marks", &parent);
  auto mesh = engine::MeshAsset::make("road marks", m.finish());
  auto& mr = o.add<engine::MeshRenderer>(mesh, std::vector<engine::Material>{slot({1.f, 1.f, 1.f, 1.f}, "city_zebra"),
                                                                             slot({0.16f, 0.16f, 0.17f, 1.f}, "", 0.4f)});
  mr.cast_shadow = false;
}

// Bus stops along the pavements of some blocks (the benches, bins and signs are merged into
// each district's look).
void furniture(engine::Engine& e, Object& parent) {
  const float kerb = c::spacing * 0.5f - c::road_width * 0.5f - 0.9f;  // from the block's centre
  for (const c::BusStop& bs : c::bus_stops()) {
    const glm::vec3 centre{c::block_centre(bs.bi), 0.15f, c::block_centre(bs.bj)};
    const std::string side = "Block " + std::to_string(bs.bi) + " " + std::to_string(bs.bj) + " Side " +
                             std::to_string(bs.side);
    const glm::vec3 d = c::block_sides[std::size_t(bs.side) % 4], a = right_of(d);
    std::vector<engine::Material> stop(mdl::stop_slots);
    stop[mdl::stop_frame] = slot({0.25f, 0.27f, 0.30f, 1.f}, "", 0.3f);
    // Dark glossy glass, opaque: see-through faces would each be drawn apart.
    stop[mdl::stop_glass] = slot({0.16f, 0.22f, 0.27f, 1.f}, "", 0.8f);
    stop[mdl::stop_roof] = slot({0.85f, 0.86f, 0.88f, 1.f});
    stop[mdl::stop_panel] = slot({0.95f, 0.92f, 0.8f, 1.f}, "", 0.f, {0.6f, 0.55f, 0.4f});
    prop(e, parent, side + " Bus Stop", "bus stop", &mdl::bus_stop_mesh, stop, centre + d * (kerb - 0.4f) - a * 10.f,
         c::heading({0.f, 0.f, 0.f}, d));
  }
}

}  // namespace

void build_streets(Build& b, Object& map) {
  engine::Engine& e = b.e;
  Object& streets = e.create("City Streets", &map);
  traffic_lights(e, streets);
  road_marks(e, streets);
  furniture(e, streets);
}

}  // namespace scenes::play
