// The city's edge as a player reads it: a low wall round the city with a gap for each
// connector, concrete barriers along the connectors and both sides of the ring highway (each
// straight a box collider, so a car stays on the roads), fields and copses between the city
// and the ring, hills rising beyond it, and on the south a beach and the sea.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/seed_hash.h"
#include "platform/modeller/land_model.h"
#include "platform/modeller/prop_model.h"
#include "platform/modeller/slot_mesh.h"
#include "platform/physics/collider.h"
#include "scenes/MaterialSlot.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::city_hash;
using engine::hash_fraction;
using engine::Object;
namespace c = scenes::city;
namespace mdl = engine::modeller;

float smoothstep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

void barriers(engine::Engine& e, Object& map) {
  enum { concrete = 0, wall, parts };
  const std::vector<glm::vec2> wall_profile{{0.25f, 0.f},    {0.25f, 0.95f},  {0.18f, 1.05f},
                                            {-0.18f, 1.05f}, {-0.25f, 0.95f}, {-0.25f, 0.f}};
  mdl::SlotMesh m(parts);
  Object& root = e.create("City Barriers", &map);
  int n = 0;
  for (const c::Barrier& b : c::edge_barriers()) {
    const std::size_t first = m.vertex_count();
    m.sweep(b.wall ? wall : concrete, b.wall ? wall_profile : mdl::barrier_profile(), b.path, b.closed);
    // Darker at the foot, where it stands on the road.
    float foot = 1e9f;
    for (const glm::vec3& p : b.path) foot = std::min(foot, p.y);
    m.occlude(first, [foot](glm::vec3 p, glm::vec3) { return mdl::contact_shade(p.y - foot, 0.8f, 0.62f); });
    const std::size_t segs = b.closed ? b.path.size() : b.path.size() - 1;
    for (std::size_t k = 0; k < segs; ++k) {
      const glm::vec3 p = b.path[k], q = b.path[(k + 1) % b.path.size()];
      const float len = glm::length(q - p);
      if (len < 0.01f) continue;
      // In pieces of at most 60 m: Bullet's casts and contacts lose precision on long boxes.
      const int pieces = int(std::ceil(len / 60.f));
      for (int i = 0; i < pieces; ++i) {
        Object& o = e.create("City Barrier " + std::to_string(n++), &root);
        const glm::vec3 a = p + (q - p) * (float(i) / float(pieces)), z = p + (q - p) * (float(i + 1) / float(pieces));
        place(o, (a + z) * 0.5f, c::heading(p, q));
        // Taller than it looks, so no car rides over it.
        o.add<engine::BoxCollider>(glm::vec3(b.wall ? 0.5f : 0.6f, 1.6f, len / float(pieces) + 0.6f),
                                   glm::vec3(0.f, 0.8f, 0.f));
      }
    }
  }
  auto mesh = engine::MeshAsset::make("city barriers", m.finish());
  root.add<engine::MeshRenderer>(mesh, std::vector<engine::Material>{slot({0.74f, 0.73f, 0.70f, 1.f}),
                                                                     slot({0.62f, 0.52f, 0.44f, 1.f})});
}

// The hills round the ring, the beach and the sea on the south.
void land(engine::Engine& e, Object& map) {
  mdl::LandSpec plan;
  const float x = c::land_x, z = c::land_z;
  plan.edge = {{-x, 0.f, -z}, {x, 0.f, -z}, {x, 0.f, z}, {-x, 0.f, z}};
  plan.rings = {0.f, 18.f, 22.f, 60.f, 140.f, 260.f, 420.f, 640.f, 900.f};
  plan.step = 80.f;
  plan.samples_per_piece = 10;
  auto sea = [x](glm::vec3 p, glm::vec3 n) {
    return n.z < -0.9f ? 1.f - smoothstep(x - 520.f, x - 160.f, std::abs(p.x)) : 0.f;
  };
  plan.height = [sea](glm::vec3 p, glm::vec3 n, float out, float along) {
    const float rise = 1.f - std::exp(-std::max(out - 25.f, 0.f) / 230.f);
    const float amp = 60.f + 70.f * (0.5f + 0.5f * std::sin(along / 530.f + 1.1f)) *
                                 (0.7f + 0.3f * std::sin(along / 170.f + 0.4f));
    const float hill = rise * (amp + 9.f * std::sin(along / 61.f + out / 90.f));
    const float shore = out < 18.f ? 0.25f : out < 22.f ? 0.25f - (out - 18.f) * 1.4f : -6.f;
    const float f = sea(p, n);
    return hill * (1.f - f) + shore * f;
  };
  plan.sand = [sea](glm::vec3 p, glm::vec3 n, float out, float) { return sea(p, n) > 0.5f && out < 18.f; };
  Object& root = e.create("City Hills", &map);
  // Grass, rock and sand from the city's atlas: one draw a piece.
  plan.atlas = {atlas_region(AtlasPiece::grass), atlas_region(AtlasPiece::rock), atlas_region(AtlasPiece::sand)};
  engine::Material earth = slot({1.f, 1.f, 1.f, 1.f});
  earth.main_texture = "city_atlas";
  const std::vector<engine::Material> slots{earth};
  int k = 0;
  for (mdl::LandPiece& piece : mdl::build_land(plan)) {
    const std::string name = "City Hills " + std::to_string(k++);
    Object& o = e.create(name, &root);
    o.transform.set_local_position(piece.origin);
    auto& mr = o.add<engine::MeshRenderer>(engine::MeshAsset::make(name, std::move(piece.detail), std::move(piece.coarse)),
                                           slots);
    mr.cast_shadow = false;
  }
  // The sea, from the foot of the sea wall to the horizon.
  Object& water = shape(e, map, "City Sea", engine::Shape::plane, {0.f, c::sea_level, -z - 1220.f},
                        {6000.f, 1.f, 2400.f}, {0.16f, 0.36f, 0.46f, 1.f});
  auto* wm = water.get<engine::MeshRenderer>();
  wm->material().gloss = 0.7f;
  wm->cast_shadow = false;
}

// Between the city and the ring: fields of a few crops and copses of trees, none on a road.
void fields(engine::Engine& e, Object& map) {
  enum { wheat = 0, meadow, ploughed, parts };
  mdl::SlotMesh m(parts);
  const auto& g = c::RoadGraph::get();
  auto clear_of_roads = [&](glm::vec3 p, float margin) {
    if (std::abs(p.x) < c::edge_wall + margin && std::abs(p.z) < c::edge_wall + margin) return false;
    const float ix = c::ring_x - c::highway_width * 0.5f - margin, iz = c::ring_z - c::highway_width * 0.5f - margin;
    if (std::abs(p.x) > ix || std::abs(p.z) > iz) return false;
    if (std::abs(p.x) + std::abs(p.z) > ix + iz - c::ring_cut - margin) return false;  // the ring's cut corners
    return g.distance_to_road(p) > c::road_width * 0.5f + margin;
  };
  for (int k = 0; k < 60; ++k) {
    const std::uint32_t h = city_hash(std::uint32_t(k), 3u);
    const glm::vec3 p{(hash_fraction(h, 10000u) * 2.f - 1.f) * c::ring_x, 0.f,
                      (hash_fraction(h >> 7, 10000u) * 2.f - 1.f) * c::ring_z};
    const glm::vec2 half{40.f + 50.f * hash_fraction(h >> 3, 10000u), 30.f + 40.f * hash_fraction(h >> 11, 10000u)};
    bool ok = true;
    for (float sx : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) ok = ok && clear_of_roads(p + glm::vec3(sx * half.x, 0.f, sz * half.y), 6.f);
    if (!ok) continue;
    const float y = 0.01f + 0.002f * float(k % 5);
    m.quad_facing(std::size_t(h % 3u), p + glm::vec3(-half.x, y, -half.y), p + glm::vec3(half.x, y, -half.y),
                  p + glm::vec3(half.x, y, half.y), p + glm::vec3(-half.x, y, half.y), {0.f, 1.f, 0.f});
  }
  Object& o = e.create("City Fields", &map);
  auto& mr = o.add<engine::MeshRenderer>(engine::MeshAsset::make("city fields", m.finish()),
                                         std::vector<engine::Material>{slot({0.62f, 0.58f, 0.30f, 1.f}),
                                                                       slot({0.30f, 0.50f, 0.26f, 1.f}),
                                                                       slot({0.45f, 0.36f, 0.26f, 1.f})});
  mr.cast_shadow = false;

  Object& copses = e.create("City Copses", &map);
  int n = 0;
  for (int k = 0; k < 40; ++k) {
    const std::uint32_t h = city_hash(std::uint32_t(k), 11u);
    const glm::vec3 centre{(hash_fraction(h, 10000u) * 2.f - 1.f) * c::ring_x, 0.f,
                           (hash_fraction(h >> 9, 10000u) * 2.f - 1.f) * c::ring_z};
    for (int t = 0; t < 5; ++t) {
      const std::uint32_t ht = city_hash(h, std::uint32_t(t));
      const glm::vec3 p = centre +
                          glm::vec3(hash_fraction(ht, 10000u) - 0.5f, 0.f, hash_fraction(ht >> 8, 10000u) - 0.5f) * 30.f;
      if (!clear_of_roads(p, 8.f)) continue;
      const int tall = 8 + int(ht % 5u);
      const unsigned seed = unsigned(ht >> 4) % 3u;  // a shade of green each
      auto mesh = e.meshes().get_or_make("tree", [] { return mdl::tree_mesh(10.f, 1u); });
      Object& tree = e.create("Copse Tree " + std::to_string(n++), &copses);
      place(tree, p, float(ht % 360u));
      tree.transform.set_local_scale(glm::vec3(float(tall) / 10.f));
      tree.add<engine::MeshRenderer>(mesh, std::vector<engine::Material>{slot({0.38f, 0.29f, 0.21f, 1.f}),
                                                                         slot({0.20f, 0.40f + 0.06f * float(seed),
                                                                               0.19f, 1.f})});
    }
  }
}

}  // namespace

void build_city_edge(Build& b, Object& map) {
  barriers(b.e, map);
  land(b.e, map);
  fields(b.e, map);
}

}  // namespace scenes::play
