#include "platform/modeller/building_model.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/seed_hash.h"

namespace engine::modeller {
namespace {

constexpr float facade_tile_w = 8.f * bay_width, facade_tile_h = 8.f * storey;

// Tiers that would leave too small a floor are not built.
int built_tiers(const BuildingSpec& b) {
  int tiers = std::clamp(b.tiers, 1, 3);
  while (tiers > 1 && std::min(b.size.x, b.size.y) - 2.f * b.setback * float(tiers - 1) < 8.f) --tiers;
  return tiers;
}

float ground_height(const BuildingSpec& b) { return b.shops ? shop_height : storey; }

// The floors of each tier, bottom first: the lower tiers take the larger share.
std::array<int, 3> tier_floors(const BuildingSpec& b, int tiers) {
  const int f = std::max(b.floors, 0);
  if (tiers <= 1) return {f, 0, 0};
  if (tiers == 2) {
    const int lower = std::max(1, int(std::ceil(float(f) * 0.65f)));
    return {lower, std::max(f - lower, 0), 0};
  }
  const int a = std::max(1, int(std::ceil(float(f) * 0.55f)));
  const int c = std::max(1, int(std::floor(float(f) * 0.18f)));
  return {a, std::max(f - a - c, 0), c};
}

// The four sides of a rectangle: outward normal, the wall's middle, the direction along it
// and its half length.
struct Wall {
  Side side;
  glm::vec3 out, mid, along;
  float half;
};
std::array<Wall, 4> sides_of(glm::vec2 c, glm::vec2 s, float y) {
  return {{{west, {-1.f, 0.f, 0.f}, {c.x - s.x * 0.5f, y, c.y}, {0.f, 0.f, 1.f}, s.y * 0.5f},
           {east, {1.f, 0.f, 0.f}, {c.x + s.x * 0.5f, y, c.y}, {0.f, 0.f, 1.f}, s.y * 0.5f},
           {south, {0.f, 0.f, -1.f}, {c.x, y, c.y - s.y * 0.5f}, {1.f, 0.f, 0.f}, s.x * 0.5f},
           {north, {0.f, 0.f, 1.f}, {c.x, y, c.y + s.y * 0.5f}, {1.f, 0.f, 0.f}, s.x * 0.5f}}};
}

// A parapet: outer and inner faces and a cap, round the roof's edge.
void parapet(SlotMesh& m, glm::vec2 c, glm::vec2 s, float y, float h) {
  const float t = 0.3f;
  for (const Wall& w : sides_of(c, s, y)) {
    const glm::vec3 a = w.mid - w.along * w.half, b = w.mid + w.along * w.half;
    const glm::vec3 in = -w.out * t, up{0.f, h, 0.f};
    // The inner face stops short of the corners so the four walls meet without overlap.
    const glm::vec3 ia = a + in + w.along * t, ib = b + in - w.along * t;
    m.quad_facing(stone, a, b, b + up, a + up, w.out);
    const std::size_t inner = m.vertex_count();
    m.quad_facing(stone, ia, ib, ib + up, ia + up, -w.out);
    // The inner face sees half the sky at its foot, in the corner with the roof.
    m.occlude(inner, [&](glm::vec3 p, glm::vec3) { return contact_shade(p.y - y, h, 0.62f); });
    m.quad_facing(stone, a + up, b + up, ib + up, ia + up, {0.f, 1.f, 0.f});
  }
}

void awnings(SlotMesh& m, const BuildingSpec& b) {
  static const MeshData unit = build_awning();
  for (const glm::mat4& at : awning_spots(b)) m.append(awning, unit, at);
}

}  // namespace

MeshData build_awning(const std::vector<AtlasRegion>& atlas) {
  SlotMesh m(1);
  if (!atlas.empty()) m.use_atlas(atlas);
  const glm::vec3 l{-1.f, 0.f, 0.f}, r{1.f, 0.f, 0.f}, out_dir{0.f, 0.f, 1.f};
  const glm::vec3 drop{0.f, -0.6f, 0.f}, out = out_dir * 1.5f, valance{0.f, -0.3f, 0.f};
  const glm::vec3 slope_n = glm::normalize(out_dir * 0.6f + glm::vec3(0.f, 1.5f, 0.f));
  m.quad_facing(0, l, r, r + out + drop, l + out + drop, slope_n);
  m.quad_facing(0, l, r, r + out + drop, l + out + drop, -slope_n);
  m.quad_facing(0, l + out + drop, r + out + drop, r + out + drop + valance, l + out + drop + valance, out_dir);
  // In the corner with the wall the awning is shaded; its underside more, most at the wall.
  m.occlude(0, [](glm::vec3 p, glm::vec3 n) {
    const float off = std::clamp(p.z / 1.5f, 0.f, 1.f);
    return n.y < 0.f ? 0.5f + 0.25f * off : 0.78f + 0.22f * off;
  });
  return m.finish();
}

std::vector<glm::mat4> awning_spots(const BuildingSpec& b) {
  std::vector<glm::mat4> out;
  for (const Wall& w : sides_of(b.centre, b.size, shop_height - 0.35f)) {
    if (!(b.street_sides & w.side)) continue;
    const int count = std::max(1, int((w.half * 2.f - 2.f) / 8.f));
    const float pitch = (w.half * 2.f) / float(count);
    for (int k = 0; k < count; ++k) {
      if (building_hash(b.seed, std::uint32_t(k) + 31u * w.side) % 4u == 0u) continue;  // a shop without one
      const float mid = -w.half + pitch * (float(k) + 0.5f);
      const float half = std::min(2.6f, pitch * 0.5f - 0.6f);
      if (half < 1.f) continue;
      // x along the wall, z out of it, y up: the columns of the awning's frame.
      const glm::vec3 along = glm::cross(glm::vec3(0.f, 1.f, 0.f), w.out);
      glm::mat4 at(1.f);
      at[0] = glm::vec4(along * half, 0.f);
      at[2] = glm::vec4(w.out, 0.f);
      at[3] = glm::vec4(w.mid + w.along * mid, 1.f);
      out.push_back(at);
    }
  }
  return out;
}

std::vector<Fitting> roof_fittings(const BuildingSpec& b) {
  std::vector<Fitting> out;
  const int tiers = built_tiers(b);
  const glm::vec2 s = b.size - glm::vec2(2.f * b.setback * float(tiers - 1));
  const glm::vec2 room = s - glm::vec2(5.f);
  if (room.x < 2.f || room.y < 2.f) return out;
  const float y = building_height(b);
  auto spot = [&](std::uint32_t h, float share) {
    const glm::vec2 p = b.centre +
                        (glm::vec2(hash_fraction(h, 1000u), hash_fraction(h >> 10, 1000u)) - 0.5f) * room * share;
    return glm::vec3(p.x, y, p.y);
  };
  for (int k = 0; k < b.roof_units; ++k) {
    const std::uint32_t h = building_hash(b.seed, std::uint32_t(k) + 7u);
    out.push_back({FittingKind::unit,
                   spot(h, 1.f),
                   {1.6f + 1.4f * hash_fraction(h >> 4, 1000u), 1.1f + 0.6f * hash_fraction(h >> 6, 1000u),
                    1.4f + 1.2f * hash_fraction(h >> 8, 1000u)}});
  }
  if (b.floors >= 8) out.push_back({FittingKind::lift_room, spot(building_hash(b.seed, 99u), 0.5f), {4.f, 3.2f, 3.6f}});
  if (b.tank) out.push_back({FittingKind::tank, spot(building_hash(b.seed, 51u) >> 3, 1.f), {2.8f, 4.4f, 2.8f}});
  return out;
}

float building_height(const BuildingSpec& b) { return ground_height(b) + float(std::max(b.floors, 0)) * storey; }

// The street sees less sky low down between the buildings: a mild shade on the walls that
// lifts over the first `canyon_reach` metres, beneath the contact shade at each wall's foot.
constexpr float canyon_reach = 30.f, canyon_floor = 0.86f;
float canyon(float y) { return contact_shade(y, canyon_reach, canyon_floor); }

// Downward faces of ledges (cornices, fascias) see only the street below.
float underside(glm::vec3 n) { return n.y < -0.5f ? 0.62f : 1.f; }

void add_building(SlotMesh& m, const BuildingSpec& b, bool coarse) {
  const float ground = ground_height(b);
  const int tiers = built_tiers(b);
  const auto floors = tier_floors(b, tiers);

  // The ground floor, darker toward the pavement.
  std::size_t first = m.vertex_count();
  if (b.shops && !coarse) {
    const glm::vec2 inset = b.size - glm::vec2(1.2f);
    m.walls(shopfront, {b.centre.x, 0.f, b.centre.y}, inset, 0.f, ground - 0.05f, {shop_tile, ground});
    // Set back under the floors above, its top is shaded too.
    m.occlude(first, [&](glm::vec3 p, glm::vec3) {
      return contact_shade(p.y, ground, 0.5f) * (1.f - 0.16f * std::clamp(p.y / ground, 0.f, 1.f)) * canyon(p.y);
    });
    // The underside of the floors above, over the recess, and the fascia round it.
    const float x0 = b.centre.x - b.size.x * 0.5f, x1 = b.centre.x + b.size.x * 0.5f;
    const float z0 = b.centre.y - b.size.y * 0.5f, z1 = b.centre.y + b.size.y * 0.5f;
    first = m.vertex_count();
    m.quad_facing(stone, {x0, ground - 0.05f, z0}, {x1, ground - 0.05f, z0}, {x1, ground - 0.05f, z1},
                  {x0, ground - 0.05f, z1}, {0.f, -1.f, 0.f});
    m.occlude(first, [](glm::vec3, glm::vec3) { return 0.5f; });
    first = m.vertex_count();
    m.box(stone, {b.centre.x, ground + 0.15f, b.centre.y}, {b.size.x + 0.3f, 0.5f, b.size.y + 0.3f}, true);
    m.occlude(first, [](glm::vec3 p, glm::vec3 n) { return underside(n) * canyon(p.y); });
    if (b.awnings) awnings(m, b);
  } else {
    m.walls(b.shops ? shopfront : b.facade, {b.centre.x, 0.f, b.centre.y}, b.size, 0.f, ground,
            b.shops ? glm::vec2{shop_tile, ground} : glm::vec2{facade_tile_w, facade_tile_h},
            b.shops ? 0.f : 1.f - 1.f / 8.f);
    m.occlude(first, [&](glm::vec3 p, glm::vec3) { return contact_shade(p.y, ground, 0.52f) * canyon(p.y); });
  }

  // The tiers, each stepping back from the one below with a cornice at its top.
  float y = ground;
  glm::vec2 size = b.size;
  for (int t = 0; t < tiers; ++t) {
    const float top = y + float(floors[std::size_t(t)]) * storey;
    if (top > y) {
      first = m.vertex_count();
      m.walls(b.facade, {b.centre.x, 0.f, b.centre.y}, size, y, top, {facade_tile_w, facade_tile_h},
              (y - ground) / facade_tile_h);
      // A tier set back rises from the roof below, in a corner with it; the first from the fascia.
      const float foot = t > 0 ? 0.7f : (b.shops && !coarse ? 0.88f : 1.f);
      m.occlude(first, [&](glm::vec3 p, glm::vec3) { return contact_shade(p.y - y, storey, foot) * canyon(p.y); });
      const bool last = t + 1 == tiers;
      first = m.vertex_count();
      if (!coarse && (!last || b.parapet <= 0.f))
        m.box(stone, {b.centre.x, top - 0.12f, b.centre.y}, {size.x + 0.5f, 0.4f, size.y + 0.5f}, true);
      m.occlude(first, [](glm::vec3 p, glm::vec3 n) { return underside(n) * canyon(p.y); });
      const float x0 = b.centre.x - size.x * 0.5f, x1 = b.centre.x + size.x * 0.5f;
      const float z0 = b.centre.y - size.y * 0.5f, z1 = b.centre.y + size.y * 0.5f;
      m.quad_facing(roof, {x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}, {0.f, 1.f, 0.f}, {x0, z0},
                    {x1, z1});
      if (last && !coarse && b.parapet > 0.f) parapet(m, b.centre, size, top, b.parapet);
    }
    y = top;
    size -= glm::vec2(2.f * b.setback);
  }
}

}  // namespace engine::modeller
