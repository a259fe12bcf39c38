/*
 * Builds each prop by adding boxes, prisms, discs and leaf clumps to a SlotMesh, which sorts their
 * faces by material slot. A builder sets the atlas first if it has one, adds its shapes, then
 * darkens the vertices made so far, and last calls finish(), which hands over the mesh. That order
 * matters, because the atlas acts on quads as they are added and the shading reaches only vertices
 * that already exist. The functions that return a MeshAsset run their builder twice, for the near
 * mesh and the coarse one.
 */
#include "platform/modeller/prop_model.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/modeller/slot_mesh.h"

namespace engine::modeller {
namespace {

constexpr float tau = glm::two_pi<float>();

// A disc facing +z at `c`, in `slot`.
void lens(SlotMesh& m, std::size_t slot, glm::vec3 c, float r, int seg) {
  // The ring runs counter-clockwise seen from +z, so the fan's winding agrees with the normals.
  const auto mid = m.vertex(c, {0.f, 0.f, 1.f});
  std::vector<std::uint32_t> ring;
  for (int i = 0; i < seg; ++i) {
    const float a = tau * float(i) / float(seg);
    ring.push_back(m.vertex(c + glm::vec3(std::cos(a), std::sin(a), 0.f) * r, {0.f, 0.f, 1.f}));
  }
  for (int i = 0; i < seg; ++i) m.tri(slot, mid, ring[std::size_t(i)], ring[std::size_t((i + 1) % seg)]);
}

// A rounded clump of leaves: a sphere of `rings` x `seg` with its radius stirred by `seed`,
// smooth shaded from its own faces so the stirred shape still lights right.
void clump(SlotMesh& m, std::size_t slot, glm::vec3 c, glm::vec3 r, unsigned seed, int rings, int seg) {
  // Hashes the seed with the row and column into a radius factor from 0.85 to just under 1.15. The
  // same seed gives the same shape each time. Columns are stirred before any wrapping, so the seam
  // has one set of points and stays closed.
  auto jitter = [&](int i, int j) {
    unsigned h = seed * 2654435761u ^ unsigned(i * 73856093) ^ unsigned(j * 19349663);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return 0.85f + 0.3f * float(h % 1000u) / 1000.f;
  };
  // The poles are single points; the rows between them rings of `seg`.
  MeshData d;
  // Normals start at zero because the face loop below adds into them.
  d.vertices.push_back({c + glm::vec3(0.f, r.y, 0.f), glm::vec3(0.f), {}});
  for (int i = 1; i < rings; ++i) {
    const float v = glm::pi<float>() * float(i) / float(rings);
    for (int j = 0; j < seg; ++j) {
      const float u = tau * float(j) / float(seg);
      const glm::vec3 dir{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
      d.vertices.push_back({c + dir * r * jitter(i, j), glm::vec3(0.f), {}});
    }
  }
  d.vertices.push_back({c - glm::vec3(0.f, r.y, 0.f), glm::vec3(0.f), {}});
  const std::uint32_t top = 0, bottom = std::uint32_t(d.vertices.size() - 1);
  // Index of column j in row i, after the top pole at 0. The column wraps: with seg = 7, at(2, 7)
  // is 1 + 7 + 0 = 8, the first point of row 2.
  auto at = [&](int i, int j) { return std::uint32_t(1 + (i - 1) * seg + (j % seg)); };
  auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t e) { d.indices.insert(d.indices.end(), {a, b, e}); };
  // Seen from outside, going round with u then down: a, b (next round), then the row below.
  for (int j = 0; j < seg; ++j) tri(top, at(1, j + 1), at(1, j));
  for (int i = 1; i + 1 < rings; ++i)
    for (int j = 0; j < seg; ++j) {
      tri(at(i, j), at(i, j + 1), at(i + 1, j + 1));
      tri(at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
  for (int j = 0; j < seg; ++j) tri(bottom, at(rings - 1, j), at(rings - 1, j + 1));
  // The cross products are left at full length, so larger faces weigh more in a vertex's normal.
  // append() passes the sums through vertex(), which makes them unit length.
  for (std::size_t k = 0; k + 2 < d.indices.size(); k += 3) {
    auto& a = d.vertices[d.indices[k]];
    auto& b = d.vertices[d.indices[k + 1]];
    auto& e = d.vertices[d.indices[k + 2]];
    const glm::vec3 f = glm::cross(b.position - a.position, e.position - a.position);
    a.normal += f;
    b.normal += f;
    e.normal += f;
  }
  m.append(slot, d);
}

// A prop stands on y = 0: darker toward its foot over `reach`, and under what overhangs it.
void grounded(SlotMesh& m, float reach, float floor = 0.6f) {
  // Covers the whole mesh from vertex 0, so it has to follow the last shape. The two shades
  // multiply: with floor 0.6, a downward face at y = 0 gets 0.6 * 0.72 = 0.432.
  m.occlude(0, [=](glm::vec3 p, glm::vec3 n) { return contact_shade(p.y, reach, floor) * (n.y < -0.5f ? 0.72f : 1.f); });
}

}  // namespace

MeshData build_roof_unit(bool coarse) {
  SlotMesh m(1);
  m.box(0, {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
  (void)coarse;  // a box is as plain as it gets
  grounded(m, 1.f, 0.65f);
  return m.finish();
}

MeshData build_water_tank(bool coarse) {
  SlotMesh m(1);
  m.box(0, {0.f, 0.9f, 0.f}, {1.9f, 1.8f, 1.9f});  // its stand, boarded in
  m.prism(0, {0.f, 1.8f, 0.f}, 1.4f, 2.6f, coarse ? 4 : 6);
  // The reach equals the stand's height, so the darkening fades out where the tank begins.
  grounded(m, 1.8f);
  return m.finish();
}

MeshData build_street_lamp(bool coarse, const std::vector<AtlasRegion>& atlas) {
  SlotMesh m(lamp_slots);
  // use_atlas() pads even an empty list to one region a slot, which would switch the atlas on,
  // hence the test. It comes before the shapes because quad() chooses its path as each face is
  // added.
  if (!atlas.empty()) m.use_atlas(atlas);
  const int seg = coarse ? 4 : 8;
  if (!coarse) m.prism(lamp_metal, {0.f, 0.f, 0.f}, 0.22f, 0.6f, seg);
  m.prism(lamp_metal, {0.f, 0.f, 0.f}, 0.1f, 7.3f, coarse ? 3 : 6);
  m.box(lamp_metal, {0.f, 7.2f, 0.75f}, {0.1f, 0.1f, 1.6f}, !coarse);
  m.box(lamp_metal, {0.f, 7.15f, 1.7f}, {0.42f, 0.16f, 0.8f}, true);
  if (!coarse) m.box(lamp_metal, {0.f, 6.95f, 0.3f}, {0.06f, 0.4f, 0.06f});  // the arm's brace
  // The head's underside is at 7.15 - 0.08 = 7.07, so the lens hangs 1 cm below it and the two
  // faces don't fight for the same depth.
  m.quad_facing(lamp_lens, {-0.16f, 7.06f, 1.38f}, {0.16f, 7.06f, 1.38f}, {0.16f, 7.06f, 2.02f}, {-0.16f, 7.06f, 2.02f},
                {0.f, -1.f, 0.f});
  grounded(m, 1.f);
  return m.finish();
}

MeshData build_traffic_light(bool coarse, const std::vector<AtlasRegion>& atlas) {
  SlotMesh m(signal_slots);
  if (!atlas.empty()) m.use_atlas(atlas);
  m.prism(signal_metal, {0.f, 0.f, 0.f}, 0.12f, 6.0f, coarse ? 3 : 6);
  m.box(signal_metal, {2.3f, 5.75f, 0.f}, {4.6f, 0.12f, 0.12f}, !coarse);
  // The signal over the road and, near, a second one on the pole at eye height.
  std::vector<glm::vec3> heads{glm::vec3(4.2f, 5.05f, 0.f)};
  if (!coarse) heads.push_back({0.f, 2.9f, 0.2f});
  for (const glm::vec3 c : heads) {
    m.box(signal_housing, c, {0.4f, 1.12f, 0.3f}, !coarse);
    const std::size_t slots[3] = {signal_red, signal_amber, signal_green};
    for (int k = 0; k < 3; ++k) {
      // Red is at the top, with amber and green each 0.34 lower. The housing's front is 0.15 from
      // its centre, so 0.16 puts the lens 1 cm clear of it.
      const glm::vec3 at = c + glm::vec3(0.f, 0.34f - 0.34f * float(k), 0.16f);
      lens(m, slots[k], at, 0.12f, coarse ? 4 : 6);
      if (!coarse)  // the visor over the lens
        m.quad_facing(signal_housing, at + glm::vec3(-0.15f, 0.14f, 0.f), at + glm::vec3(0.15f, 0.14f, 0.f),
                      at + glm::vec3(0.15f, 0.12f, 0.16f), at + glm::vec3(-0.15f, 0.12f, 0.16f), {0.f, 1.f, 0.f});
    }
  }
  grounded(m, 1.f);
  return m.finish();
}

MeshData build_bench(bool coarse) {
  SlotMesh m(bench_slots);
  m.box(bench_wood, {0.f, 0.45f, 0.f}, {1.8f, 0.06f, 0.45f}, !coarse);
  m.box(bench_wood, {0.f, 0.75f, -0.22f}, {1.8f, 0.35f, 0.05f});
  // The legs' tops, at 0.42, meet the seat's underside, 0.45 - 0.03; change the two together.
  for (float x : {-0.75f, 0.75f}) m.box(bench_metal, {x, 0.21f, 0.f}, {0.06f, 0.42f, 0.42f});
  grounded(m, 0.5f, 0.55f);
  return m.finish();
}

MeshData build_bin(bool coarse) {
  SlotMesh m(1);
  m.prism(0, {0.f, 0.f, 0.f}, 0.28f, 0.85f, coarse ? 4 : 6);
  if (!coarse) m.prism(0, {0.f, 0.85f, 0.f}, 0.31f, 0.08f, 6);
  grounded(m, 0.85f);
  return m.finish();
}

MeshData build_bus_stop(bool coarse) {
  SlotMesh m(stop_slots);
  const float w = 4.f, d = 1.5f, h = 2.5f;
  for (float x : {-w * 0.5f, w * 0.5f})
    for (float z : {-d * 0.5f, d * 0.5f}) m.box(stop_frame, {x, h * 0.5f, z}, {0.08f, h, 0.08f});
  // Its underside is at h, flush with the tops of the posts.
  m.box(stop_roof, {0.f, h + 0.06f, 0.05f}, {w + 0.3f, 0.12f, d + 0.4f}, true);
  // Glass behind and at one end, the lit advert at the other.
  m.box(stop_glass, {0.f, 1.35f, -d * 0.5f}, {w - 0.1f, 1.9f, 0.03f});
  m.box(stop_glass, {-w * 0.5f, 1.35f, 0.f}, {0.03f, 1.9f, d - 0.1f});
  m.box(stop_panel, {w * 0.5f, 1.3f, 0.f}, {0.12f, 1.8f, 1.2f});
  if (!coarse) {
    m.box(stop_frame, {0.f, 0.45f, -0.4f}, {2.4f, 0.06f, 0.4f});
    // The sign stands on the roof: h + 0.3 less half its height is h + 0.12, the roof's top.
    m.box(stop_panel, {0.f, h + 0.3f, d * 0.5f + 0.1f}, {1.2f, 0.36f, 0.06f});  // the route sign
  }
  grounded(m, 1.2f);
  return m.finish();
}

MeshData build_street_sign(bool coarse) {
  SlotMesh m(sign_slots);
  m.prism(sign_pole, {0.f, 0.f, 0.f}, 0.05f, 2.9f, coarse ? 4 : 6);
  m.box(sign_face, {0.f, 2.5f, 0.05f}, {0.75f, 0.75f, 0.04f});
  // The rim's front touches the face's back at z = 0.03 and shows as a border 0.035 wide.
  if (!coarse) m.box(sign_pole, {0.f, 2.5f, 0.02f}, {0.82f, 0.82f, 0.02f});  // its rim
  grounded(m, 1.f, 0.65f);
  return m.finish();
}

MeshData build_tree(float height, unsigned seed, bool coarse) {
  SlotMesh m(tree_slots);
  height = std::max(height, 2.f);
  // At height 10 the trunk is 4.5 and the crown 5.5. The prism goes on to 4.5 + 1.65 = 6.15, so
  // its flat top is hidden among the leaves.
  const float trunk = height * 0.45f, crown = height - trunk;
  m.prism(tree_trunk, {0.f, 0.f, 0.f}, 0.16f + height * 0.012f, trunk + crown * 0.3f, coarse ? 4 : 6);
  // The trunk is dark at its foot and where it goes up into the crown's shade.
  m.occlude(0, [=](glm::vec3 p, glm::vec3) {
    return contact_shade(p.y, trunk * 0.5f, 0.5f) * (p.y > trunk ? 0.65f : 1.f);
  });
  // Taken after the trunk and before the clumps, so the second occlude() starts at the first leaf
  // vertex. The trunk's own shading has already run and can't touch the leaves.
  const std::size_t leaves = m.vertex_count();
  const glm::vec3 c{0.f, trunk + crown * 0.5f, 0.f};
  const float r = crown * 0.55f;
  if (coarse) {
    clump(m, tree_leaves, c, {r, crown * 0.5f, r}, seed, 3, 5);
  } else {
    clump(m, tree_leaves, c, {r, crown * 0.45f, r}, seed, 4, 7);
    // The seed, read as degrees, turns the side clumps about the trunk; 2.4 radians between them
    // keeps them well apart. One sits below the crown's middle and one above.
    const float a = float(seed % 360u) * glm::pi<float>() / 180.f;
    for (int k = 0; k < 2; ++k) {
      const float ak = a + float(k) * 2.4f;
      const glm::vec3 off{std::cos(ak) * r * 0.55f, (k ? 0.25f : -0.15f) * crown, std::sin(ak) * r * 0.55f};
      clump(m, tree_leaves, c + off, glm::vec3(r * 0.6f, crown * 0.32f, r * 0.6f), seed + unsigned(k) + 1u, 3, 6);
    }
  }
  // The crown shades itself: its underside and its middle, near the trunk, most.
  m.occlude(leaves, [=](glm::vec3 p, glm::vec3) {
    // Both measures are clamped because the side clumps reach past r, to about 0.55r + 0.6r before
    // stirring. A point on the axis at the crown's base gets 0.55 * 0.85 = 0.4675, and one at the
    // top and r out gets 1.
    const float up = std::clamp((p.y - trunk) / crown, 0.f, 1.f);
    const float out = std::clamp(glm::length(glm::vec2(p.x, p.z)) / r, 0.f, 1.f);
    return (0.55f + 0.45f * up) * (0.85f + 0.15f * out);
  });
  return m.finish();
}

// Listed from the right foot over the top to the left foot, the order in which sweep() gets
// outward normals. sweep() doesn't join the last point to the first, so no face is made along the
// ground.
std::vector<glm::vec2> barrier_profile() {
  return {{0.3f, 0.f},     {0.3f, 0.08f},  {0.16f, 0.3f},  {0.09f, 0.82f},
          {-0.09f, 0.82f}, {-0.16f, 0.3f}, {-0.3f, 0.08f}, {-0.3f, 0.f}};
}

std::shared_ptr<const MeshAsset> street_lamp_mesh(const std::vector<AtlasRegion>& atlas) {
  return MeshAsset::make("street lamp", build_street_lamp(false, atlas), build_street_lamp(true, atlas));
}
std::shared_ptr<const MeshAsset> traffic_light_mesh(const std::vector<AtlasRegion>& atlas) {
  return MeshAsset::make("traffic light", build_traffic_light(false, atlas), build_traffic_light(true, atlas));
}
std::shared_ptr<const MeshAsset> bus_stop_mesh() {
  return MeshAsset::make("bus stop", build_bus_stop(false), build_bus_stop(true));
}
std::shared_ptr<const MeshAsset> tree_mesh(float height, unsigned seed) {
  return MeshAsset::make("tree", build_tree(height, seed, false), build_tree(height, seed, true));
}

}  // namespace engine::modeller
