// The city of the play scene: ground and walls, the street grid with its markings, pavements,
// blocks of buildings, parks, street lamps and the ring highway with its four connectors.
// Static scenery only: each built-up block is one box collider, so the physics world stays small.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/physics/collider.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
using engine::Shape;
namespace c = scenes::city;

// A small deterministic hash, so the city looks the same on every run.
std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

const glm::vec4 facade_colours[] = {
    {0.80f, 0.76f, 0.70f, 1.f}, {0.62f, 0.66f, 0.72f, 1.f}, {0.72f, 0.55f, 0.45f, 1.f}, {0.90f, 0.88f, 0.82f, 1.f},
    {0.55f, 0.60f, 0.58f, 1.f}, {0.78f, 0.70f, 0.52f, 1.f}, {0.50f, 0.55f, 0.68f, 1.f}, {0.68f, 0.48f, 0.42f, 1.f},
};

void collider_box(engine::Engine& e, Object& parent, const std::string& name, glm::vec3 pos, glm::vec3 size) {
  Object& o = e.create(name, &parent);
  o.transform.set_local_position(pos);
  o.add<engine::BoxCollider>(size);
}

// A flat road piece from a to b on the ground, with its marking texture along it.
void road_piece(engine::Engine& e, Object& parent, const std::string& name, glm::vec3 a, glm::vec3 b, float width,
                const char* texture, float y) {
  const glm::vec3 mid = (a + b) * 0.5f;
  const float len = glm::length(b - a) + width;
  Object& o = shape(e, parent, name, Shape::plane, {mid.x, y, mid.z}, {width, 1.f, len}, {1.f, 1.f, 1.f, 1.f},
                    {0.f, c::heading(a, b), 0.f});
  auto* mr = o.get<engine::MeshRenderer>();
  mr->material().main_texture = texture;
  mr->cast_shadow = false;
}

void building(engine::Engine& e, Object& block, const std::string& name, glm::vec3 pos, glm::vec2 footprint,
              float height, std::uint32_t h) {
  const glm::vec4 col = facade_colours[h % 8];
  Object& o = shape(e, block, name, Shape::box, {pos.x, height * 0.5f, pos.z}, {footprint.x, height, footprint.y}, col);
  o.get<engine::MeshRenderer>()->material().main_texture =
      height <= 16.f ? "play_windows_4" : height <= 36.f ? "play_windows_8" : "play_windows_16";
}

void park(engine::Engine& e, Object& block, const std::string& name, std::uint32_t h) {
  const float inner = c::spacing - c::road_width - 2.f * c::pavement;
  shape(e, block, name + " Lawn", Shape::box, {0.f, 0.13f, 0.f}, {inner, 0.1f, inner}, {0.30f, 0.55f, 0.28f, 1.f});
  for (int k = 0; k < 9; ++k) {
    const float x = float(k % 3 - 1) * 18.f + float(int(mix(h, k) % 5) - 2);
    const float z = float(k / 3 - 1) * 18.f + float(int(mix(h, k + 9) % 5) - 2);
    Object& tree = e.create(name + " Tree " + std::to_string(k), &block);
    tree.transform.set_local_position({x, 0.f, z});
    tree.add<engine::BoxCollider>(glm::vec3(0.9f, 4.f, 0.9f), glm::vec3(0.f, 2.f, 0.f));
    const float tall = 3.5f + float(mix(h, k + 20) % 3);
    shape(e, tree, name + " Trunk " + std::to_string(k), Shape::cylinder, {0.f, tall * 0.5f, 0.f}, {0.6f, tall, 0.6f},
          {0.42f, 0.30f, 0.20f, 1.f});
    shape(e, tree, name + " Crown " + std::to_string(k), Shape::sphere, {0.f, tall + 1.6f, 0.f}, {4.5f, 4.f, 4.5f},
          {0.20f, 0.45f + 0.05f * float(k % 3), 0.22f, 1.f});
  }
}

void lamp(engine::Engine& e, Object& parent, int i, int j, bool lit) {
  const std::string name = "Street Lamp " + std::to_string(i) + " " + std::to_string(j);
  const float edge = c::road_width * 0.5f + 1.f;
  Object& o = e.create(name, &parent);
  o.transform.set_local_position({c::line(i) + edge, 0.f, c::line(j) + edge});
  shape(e, o, name + " Pole", Shape::cylinder, {0.f, 3.5f, 0.f}, {0.25f, 7.f, 0.25f}, {0.25f, 0.27f, 0.30f, 1.f});
  Object& head = shape(e, o, name + " Head", Shape::sphere, {0.f, 7.1f, 0.f}, {0.8f, 0.5f, 0.8f}, {1.f, 0.95f, 0.8f, 1.f});
  head.get<engine::MeshRenderer>()->material().emission = {0.9f, 0.8f, 0.55f};
  head.get<engine::MeshRenderer>()->cast_shadow = false;
  if (lit) {
    Object& l = e.create(name + " Light", &o);
    l.transform.set_local_position({0.f, 6.5f, 0.f});
    auto& light = l.add<engine::Light>();
    light.color = {1.f, 0.86f, 0.6f};
    light.intensity = 0.8f;
    light.range = 22.f;
  }
}

}  // namespace

void build_city(Build& b, Object& map) {
  engine::Engine& e = b.e;
  make_textures();

  Object& sun = e.create("City Sun", &map);
  sun.transform.set_euler_angles({50.f, 35.f, 0.f});
  auto& sl = sun.add<engine::Light>();
  sl.kind = engine::LightKind::directional;
  sl.color = {1.f, 0.97f, 0.9f};

  // One ground plane under everything at y = 0.
  Object& ground = e.create("City Ground", &map);
  ground.add<engine::PlaneCollider>();
  shape(e, ground, "City Ground Surface", Shape::plane, {0.f, 0.f, 0.f}, {2.f * c::world_x + 40.f, 1.f, 2.f * c::world_z + 40.f},
        {0.36f, 0.45f, 0.32f, 1.f})
      .get<engine::MeshRenderer>()
      ->cast_shadow = false;

  // Invisible walls round the edge of the world.
  Object& walls = e.create("City Walls", &map);
  const float wx = c::world_x, wz = c::world_z;
  collider_box(e, walls, "City Wall East", {wx, 10.f, 0.f}, {2.f, 20.f, 2.f * wz});
  collider_box(e, walls, "City Wall West", {-wx, 10.f, 0.f}, {2.f, 20.f, 2.f * wz});
  collider_box(e, walls, "City Wall North", {0.f, 10.f, wz}, {2.f * wx, 20.f, 2.f});
  collider_box(e, walls, "City Wall South", {0.f, 10.f, -wz}, {2.f * wx, 20.f, 2.f});

  // The street grid: one marked strip per road line each way.
  Object& roads = e.create("City Roads", &map);
  const float end = c::half_city;
  for (int i = 0; i < c::lines; ++i) {
    const float x = c::line(i);
    road_piece(e, roads, "Road North-South " + std::to_string(i), {x, 0, -end}, {x, 0, end}, c::road_width, "play_road", 0.02f);
    road_piece(e, roads, "Road East-West " + std::to_string(i), {-end, 0, x}, {end, 0, x}, c::road_width, "play_road", 0.025f);
  }
  // The ring highway and its connectors.
  const auto& g = c::RoadGraph::get();
  for (const auto& edge : g.edges()) {
    if (!edge.highway) continue;
    const glm::vec3 a = g.nodes()[std::size_t(edge.a)].position, bb = g.nodes()[std::size_t(edge.b)].position;
    const bool connector = edge.a < c::lines * c::lines || edge.b < c::lines * c::lines;
    road_piece(e, roads, "Highway " + std::to_string(edge.a) + "-" + std::to_string(edge.b), a, bb,
               connector ? c::road_width : c::highway_width, connector ? "play_road" : "play_highway",
               connector ? 0.022f : 0.018f);
  }

  // Blocks: a pavement slab each, then buildings or a park.
  Object& city_blocks = e.create("City Blocks", &map);
  const float inner = c::spacing - c::road_width - 2.f * c::pavement;  // 58 m of lot
  for (int bj = 0; bj < c::blocks; ++bj)
    for (int bi = 0; bi < c::blocks; ++bi) {
      const std::string name = "Block " + std::to_string(bi) + " " + std::to_string(bj);
      Object& block = e.create(name, &city_blocks);
      block.transform.set_local_position({c::block_centre(bi), 0.f, c::block_centre(bj)});
      const float slab = c::spacing - c::road_width;
      shape(e, block, name + " Pavement", Shape::box, {0.f, 0.06f, 0.f}, {slab, 0.12f, slab}, {0.66f, 0.66f, 0.64f, 1.f})
          .get<engine::MeshRenderer>()
          ->cast_shadow = false;
      const std::uint32_t h = mix(std::uint32_t(bi), std::uint32_t(bj));
      bool is_park = false;
      for (auto p : c::parks()) is_park = is_park || (p[0] == bi && p[1] == bj);
      if (is_park) {
        park(e, block, name, h);
        continue;
      }
      block.add<engine::BoxCollider>(glm::vec3(inner - 2.f, 24.f, inner - 2.f), glm::vec3(0.f, 12.f, 0.f));
      // Towers rise toward the middle of the city.
      const float centrality = 1.f - std::max(std::abs(float(bi) - 4.f), std::abs(float(bj) - 4.f)) / 4.f;
      if (h % 5 == 0) {
        building(e, block, name + " Tower", {0.f, 0.f, 0.f}, {inner - 4.f, inner - 4.f}, 30.f + 50.f * centrality + float(h % 13),
                 h);
        continue;
      }
      const float lot = inner * 0.5f;
      for (int k = 0; k < 4; ++k) {
        const std::uint32_t hk = mix(h, std::uint32_t(k));
        const float height = 8.f + float(hk % 18) + 40.f * centrality * float((hk >> 8) % 100) / 100.f;
        const glm::vec3 pos{(k % 2 ? 0.5f : -0.5f) * lot, 0.f, (k / 2 ? 0.5f : -0.5f) * lot};
        building(e, block, name + " Building " + std::to_string(k), pos, {lot - 3.f, lot - 3.f}, height, hk);
      }
    }

  // Street lamps at a corner of every crossing; every third one lights the road.
  Object& lamps = e.create("City Lamps", &map);
  for (int j = 0; j < c::lines; ++j)
    for (int i = 0; i < c::lines; ++i) lamp(e, lamps, i, j, (i + j) % 3 == 0);
}

}  // namespace scenes::play
