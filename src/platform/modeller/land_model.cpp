/*
 * Turns a closed outline into a band of ground reaching out from it, cut along its length into
 * pieces with a fine and a coarse mesh each. The outline is first sampled into points with outward
 * normals, and each piece is then a grid of samples (rows) against ring distances (columns). The
 * plan's callbacks shape the grid: height lifts its points, and sand helps choose the material of
 * its quads.
 */
#include "platform/modeller/land_model.h"

#include <algorithm>
#include <cmath>

#include "platform/modeller/slot_mesh.h"

namespace engine::modeller {
namespace {

struct Sample {
  glm::vec3 p, normal;  // normal: outward, stretched at the corners so offsets stay parallel
  float along;
};

// The right hand of travel seen from above, so the outline must run with its inside on the left
// for the rings to go outward. A zero or vertical step falls back to +x instead of dividing by
// zero.
glm::vec3 right_of(glm::vec3 d) {
  const glm::vec3 r{d.z, 0.f, -d.x};
  const float l = glm::length(r);
  return l > 1e-6f ? r / l : glm::vec3(1.f, 0.f, 0.f);
}

std::vector<Sample> samples_of(const LandSpec& plan) {
  std::vector<Sample> out;
  const std::size_t n = plan.edge.size();
  float along = 0.f;
  const float step = std::max(plan.step, 1.f);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 a = plan.edge[i], b = plan.edge[(i + 1) % n], prev = plan.edge[(i + n - 1) % n];
    const glm::vec3 ni = right_of(a - prev), no = right_of(b - a);
    glm::vec3 mid = ni + no;
    mid = glm::length(mid) > 1e-4f ? glm::normalize(mid) : no;
    // At a square corner the dot product is 0.707, so the normal grows to 1.41; the floor of 0.35
    // caps it near 2.86 on sharp spikes.
    out.push_back({a, mid / std::max(glm::dot(mid, no), 0.35f), along});
    const float len = glm::length(b - a);
    // An edge 25 long with a step of 10 rounds to 3 parts, so two points are added between its
    // ends.
    const int k = std::max(1, int(std::round(len / step)));
    for (int j = 1; j < k; ++j)
      out.push_back({a + (b - a) * (float(j) / float(k)), no, along + len * float(j) / float(k)});
    along += len;
  }
  return out;
}

MeshData piece_mesh(const LandSpec& plan, const std::vector<Sample>& s, const std::vector<std::size_t>& rows,
                    const std::vector<std::size_t>& cols, glm::vec3 origin) {
  SlotMesh m(land_slots);
  if (!plan.atlas.empty()) m.use_atlas(plan.atlas);
  const std::size_t R = rows.size(), C = cols.size();
  std::vector<glm::vec3> p(R * C);
  std::vector<float> h(R * C);
  for (std::size_t i = 0; i < R; ++i)
    for (std::size_t j = 0; j < C; ++j) {
      const Sample& q = s[rows[i]];
      const float out = plan.rings[cols[j]];
      const float y = plan.height ? plan.height(q.p, glm::normalize(q.normal), out, q.along) : 0.f;
      h[i * C + j] = y;
      p[i * C + j] = q.p + q.normal * out + glm::vec3(0.f, y, 0.f) - origin;
    }
  // Smooth normals from the faces round each point.
  std::vector<glm::vec3> nrm(R * C, glm::vec3(0.f));
  for (std::size_t i = 0; i + 1 < R; ++i)
    for (std::size_t j = 0; j + 1 < C; ++j) {
      // The cross product of the diagonals grows with the quad's area, so larger faces weigh more
      // in the normal.
      glm::vec3 f = glm::cross(p[(i + 1) * C + j + 1] - p[i * C + j], p[i * C + j + 1] - p[(i + 1) * C + j]);
      if (f.y < 0.f) f = -f;
      for (std::size_t k : {i * C + j, (i + 1) * C + j, i * C + j + 1, (i + 1) * C + j + 1}) nrm[k] += f;
    }
  for (std::size_t i = 0; i + 1 < R; ++i)
    for (std::size_t j = 0; j + 1 < C; ++j) {
      const std::size_t a = i * C + j, b = (i + 1) * C + j, c = (i + 1) * C + j + 1, d = i * C + j + 1;
      const glm::vec3 f = glm::normalize(glm::cross(p[c] - p[a], p[d] - p[b]));
      const float mean = (h[a] + h[b] + h[c] + h[d]) * 0.25f;
      const Sample& q0 = s[rows[i]];
      const Sample& q1 = s[rows[i + 1]];
      const glm::vec3 mid_p = (q0.p + q1.p) * 0.5f,
                      mid_n = glm::normalize(glm::normalize(q0.normal) + glm::normalize(q1.normal));
      const float out = (plan.rings[cols[j]] + plan.rings[cols[j + 1]]) * 0.5f;
      std::size_t slot = land_grass;
      // Steeper than about 40 degrees (cosine 0.766) is rock, which wins over sand.
      if (std::abs(f.y) < 0.766f || mean > plan.rock_above) slot = land_rock;
      else if (plan.sand && plan.sand(mid_p, mid_n, out, (q0.along + q1.along) * 0.5f)) slot = land_sand;
      const auto va = m.vertex(p[a], nrm[a], {p[a].x, p[a].z}), vb = m.vertex(p[b], nrm[b], {p[b].x, p[b].z});
      const auto vc = m.vertex(p[c], nrm[c], {p[c].x, p[c].z}), vd = m.vertex(p[d], nrm[d], {p[d].x, p[d].z});
      // Wound to face up.
      if (glm::cross(p[b] - p[a], p[c] - p[a]).y >= 0.f) {
        m.tri(slot, va, vb, vc);
        m.tri(slot, va, vc, vd);
      } else {
        m.tri(slot, va, vc, vb);
        m.tri(slot, va, vd, vc);
      }
    }
  return m.finish();
}

}  // namespace

std::vector<LandPiece> build_land(const LandSpec& plan) {
  std::vector<LandPiece> out;
  if (plan.edge.size() < 3 || plan.rings.size() < 2) return out;
  const std::vector<Sample> s = samples_of(plan);
  // At least 1, or the loop over pieces would never advance.
  const std::size_t n = s.size(), per = std::size_t(std::max(plan.samples_per_piece, 1));
  std::vector<std::size_t> all_cols, few_cols;
  for (std::size_t j = 0; j < plan.rings.size(); ++j) {
    all_cols.push_back(j);
    // The outermost ring is kept even at an odd index, so both meshes reach equally far: six rings
    // give 0, 2, 4, 5.
    if (j % 2 == 0 || j + 1 == plan.rings.size()) few_cols.push_back(j);
  }
  for (std::size_t first = 0; first < n; first += per) {
    std::vector<std::size_t> rows, few_rows;
    // Neighbours share their border row: 10 samples at 4 a piece give 0-4, 4-8 and 8, 9, 0.
    const std::size_t last = std::min(first + per, n);  // inclusive, wrapping to sample 0 at the end
    for (std::size_t i = first; i <= last; ++i) {
      rows.push_back(i % n);
      if ((i - first) % 3 == 0 || i == last) few_rows.push_back(i % n);
    }
    glm::vec3 origin{0.f};
    for (std::size_t i : rows) origin += s[i].p + s[i].normal * plan.rings.back() * 0.5f;
    origin /= float(rows.size());
    // Heights stay measured from the plan's own zero.
    origin.y = 0.f;
    LandPiece piece;
    piece.origin = origin;
    piece.detail = piece_mesh(plan, s, rows, all_cols, origin);
    piece.coarse = piece_mesh(plan, s, few_rows, few_cols, origin);
    out.push_back(std::move(piece));
  }
  return out;
}

}  // namespace engine::modeller
