// The city of the play scene: ground and walls, the street grid with its markings, and the
// blocks: pavements with kerbs, buildings of varied heights, setbacks, shops and roofs, parks
// and a few landmarks. Static scenery only: each built-up block is one box collider, so the
// physics world stays small, and the blocks of each district of 2 x 2 are one mesh on the city's
// atlas with a far copy.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "gameplay/TimeOfDay.h"
#include "platform/core/light.h"
#include "platform/core/light_glow.h"
#include "platform/core/seed_hash.h"
#include "platform/core/thin_prop.h"
#include "platform/modeller/building_model.h"
#include "platform/modeller/prop_model.h"
#include "platform/physics/collider.h"
#include "scenes/MaterialSlot.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
using engine::Shape;
namespace c = scenes::city;
namespace mdl = engine::modeller;
using engine::city_hash;
using engine::MeshData;

constexpr float lot = c::spacing - c::road_width - 2.f * c::pavement;  // 58 m inside the pavements
constexpr float slab = c::spacing - c::road_width;                     // 64 m with them

// Blocks each way in a district's mesh, and how near its middle the camera must be for its
// detail (shops, awnings, cornices, parapets, roof plant, furniture): beyond, the far copy of
// walls and roofs is drawn. The district the camera is in is always within it.
constexpr int district = 2;
constexpr float near_look = 150.f;

// A district's look has the building slots and these: park lawns, and the street furniture and
// roof plant merged in with it.
constexpr std::size_t lawn = mdl::block_slots, wood = lawn + 1, metal = lawn + 2, bin = lawn + 3, sign = lawn + 4,
                      look_slots = lawn + 5;

// Where each slot of a district's look samples the city's atlas: each district has its own tints
// of render, brick and glass and its own awnings.
std::vector<mdl::AtlasRegion> district_regions(std::uint32_t h) {
  std::vector<mdl::AtlasRegion> r(look_slots);
  r[mdl::facade_render] = atlas_region(AtlasPiece::render, int(h % 3u));
  r[mdl::facade_brick] = atlas_region(AtlasPiece::brick, int((h >> 4) % 2u));
  r[mdl::facade_glass] = atlas_region(AtlasPiece::glass, int((h >> 8) % 2u));
  r[mdl::shopfront] = atlas_region(AtlasPiece::shopfront);
  r[mdl::roof] = atlas_region(AtlasPiece::roof);
  r[mdl::stone] = atlas_region(AtlasPiece::stone);
  r[mdl::plant] = atlas_region(AtlasPiece::metal);
  r[mdl::awning] = atlas_region(AtlasPiece::awning, int((h >> 12) % 4u));
  r[mdl::pavement] = atlas_region(AtlasPiece::paving);
  r[lawn] = atlas_region(AtlasPiece::lawn);
  r[wood] = atlas_region(AtlasPiece::wood);
  r[metal] = atlas_region(AtlasPiece::metal);
  r[bin] = atlas_region(AtlasPiece::bin);
  r[sign] = atlas_region(AtlasPiece::sign);
  return r;
}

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

// Towers rise toward the middle of the city.
float centrality(int bi, int bj) { return 1.f - std::max(std::abs(float(bi) - 4.f), std::abs(float(bj) - 4.f)) / 4.f; }

bool is_park(int bi, int bj) {
  for (auto p : c::parks())
    if (p[0] == bi && p[1] == bj) return true;
  return false;
}

// The pavement slab of a block with its kerb, in the block's frame. Under `built` buildings the
// paving is shaded, so it darkens from the kerb toward their walls.
void pavement(mdl::SlotMesh& m, glm::vec3 at, bool coarse, bool built) {
  const float h = 0.15f, half = slab * 0.5f;
  auto kerb = [&] {
    const std::size_t first = m.vertex_count();
    m.walls(mdl::stone, at, {slab, slab}, 0.f, h, {1.f, 1.f});
    m.occlude(first, [=](glm::vec3 p, glm::vec3) { return mdl::contact_shade(p.y, h, 0.75f); });
  };
  if (coarse) {  // far away one flat colour: the slabs' pattern would cost 72 triangles
    m.quad_facing(mdl::stone, at + glm::vec3(-half, h, -half), at + glm::vec3(half, h, -half),
                  at + glm::vec3(half, h, half), at + glm::vec3(-half, h, half), {0.f, 1.f, 0.f});
    kerb();
    return;
  }
  // The paving's tile is 12 m of 3 m slabs: its corners inside the slab's edge are under the
  // buildings or in the alleys between them.
  const std::size_t first = m.vertex_count();
  m.quad_facing(mdl::pavement, at + glm::vec3(-half, h, -half), at + glm::vec3(half, h, -half),
                at + glm::vec3(half, h, half), at + glm::vec3(-half, h, half), {0.f, 1.f, 0.f},
                glm::vec2(-half, -half) / 12.f, glm::vec2(half, half) / 12.f);
  if (built)
    m.occlude(first, [=](glm::vec3 p, glm::vec3) {
      const glm::vec3 d = glm::abs(p - at);
      return std::max(d.x, d.z) < half - 0.5f ? 0.62f : 1.f;
    });
  kerb();
}

// The buildings of one built-up block, by its hash: a podium and tower, a row of four, or two
// long ranges; taller toward the middle of the city.
std::vector<mdl::BuildingSpec> buildings(glm::vec3 at, std::uint32_t h, float centrality) {
  std::vector<mdl::BuildingSpec> out;
  auto plan = [&](glm::vec2 centre, glm::vec2 size, std::uint32_t hk) {
    mdl::BuildingSpec b;
    b.centre = glm::vec2(at.x, at.z) + centre;
    b.size = size;
    b.seed = hk;
    b.facade = std::size_t(hk % 3u);
    b.tiers = 1 + int((hk >> 5) % 3u);
    b.setback = 2.f + float((hk >> 7) % 3u);
    b.roof_units = 1 + int((hk >> 9) % 3u);
    b.tank = (hk >> 11) % 3u == 0u;
    b.parapet = (hk >> 13) % 4u == 0u ? 0.f : 0.9f;
    // Shops face the streets: the sides on the block's edge.
    b.street_sides = (centre.x < 0.f ? mdl::west : mdl::east) | (centre.y < 0.f ? mdl::south : mdl::north);
    return b;
  };
  if (h % 5u == 0u) {
    // A podium of shops with a tower on it.
    auto podium = plan({0.f, 0.f}, {lot - 2.f, lot - 2.f}, h);
    podium.floors = 2;
    podium.tiers = 1;
    podium.roof_units = 3;
    podium.street_sides = mdl::west | mdl::east | mdl::south | mdl::north;
    podium.facade = mdl::facade_render;
    out.push_back(podium);
    auto tower = plan({0.f, 0.f}, {lot - 18.f, lot - 22.f}, city_hash(h, 77u));
    tower.shops = false;
    tower.facade = mdl::facade_glass;
    tower.floors = 10 + int(18.f * centrality) + int(h % 6u);
    tower.tiers = 2 + int((h >> 3) % 2u);
    tower.tank = false;
    out.push_back(tower);
    return out;
  }
  const float q = lot * 0.5f;
  if (c::courtyard_block(h)) {
    // Two long ranges, north and south, with a courtyard between.
    for (int k = 0; k < 2; ++k) {
      const std::uint32_t hk = city_hash(h, std::uint32_t(k) + 40u);
      auto b = plan({0.f, (k ? 0.5f : -0.5f) * (lot - 20.f)}, {lot - 1.f, 19.f}, hk);
      b.street_sides = mdl::west | mdl::east | (k ? mdl::north : mdl::south);
      b.floors = 3 + int(hk % 5u) + int(8.f * centrality * float((hk >> 8) % 100u) / 100.f);
      out.push_back(b);
    }
    return out;
  }
  // Four buildings, one on each corner lot.
  for (int k = 0; k < 4; ++k) {
    const std::uint32_t hk = city_hash(h, std::uint32_t(k));
    const glm::vec2 centre{(k % 2 ? 0.5f : -0.5f) * q, (k / 2 ? 0.5f : -0.5f) * q};
    const float inset = 1.5f + float(hk % 3u);
    auto b = plan(centre, {q - inset, q - inset - float((hk >> 3) % 3u)}, hk);
    b.floors = 2 + int(hk % 6u) + int(16.f * centrality * float((hk >> 8) % 100u) / 100.f);
    out.push_back(b);
  }
  return out;
}

// The plant on a block's roofs: units, lift rooms and tanks, near copies only.
void roof_plant(mdl::SlotMesh& m, glm::vec3 block, std::uint32_t h, float central) {
  static const MeshData unit = mdl::build_roof_unit(false), tank = mdl::build_water_tank(false);
  for (const auto& plan : buildings(block, h, central))
    for (const mdl::Fitting& f : mdl::roof_fittings(plan)) {
      glm::mat4 at = glm::translate(glm::mat4(1.f), f.position);
      if (f.kind == mdl::FittingKind::tank) m.append(metal, tank, at);
      else m.append(f.kind == mdl::FittingKind::unit ? metal : mdl::roof, unit, glm::scale(at, f.size));
    }
}

// Where a thin prop stands apart from its district's mesh: in the district's frame, turned
// about y by `yaw` (radians), scaled along x by `width`.
struct Placed {
  glm::vec3 at;
  float yaw;
  float width = 1.f;
};

// Benches with a bin along some of a block's pavements, near copies only; the street signs by
// them, to stand apart (`signs`).
void furniture(mdl::SlotMesh& m, glm::vec3 block, std::uint32_t h, std::vector<Placed>& signs) {
  static const MeshData bench = mdl::build_bench(false), litter = mdl::build_bin(false);
  const float kerb = c::spacing * 0.5f - c::road_width * 0.5f - 0.9f;  // from the block's centre
  const glm::vec3 sides[4] = {{1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 0.f, -1.f}};
  for (int s = 0; s < 4; ++s) {
    const glm::vec3 d = sides[s], a{d.z, 0.f, -d.x};
    const std::uint32_t hs = h >> (s * 4);
    // Facing the road: the prop's +z along d.
    auto at = [&](glm::vec3 p) {
      glm::mat4 t = glm::translate(glm::mat4(1.f), block + p + glm::vec3(0.f, 0.15f, 0.f));
      return glm::rotate(t, std::atan2(d.x, d.z), glm::vec3(0.f, 1.f, 0.f));
    };
    if (hs % 3u == 0u) {
      const glm::mat4 t = at(d * kerb + a * (float(int(hs % 7u)) * 3.f - 9.f));
      m.append_part(wood, bench, mdl::bench_wood, t);
      m.append_part(metal, bench, mdl::bench_metal, t);
      m.append(bin, litter, glm::translate(t, glm::vec3(1.6f, 0.f, 0.f)));
    }
    if (hs % 5u == 2u)
      signs.push_back({block + d * kerb + a * 24.f + glm::vec3(0.f, 0.15f, 0.f), std::atan2(d.x, d.z)});
  }
}

// A park: its lawn raised on the slab, paths crossing it round a bed at the middle tree.
void park_ground(mdl::SlotMesh& m, glm::vec3 at) {
  m.box(lawn, at + glm::vec3(0.f, 0.2f, 0.f), {lot, 0.1f, lot});
  m.box(mdl::stone, at + glm::vec3(0.f, 0.21f, 0.f), {lot, 0.1f, 4.f});
  m.box(mdl::stone, at + glm::vec3(0.f, 0.21f, 0.f), {4.f, 0.1f, lot});
  m.prism(mdl::stone, at + glm::vec3(0.f, 0.2f, 0.f), 4.f, 0.45f, 12);
}

// The park's trees, each with its own collider as before.
void park_trees(engine::Engine& e, Object& block, const std::string& name, std::uint32_t h) {
  for (int k = 0; k < 9; ++k) {
    const float x = float(k % 3 - 1) * 18.f + float(int(city_hash(h, k) % 5) - 2);
    const float z = float(k / 3 - 1) * 18.f + float(int(city_hash(h, k + 9) % 5) - 2);
    Object& tree = e.create(name + " Tree " + std::to_string(k), &block);
    tree.transform.set_local_position({x, 0.f, z});
    tree.add<engine::BoxCollider>(glm::vec3(0.9f, 4.f, 0.9f), glm::vec3(0.f, 2.f, 0.f));
    const float tall = 7.f + float(city_hash(h, k + 20) % 4);
    // One tree shared by the whole city, turned and scaled to each one's height: a draw a part.
    auto mesh = e.meshes().get_or_make("tree", [] { return mdl::tree_mesh(10.f, 1u); });
    Object& crown = e.create(name + " Crown " + std::to_string(k), &tree);
    crown.transform.set_local_scale(glm::vec3(tall / 10.f));
    crown.transform.set_local_euler_angles({0.f, float(city_hash(h, k + 40) % 360u), 0.f});
    crown.add<engine::MeshRenderer>(mesh, std::vector<engine::Material>{slot({0.40f, 0.30f, 0.22f, 1.f}),
                                                                        slot({0.22f, 0.44f + 0.05f * float(k % 3),
                                                                              0.20f, 1.f})});  // a green each
    crown.add<engine::ThinProp>(engine::ThinProp::box_of(mesh->level(0)));
  }
}

// The awnings and street signs stand apart from the districts' meshes, each its own instance of
// one shared mesh on the city's atlas (the awnings' colour the instance's): a camera looking at
// the car past one can fade it alone. Like the districts' detail, they are drawn near only.
constexpr float thin_reach = near_look;

engine::Material atlas_tinted(glm::vec3 tint) { return slot(glm::vec4(tint, 1.f), "city_atlas"); }

void thin_prop(engine::Engine& e, Object& parent, const std::string& name,
               const std::shared_ptr<const engine::MeshAsset>& mesh, const Placed& p, glm::vec3 tint) {
  Object& o = e.create(name, &parent);
  o.transform.set_local_position(p.at);
  o.transform.set_local_rotation(glm::angleAxis(p.yaw, glm::vec3(0.f, 1.f, 0.f)));
  if (p.width != 1.f) o.transform.set_local_scale({p.width, 1.f, 1.f});
  auto& mr = o.add<engine::MeshRenderer>(mesh, std::vector<engine::Material>{atlas_tinted(tint)});
  mr.draw_within = thin_reach;
  o.add<engine::ThinProp>(engine::ThinProp::box_of(mesh->level(0)));
}

// The pavements, kerbs, furniture and buildings (or park ground) of a district of 2 x 2 blocks:
// one mesh of one part on the city's atlas, so one draw, with a far copy of walls and roofs drawn
// beyond `near_look` from its middle. Few draws matter more on the software renderer than the
// triangles of the district the camera is in.
void district_look(engine::Engine& e, Object& parent, int di, int dj, TimeOfDay* time) {
  const int i0 = di * district, j0 = dj * district;
  const int i1 = std::min(i0 + district, c::blocks), j1 = std::min(j0 + district, c::blocks);
  const glm::vec3 origin{(c::line(i0) + c::line(i1)) * 0.5f, 0.f, (c::line(j0) + c::line(j1)) * 0.5f};
  const std::uint32_t look = city_hash(std::uint32_t(di), std::uint32_t(dj) + 17u);
  std::vector<Placed> signs, awnings;
  auto make = [&](bool coarse) {
    mdl::SlotMesh m(look_slots);
    m.use_atlas(district_regions(look));
    for (int bj = j0; bj < j1; ++bj)
      for (int bi = i0; bi < i1; ++bi) {
        const glm::vec3 at = glm::vec3(c::block_centre(bi), 0.f, c::block_centre(bj)) - origin;
        const std::uint32_t h = c::block_hash(bi, bj);
        pavement(m, at, coarse, !is_park(bi, bj) && !c::landmark_block(bi, bj));
        if (!coarse) furniture(m, at, h, signs);
        if (is_park(bi, bj)) {
          park_ground(m, at);
        } else if (!c::landmark_block(bi, bj)) {
          for (auto plan : buildings(at, h, centrality(bi, bj))) {
            plan.awnings = false;
            mdl::add_building(m, plan, coarse);
            if (!coarse)
              for (const glm::mat4& t : mdl::awning_spots(plan))
                awnings.push_back({glm::vec3(t[3]), std::atan2(t[2].x, t[2].z), glm::length(glm::vec3(t[0]))});
          }
          if (!coarse) roof_plant(m, at, h, centrality(bi, bj));
        }
      }
    return m;
  };
  const std::string name = "City District " + std::to_string(di) + " " + std::to_string(dj);
  Object& o = e.create(name, &parent);
  o.transform.set_local_position(origin);
  auto& mr = o.add<engine::MeshRenderer>(engine::MeshAsset::make(name, make(false).finish(), make(true).finish(),
                                                                 near_look),
                                         std::vector<engine::Material>{slot({1.f, 1.f, 1.f, 1.f}, "city_atlas")});
  if (time) {
    // At dusk the same atlas with a share of its rooms and shops lit: no draw more.
    engine::Material lit = mr.materials[0];
    lit.main_texture = "city_atlas_dusk";
    lit.alpha_glows = true;
    time->dusk_wear.push_back({engine::Ref<engine::MeshRenderer>(mr), lit});
  }
  auto awning_mesh = e.meshes().get_or_make("awning", [] {
    return engine::MeshAsset::make("awning", mdl::build_awning({atlas_region(AtlasPiece::white)}));
  });
  auto sign_mesh = e.meshes().get_or_make("street sign", [] {
    static const MeshData post = mdl::build_street_sign(false);
    mdl::SlotMesh m(2);
    m.use_atlas({atlas_region(AtlasPiece::metal), atlas_region(AtlasPiece::sign)});
    m.append_part(0, post, mdl::sign_pole, glm::mat4(1.f));
    m.append_part(1, post, mdl::sign_face, glm::mat4(1.f));
    return engine::MeshAsset::make("street sign", m.finish());
  });
  // The white swatch tinted to the district's awnings: one draw for every colour.
  const glm::vec3 awning_tint = atlas_colour(AtlasPiece::awning, int((look >> 12) % 4u)) /
                                atlas_colour(AtlasPiece::white);
  for (std::size_t k = 0; k < awnings.size(); ++k)
    thin_prop(e, o, name + " Awning " + std::to_string(k), awning_mesh, awnings[k], awning_tint);
  for (std::size_t k = 0; k < signs.size(); ++k)
    thin_prop(e, o, name + " Sign " + std::to_string(k), sign_mesh, signs[k], glm::vec3(1.f));
}

void lamp(engine::Engine& e, Object& parent, int i, int j, bool lit, TimeOfDay* time) {
  const std::string name = "Street Lamp " + std::to_string(i) + " " + std::to_string(j);
  const float edge = c::road_width * 0.5f + 1.f;
  Object& o = e.create(name, &parent);
  o.transform.set_local_position({c::line(i) + edge, 0.f, c::line(j) + edge});
  o.transform.set_local_euler_angles({0.f, 270.f, 0.f});  // the arm over the road to the west
  // On the city's atlas: one part, so all the lamps in view are one draw.
  auto mesh = e.meshes().get_or_make("street lamp", [] {
    return mdl::street_lamp_mesh({atlas_region(AtlasPiece::metal), atlas_region(AtlasPiece::lamp)});
  });
  Object& body = e.create(name + " Pole", &o);
  auto& mr = body.add<engine::MeshRenderer>(mesh,
                                            std::vector<engine::Material>{slot({1.f, 1.f, 1.f, 1.f}, "city_atlas")});
  mr.cast_shadow = true;
  body.add<engine::ThinProp>(engine::ThinProp::box_of(mesh->level(0)));
  if (lit) {
    Object& l = e.create(name + " Light", &o);
    l.transform.set_local_position({0.f, 6.5f, 0.f});
    auto& light = l.add<engine::Light>();
    light.color = {1.f, 0.86f, 0.6f};
    light.intensity = 0.8f;
    light.range = 22.f;
  }
  if (time) {
    // At dusk every lamp shines: its lens as a halo and a pool on the street under it (the
    // lit ones add their light to what is near the camera).
    Object& g = e.create(name + " Glow", &o);
    auto& halo = g.add<engine::LightGlow>();
    halo.kind = engine::GlowKind::halo;
    halo.size = {2.4f, 2.4f};
    halo.offset = {0.f, 6.98f, 1.7f};
    halo.color = {0.95f, 0.72f, 0.42f};
    auto& pool = g.add<engine::LightGlow>();
    pool.size = {12.f, 12.f};
    pool.offset = {0.f, 0.f, 1.9f};
    pool.color = {0.22f, 0.16f, 0.08f};
    g.set_active(false);
    time->lit_at_dusk.emplace_back(g);
  }
}

// Dusk over the city: the sun low in the west and orange, a sky from a warm horizon (the fog
// too) to a deep blue zenith, and a cool blue fill kept bright enough to read the streets.
TimeOfDay::Look dusk_look() {
  TimeOfDay::Look d;
  d.sun_color = {1.f, 0.56f, 0.32f};
  d.sun_intensity = 0.8f;
  d.sun_euler = {11.f, 70.f, 0.f};
  d.sky_fill = {0.34f, 0.35f, 0.52f};
  d.ground_fill = {0.20f, 0.16f, 0.17f};
  d.clear_color = {0.24f, 0.27f, 0.46f, 1.f};
  d.sky = engine::SkyLook{{0.92f, 0.55f, 0.40f}, {0.10f, 0.15f, 0.36f}, {1.f, 0.64f, 0.50f}};
  return d;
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
  if (b.time) {
    b.time->sun = engine::Ref<engine::Light>(sl);
    b.time->dusk = dusk_look();
  }

  // One ground plane under everything at y = 0; what shows of it ends where the hills and the
  // beach begin.
  Object& ground = e.create("City Ground", &map);
  ground.add<engine::PlaneCollider>();
  shape(e, ground, "City Ground Surface", Shape::plane, {0.f, 0.f, 0.f}, {2.f * c::land_x, 1.f, 2.f * c::land_z},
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
    road_piece(e, roads, "Road North-South " + std::to_string(i), {x, 0, -end}, {x, 0, end}, c::road_width, "play_road",
               0.02f);
    road_piece(e, roads, "Road East-West " + std::to_string(i), {-end, 0, x}, {end, 0, x}, c::road_width, "play_road",
               0.025f);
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

  // Blocks: the named block objects keep their colliders (and a park its trees); their look is
  // in their district's mesh.
  Object& city_blocks = e.create("City Blocks", &map);
  for (int bj = 0; bj < c::blocks; ++bj)
    for (int bi = 0; bi < c::blocks; ++bi) {
      const std::string name = "Block " + std::to_string(bi) + " " + std::to_string(bj);
      Object& block = e.create(name, &city_blocks);
      block.transform.set_local_position({c::block_centre(bi), 0.f, c::block_centre(bj)});
      const std::uint32_t h = c::block_hash(bi, bj);
      if (is_park(bi, bj)) {
        park_trees(e, block, name, h);
        continue;
      }
      block.add<engine::BoxCollider>(glm::vec3(lot - 2.f, 24.f, lot - 2.f), glm::vec3(0.f, 12.f, 0.f));
    }
  for (int dj = 0; dj * district < c::blocks; ++dj)
    for (int di = 0; di * district < c::blocks; ++di) district_look(e, city_blocks, di, dj, b.time);
  build_landmarks(b, city_blocks);

  // Street lamps at a corner of every crossing; every third one lights the road.
  Object& lamps = e.create("City Lamps", &map);
  for (int j = 0; j < c::lines; ++j)
    for (int i = 0; i < c::lines; ++i) lamp(e, lamps, i, j, (i + j) % 3 == 0, b.time);

  build_streets(b, map);
  build_parking(b, map);
  build_city_edge(b, map);
}

}  // namespace scenes::play
