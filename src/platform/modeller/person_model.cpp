#include "platform/modeller/person_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/modeller/slot_mesh.h"

namespace engine::modeller {
namespace {

constexpr float pi = 3.14159265f;

// A cross-section of a limb or the body: an ellipse at height y, its centre moved forward by z.
struct Ring {
  float y, rx, rz, z = 0.f;
};

// Rings stacked up y and joined with smooth normals; the ends closed flat where they are wide.
void loft(SlotMesh& m, std::size_t slot, const std::vector<Ring>& rings, int sides, glm::vec3 at = glm::vec3(0.f)) {
  if (rings.size() < 2) return;
  std::vector<glm::vec3> pos;  // what the winding check reads, by vertex index from `first`
  std::vector<std::vector<std::uint32_t>> ids(rings.size());
  std::uint32_t first = 0;
  bool have_first = false;
  auto add = [&](glm::vec3 p, glm::vec3 n) {
    const std::uint32_t id = m.vertex(p, n);
    if (!have_first) {
      first = id;
      have_first = true;
    }
    pos.resize(id - first + 1);
    pos[id - first] = p;
    return id;
  };
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const Ring& r = rings[i];
    const Ring& lo = rings[i == 0 ? 0 : i - 1];
    const Ring& hi = rings[std::min(i + 1, rings.size() - 1)];
    const float dy = std::max(hi.y - lo.y, 1e-4f);
    for (int k = 0; k < sides; ++k) {
      const float t = 2.f * pi * float(k) / float(sides);
      const float c = std::cos(t), s = std::sin(t);
      const glm::vec3 p = at + glm::vec3(r.rx * c, r.y, r.z + r.rz * s);
      // The ellipse's outward normal, tipped up or down as the section narrows or widens.
      const float slope = -((hi.rx + hi.rz) - (lo.rx + lo.rz)) * 0.5f / dy;
      const glm::vec3 n = glm::normalize(glm::vec3(c / std::max(r.rx, 1e-3f), 0.f, s / std::max(r.rz, 1e-3f))) +
                          glm::vec3(0.f, slope, 0.f);
      ids[i].push_back(add(p, n));
    }
  }
  auto local = [&](std::uint32_t id) { return id - first; };
  std::vector<glm::vec3> rel;  // positions indexed as the triangles are, for tri_out
  auto wound = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, glm::vec3 out) {
    rel = {pos[local(a)], pos[local(b)], pos[local(c)]};
    const glm::vec3 n = glm::cross(rel[1] - rel[0], rel[2] - rel[0]);
    if (glm::dot(n, out) >= 0.f) m.tri(slot, a, b, c);
    else m.tri(slot, a, c, b);
  };
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (int k = 0; k < sides; ++k) {
      const int k1 = (k + 1) % sides;
      const std::uint32_t a = ids[i][std::size_t(k)], b = ids[i][std::size_t(k1)], c = ids[i + 1][std::size_t(k1)],
                          d = ids[i + 1][std::size_t(k)];
      const float t = 2.f * pi * (float(k) + 0.5f) / float(sides);
      const glm::vec3 out{std::cos(t), 0.f, std::sin(t)};
      wound(a, b, c, out);
      wound(a, c, d, out);
    }
  // Flat ends where a ring is wide enough to leave a hole.
  for (int end = 0; end < 2; ++end) {
    const std::size_t i = end == 0 ? 0 : rings.size() - 1;
    const Ring& r = rings[i];
    if (r.rx < 0.004f && r.rz < 0.004f) continue;
    const glm::vec3 up{0.f, end == 0 ? -1.f : 1.f, 0.f};
    const std::uint32_t centre = add(at + glm::vec3(0.f, r.y, r.z), up);
    std::vector<std::uint32_t> cap;
    for (int k = 0; k < sides; ++k) cap.push_back(add(pos[local(ids[i][std::size_t(k)])], up));
    for (int k = 0; k < sides; ++k) wound(centre, cap[std::size_t(k)], cap[std::size_t((k + 1) % sides)], up);
  }
}

// An ellipsoid of radii `r` about `centre`, as rings from its foot to its crown.
std::vector<Ring> ellipsoid(glm::vec3 centre, glm::vec3 r, int bands, float from = -1.f, float to = 1.f) {
  std::vector<Ring> out;
  for (int j = 0; j <= bands; ++j) {
    const float phi = std::asin(std::clamp(from + (to - from) * float(j) / float(bands), -1.f, 1.f));
    const float w = std::max(std::cos(phi), 0.001f);
    out.push_back({centre.y + r.y * std::sin(phi), r.x * w, r.z * w, centre.z});
  }
  return out;
}

}  // namespace

MeshData build_person_body(const PersonBodyLook& look, bool coarse) {
  SlotMesh m(person_body_slots);
  const int sides = coarse ? 6 : 12, bands = coarse ? 4 : 8;
  // Hips in the trousers, then the shirt or tunic up to the shoulders' slope.
  loft(m, person_trousers, {{0.86f, 0.15f, 0.105f}, {0.93f, 0.17f, 0.11f}, {1.02f, 0.165f, 0.105f}}, sides);
  loft(m, person_clothes,
       {{1.01f, 0.165f, 0.105f},
        {1.12f, 0.16f, 0.10f},
        {1.26f, 0.18f, 0.11f, 0.01f},
        {1.38f, 0.205f, 0.12f, 0.01f},
        {1.45f, 0.215f, 0.11f},
        {1.50f, 0.15f, 0.085f},
        {1.53f, 0.07f, 0.06f}},
       sides);
  loft(m, person_skin, {{1.51f, 0.05f, 0.05f}, {1.60f, 0.048f, 0.048f}}, coarse ? 5 : 8);
  // The head, a little deeper than wide, with a nose to tell its front.
  loft(m, person_skin, ellipsoid({0.f, 1.70f, 0.005f}, {0.092f, 0.118f, 0.105f}, bands), sides);
  if (!coarse) m.box(person_skin, {0.f, 1.69f, 0.105f}, {0.028f, 0.04f, 0.03f});
  if (look.head == PersonBodyLook::Head::peaked_cap) {
    // A peaked cap: the crown a touch wider at the top, the peak over the eyes.
    loft(m, person_hair, {{1.75f, 0.1f, 0.112f}, {1.80f, 0.108f, 0.12f}, {1.845f, 0.118f, 0.128f, -0.005f}}, sides);
    m.box(person_hair, {0.f, 1.758f, 0.125f}, {0.16f, 0.014f, 0.075f});
  } else {
    // Hair over the crown and the back of the head.
    loft(m, person_hair, ellipsoid({0.f, 1.715f, -0.01f}, {0.099f, 0.118f, 0.11f}, bands, 0.15f, 1.f), sides);
  }
  if (look.chest_badge) m.box(person_badge, {0.075f, 1.36f, 0.128f}, {0.045f, 0.055f, 0.012f});
  // Under the chin, the hips and the cap's peak, and the tunic's sides under the arms.
  m.occlude(0, [](glm::vec3 p, glm::vec3 n) {
    const float under = n.y < -0.5f ? 0.7f : 1.f;
    const float side = std::abs(p.x) > 0.14f && p.y > 1.1f && p.y < 1.42f && std::abs(n.x) > 0.6f ? 0.82f : 1.f;
    return under * side;
  });
  MeshData d = m.finish();
  d.bounding_radius = 1.9f;
  return d;
}

MeshData build_person_arm(bool coarse) {
  SlotMesh m(person_arm_slots);
  const int sides = coarse ? 5 : 8;
  loft(m, arm_sleeve,
       {{-0.56f, 0.036f, 0.036f},
        {-0.30f, 0.042f, 0.044f},
        {-0.27f, 0.046f, 0.048f},
        {-0.05f, 0.055f, 0.058f},
        {0.02f, 0.045f, 0.05f}},
       sides);
  loft(m, arm_hand, ellipsoid({0.f, -0.62f, 0.01f}, {0.03f, 0.07f, 0.045f}, coarse ? 3 : 5), sides);
  MeshData d = m.finish();
  d.bounding_radius = 0.72f;
  return d;
}

MeshData build_person_leg(bool coarse) {
  SlotMesh m(person_leg_slots);
  const int sides = coarse ? 5 : 8;
  loft(m, leg_trouser,
       {{-0.86f, 0.05f, 0.055f},
        {-0.46f, 0.06f, 0.065f, 0.01f},
        {-0.40f, 0.063f, 0.07f, 0.005f},
        {-0.05f, 0.085f, 0.09f},
        {0.04f, 0.08f, 0.085f}},
       sides);
  // A shoe, longer ahead of the ankle than behind it.
  m.box(leg_shoe, {0.f, -0.89f, 0.04f}, {0.1f, 0.07f, 0.27f}, true);
  // Darker toward the ground it stands on.
  m.occlude(0, [](glm::vec3 p, glm::vec3) { return std::clamp(0.72f + (p.y + 0.93f) * 0.9f, 0.72f, 1.f); });
  MeshData d = m.finish();
  d.bounding_radius = 0.95f;
  return d;
}

std::shared_ptr<const MeshAsset> person_body_mesh(const PersonBodyLook& look) {
  return MeshAsset::make(look.mesh_name, build_person_body(look, false), build_person_body(look, true));
}

std::shared_ptr<const MeshAsset> person_arm_mesh() {
  return MeshAsset::make("person arm", build_person_arm(false), build_person_arm(true));
}

std::shared_ptr<const MeshAsset> person_leg_mesh() {
  return MeshAsset::make("person leg", build_person_leg(false), build_person_leg(true));
}

}  // namespace engine::modeller
