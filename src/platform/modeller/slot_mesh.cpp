/*
 * Collects a mesh as one shared vertex list and one index list for each material slot, then joins
 * them into a MeshData. The shapes all come down to vertex(), which stores a point, and tri(),
 * which files three indices under a slot. A flag kept beside each vertex tells whether its uv is
 * already in atlas space. An atlas has to be set before the shapes, since quads in tiled regions
 * are cut up as they are added; shading comes after them, and finish() last, as it moves the
 * vertices out and empties the lists.
 */
#include "platform/modeller/slot_mesh.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <cmath>
#include <utility>
#include <string>

#include "platform/core/log.h"

namespace engine::modeller {
namespace {

// Faces with no area give a zero normal, and dividing by its length would give NaN; those vertices
// get straight up instead.
glm::vec3 unit_or_up(glm::vec3 n) {
  const float l = glm::length(n);
  return l > 1e-12f ? n / l : glm::vec3(0.f, 1.f, 0.f);
}

// Right of travel on the ground for a direction (objects face +z, +x is their right).
glm::vec3 right_of(glm::vec3 d) {
  // Travel along +z gives +x, and travel along +x gives -z. A direction with no ground part falls
  // back to +x.
  const glm::vec3 r{d.z, 0.f, -d.x};
  const float l = glm::length(r);
  return l > 1e-6f ? r / l : glm::vec3(1.f, 0.f, 0.f);
}

}  // namespace

// At least one slot, because tri() falls back on the last one and size() - 1 must not wrap round.
SlotMesh::SlotMesh(std::size_t slots) : idx_(std::max<std::size_t>(slots, 1)) {}

// Rises in a straight line from `floor` at the ground to 1 at `reach`. With reach 2 and floor 0.6,
// a height of 0.5 gives 0.6 + 0.4 * 0.25 = 0.7. A reach of zero or less means no shading and
// avoids the division.
float contact_shade(float height, float reach, float floor) {
  if (reach <= 0.f) return 1.f;
  return floor + (1.f - floor) * std::clamp(height / reach, 0.f, 1.f);
}

// Normals may come in at any length. mapped_ grows in step with v_, since finish() looks up both
// with the same index.
std::uint32_t SlotMesh::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, float ao) {
  v_.push_back({p, unit_or_up(n), uv, std::clamp(ao, 0.05f, 1.f)});
  mapped_.push_back(0);
  return std::uint32_t(v_.size() - 1);
}

// Multiplies into the shade already there, so rules pile up when several cover the same vertices.
// The result never falls below 0.05.
void SlotMesh::occlude(std::size_t first, const std::function<float(glm::vec3, glm::vec3)>& shade) {
  for (std::size_t i = first; i < v_.size(); ++i) {
    MeshVertex& v = v_[i];
    const float s = shade(v.position, v.normal);
    // A rule that gives NaN leaves the vertex as it was.
    if (!std::isnan(s)) v.ao = std::clamp(v.ao * s, 0.05f, 1.f);
  }
}

void SlotMesh::use_atlas(std::vector<AtlasRegion> regions) {
  atlas_ = std::move(regions);
  // Gives each slot a region, as finish() indexes the atlas by slot without a check. An empty list
  // is padded too, so calling this at all turns the atlas on.
  atlas_.resize(std::max(atlas_.size(), idx_.size()));
}

// A region of an atlas can't repeat the way a whole texture does, so the quad is cut wherever its
// uv crosses a whole number and each piece is mapped into the region on its own.
void SlotMesh::atlas_quad(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv_a,
                          glm::vec2 uv_c) {
  const AtlasRegion& r = atlas_[std::min(slot, atlas_.size() - 1)];
  const glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  // Bilinear over the quad: s runs a to b (u), t runs a to d (v).
  auto at = [&](float s, float t) { return a + (b - a) * s + (d - a) * t + (a - b + c - d) * (s * t); };
  // From 0 to 2.5 this gives 0, 1, 2, 2.5. A falling range has its inner cuts sorted downward:
  // 2.5, 2, 1, 0. The small margin drops a cut that would leave a sliver at the end.
  auto cuts = [](float u0, float u1) {
    std::vector<float> out{u0};
    const float lo = std::min(u0, u1), hi = std::max(u0, u1);
    for (float k = std::floor(lo) + 1.f; k < hi - 1e-4f; k += 1.f) out.push_back(k);
    out.push_back(u1);
    if (u1 < u0) std::sort(out.begin() + 1, out.end() - 1, std::greater<float>());
    return out;
  };
  const std::vector<float> us = cuts(uv_a.x, uv_c.x), vs = cuts(uv_a.y, uv_c.y);
  const float du = uv_c.x - uv_a.x, dv = uv_c.y - uv_a.y;
  for (std::size_t i = 0; i + 1 < us.size(); ++i)
    for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
      const float u0 = us[i], u1 = us[i + 1], v0 = vs[j], v1 = vs[j + 1];
      // When uv doesn't change along a side there is a single piece, and it spans the whole side.
      const float s0 = du != 0.f ? (u0 - uv_a.x) / du : 0.f, s1 = du != 0.f ? (u1 - uv_a.x) / du : 1.f;
      const float t0 = dv != 0.f ? (v0 - uv_a.y) / dv : 0.f, t1 = dv != 0.f ? (v1 - uv_a.y) / dv : 1.f;
      // This piece samples one copy of the tile: the one its middle lies in.
      const glm::vec2 base{std::floor((u0 + u1) * 0.5f), std::floor((v0 + v1) * 0.5f)};
      // Going by the middle keeps the far edge right: a piece from u = 1 to 2 has base 1, so u = 2
      // lands on uv1 instead of wrapping to uv0. Neighbouring pieces therefore need vertices of
      // their own.
      auto map = [&](float u, float v) { return r.uv0 + (glm::vec2(u, v) - base) * (r.uv1 - r.uv0); };
      const std::uint32_t k[4] = {vertex(at(s0, t0), n, map(u0, v0)), vertex(at(s1, t0), n, map(u1, v0)),
                                  vertex(at(s1, t1), n, map(u1, v1)), vertex(at(s0, t1), n, map(u0, v1))};
      // Keeps finish() from replacing these uvs with the region's middle.
      for (std::uint32_t q : k) mapped_[q] = 1;
      tri(slot, k[0], k[1], k[2]);
      tri(slot, k[0], k[2], k[3]);
    }
}

void SlotMesh::tri(std::size_t slot, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (slot >= idx_.size()) {
    log_error("modeller: slot " + std::to_string(slot) + " of a mesh with " + std::to_string(idx_.size()) +
              " slots: using the last");
    slot = idx_.size() - 1;
  }
  idx_[slot].insert(idx_[slot].end(), {a, b, c});
}

void SlotMesh::quad(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv_a, glm::vec2 uv_c) {
  // Faces in regions that aren't tiled take the plain path; their uvs are replaced in finish().
  if (!atlas_.empty() && atlas_[std::min(slot, atlas_.size() - 1)].tiled) {
    atlas_quad(slot, a, b, c, d, uv_a, uv_c);
    return;
  }
  // The sum of both triangles' normals also serves a quad that isn't quite flat; vertex() scales
  // it to unit length.
  const glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  const auto ia = vertex(a, n, uv_a), ib = vertex(b, n, {uv_c.x, uv_a.y}), ic = vertex(c, n, uv_c),
             id = vertex(d, n, {uv_a.x, uv_c.y});
  tri(slot, ia, ib, ic);
  tri(slot, ia, ic, id);
}

void SlotMesh::quad_facing(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out,
                           glm::vec2 uv_a, glm::vec2 uv_c) {
  // Swapping b and d turns the face over while a and c keep their uvs. u then runs along the side
  // from a to the old d, which matters for a texture with a direction.
  if (glm::dot(glm::cross(b - a, c - a) + glm::cross(c - a, d - a), out) < 0.f) std::swap(b, d);
  quad(slot, a, b, c, d, uv_a, uv_c);
}

// Makes the sides and the top but no underside. `radius` reaches to the corners, so the flat sides
// lie closer in.
void SlotMesh::prism(std::size_t slot, glm::vec3 centre, float radius, float height, int sides) {
  sides = std::clamp(sides, 3, 64);
  const glm::vec3 up{0.f, height, 0.f};
  std::vector<glm::vec3> ring;
  for (int i = 0; i < sides; ++i) {
    // The half step turns flat sides to the axes: with 4 sides the corners are at 45, 135, 225 and
    // 315 degrees.
    const float a = 6.2831853f * (float(i) + 0.5f) / float(sides);
    ring.push_back(centre + glm::vec3(std::cos(a), 0.f, std::sin(a)) * radius);
  }
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 p = ring[std::size_t(i)], q = ring[std::size_t((i + 1) % sides)];
    const glm::vec3 out = (p + q) * 0.5f - centre;
    quad_facing(slot, p, q, q + up, p + up, out, {0.f, 0.f}, {1.f, 1.f});
  }
  // The top has its own vertices, so the edge between it and the sides stays sharp.
  const auto c = vertex(centre + up, {0.f, 1.f, 0.f});
  for (int i = 0; i < sides; ++i) {
    const auto a = vertex(ring[std::size_t(i)] + up, {0.f, 1.f, 0.f});
    const auto b = vertex(ring[std::size_t((i + 1) % sides)] + up, {0.f, 1.f, 0.f});
    // Going from +x toward +z makes this cross product point down, so the order is reversed to
    // face the top upward.
    const glm::vec3 f = glm::cross(ring[std::size_t(i)] - centre, ring[std::size_t((i + 1) % sides)] - centre);
    if (f.y >= 0.f) tri(slot, c, a, b);
    else tri(slot, c, b, a);
  }
}

void SlotMesh::box(std::size_t slot, glm::vec3 centre, glm::vec3 size, bool bottom) {
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 lo = centre - h, hi = centre + h;
  walls(slot, centre, {size.x, size.z}, lo.y, hi.y, {1.f, 1.f});
  quad(slot, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, lo.z}, {hi.x, hi.z});
  if (bottom)
    quad(slot, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, lo.z},
         {hi.x, hi.z});
}

// `size` is width in x and depth in z, and `tile` is the metres one repeat covers: a 6 m wall with
// a 3 m tile runs u from 0 to 2. v starts at v0 at the foot, so a wall stacked on another can
// carry on its pattern. Top and bottom are left open.
void SlotMesh::walls(std::size_t slot, glm::vec3 centre, glm::vec2 size, float y0, float y1, glm::vec2 tile, float v0) {
  const float x0 = centre.x - size.x * 0.5f, x1 = centre.x + size.x * 0.5f;
  const float z0 = centre.z - size.y * 0.5f, z1 = centre.z + size.y * 0.5f;
  const float tu = std::max(tile.x, 1e-3f), tv = std::max(tile.y, 1e-3f);
  const float va = v0, vb = v0 + (y1 - y0) / tv;
  // Each wall seen from outside: bottom left, bottom right, top right, top left.
  quad(slot, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {0.f, va}, {size.x / tu, vb});  // -z
  quad(slot, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0.f, va}, {size.x / tu, vb});  // +z
  quad(slot, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {0.f, va}, {size.y / tu, vb});  // -x
  quad(slot, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {0.f, va}, {size.y / tu, vb});  // +x
}

void SlotMesh::sweep(std::size_t slot, const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path,
                     bool closed) {
  const std::size_t n = path.size();
  // A closed path should not repeat its first point at the end; the last segment already returns
  // to it.
  if (profile.size() < 2 || n < 2) return;
  // The frame at each path point: its mitred right-hand direction and how far to stretch it.
  std::vector<glm::vec3> right(n);
  std::vector<float> stretch(n, 1.f);
  auto dir = [&](std::size_t a, std::size_t b) {
    glm::vec3 d = path[b] - path[a];
    // Directions are taken on the ground, so the profile stays upright where the path climbs.
    d.y = 0.f;
    const float l = glm::length(d);
    return l > 1e-6f ? d / l : glm::vec3(0.f, 0.f, 1.f);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const bool has_prev = i > 0 || closed, has_next = i + 1 < n || closed;
    const glm::vec3 din = has_prev ? dir(i > 0 ? i - 1 : n - 1, i) : dir(i, i + 1);
    const glm::vec3 dout = has_next ? dir(i, (i + 1) % n) : din;
    const glm::vec3 ri = right_of(din), ro = right_of(dout);
    const glm::vec3 mid = ri + ro;
    // On a full turn back the two right-hand directions cancel, and the incoming one is used.
    right[i] = glm::length(mid) > 1e-4f ? glm::normalize(mid) : ri;
    // Widens the profile at a corner so that its sides keep their distance from the path. A
    // right-angle turn has a dot of 0.707 and stretches by 1.414; the 0.35 limit caps sharp turns
    // at about 2.86.
    stretch[i] = 1.f / std::max(glm::dot(right[i], ri), 0.35f);
  }
  const glm::vec3 up{0.f, 1.f, 0.f};
  auto at = [&](std::size_t i, glm::vec2 p) { return path[i] + right[i] * (p.x * stretch[i]) + up * p.y; };
  const std::size_t segs = closed ? n : n - 1;
  float along = 0.f;
  for (std::size_t s = 0; s < segs; ++s) {
    const std::size_t i = s, k = (s + 1) % n;
    // Measured with the climb included, so u counts metres along the real path.
    const float len = glm::length(path[k] - path[i]);
    for (std::size_t e = 0; e + 1 < profile.size(); ++e) {
      const glm::vec2 p = profile[e], q = profile[e + 1];
      // For the edge from (0.3, 0) to (0.3, 0.08) this is (0.08, 0), pointing right, away from the
      // profile's inside.
      const glm::vec2 n2{q.y - p.y, -(q.x - p.x)};  // outward for a counter-clockwise profile
      const glm::vec3 nrm = (right[i] + right[k]) * 0.5f * n2.x + up * n2.y;
      const glm::vec3 a = at(i, p), b = at(k, p), c = at(k, q), d = at(i, q);
      const glm::vec3 f = glm::cross(b - a, c - a);
      const auto ia = vertex(a, nrm, {along, p.y}), ib = vertex(b, nrm, {along + len, p.y}),
                 ic = vertex(c, nrm, {along + len, q.y}), id = vertex(d, nrm, {along, q.y});
      // The winding follows nrm, so the profile's order decides which side is the front; a
      // clockwise one would face inward.
      if (glm::dot(f, nrm) >= 0.f) {
        tri(slot, ia, ib, ic);
        tri(slot, ia, ic, id);
      } else {
        tri(slot, ia, ic, ib);
        tri(slot, ia, id, ic);
      }
    }
    along += len;
  }
  if (closed) return;
  // Caps: a fan over each end (the profiles are convex).
  for (int end = 0; end < 2; ++end) {
    const std::size_t i = end ? n - 1 : 0;
    // The first cap looks back along the path and the last one looks ahead.
    const glm::vec3 out = end ? dir(n - 2, n - 1) : -dir(0, 1);
    const auto c = vertex(at(i, profile[0]), out);
    std::vector<std::uint32_t> k;
    for (auto p : profile) k.push_back(vertex(at(i, p), out));
    for (std::size_t j = 1; j + 1 < k.size(); ++j) {
      const glm::vec3 f = glm::cross(at(i, profile[j]) - at(i, profile[0]), at(i, profile[j + 1]) - at(i, profile[0]));
      if (glm::dot(f, out) >= 0.f) tri(slot, c, k[j], k[j + 1]);
      else tri(slot, c, k[j + 1], k[j]);
    }
  }
}

// Puts all of d's faces in one slot, whatever parts d has. With an atlas in use the copied uvs
// don't last: finish() replaces them with the slot's swatch.
void SlotMesh::append(std::size_t slot, const MeshData& d, const glm::mat4& m) {
  const std::uint32_t base = std::uint32_t(v_.size());
  // The inverse transpose keeps normals square to their faces under uneven scaling. Index order is
  // kept, so `m` must not mirror.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (const MeshVertex& v : d.vertices) vertex(glm::vec3(m * glm::vec4(v.position, 1.f)), nm * v.normal, v.uv, v.ao);
  for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3)
    tri(slot, base + d.indices[i], base + d.indices[i + 1], base + d.indices[i + 2]);
}

void SlotMesh::append_part(std::size_t slot, const MeshData& d, std::size_t part, const glm::mat4& m) {
  if (part >= d.parts.size()) {
    log_error("modeller: no part " + std::to_string(part) + " in a mesh of " + std::to_string(d.parts.size()));
    return;
  }
  const MeshPart& p = d.parts[part];
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  // Maps old vertex indices to new ones, with UINT32_MAX for those not copied yet. Only vertices
  // the part uses are copied, each once: two triangles sharing an edge bring 4, not 6.
  std::vector<std::uint32_t> moved(d.vertices.size(), UINT32_MAX);
  for (std::uint32_t i = p.first_index; i + 2 < p.first_index + p.index_count; i += 3) {
    std::uint32_t t[3];
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = d.indices[i + std::uint32_t(k)];
      if (moved[v] == UINT32_MAX)
        moved[v] = vertex(glm::vec3(m * glm::vec4(d.vertices[v].position, 1.f)), nm * d.vertices[v].normal,
                          d.vertices[v].uv, d.vertices[v].ao);
      t[k] = moved[v];
    }
    tri(slot, t[0], t[1], t[2]);
  }
}

std::size_t SlotMesh::triangles() const {
  std::size_t n = 0;
  for (const auto& list : idx_) n += list.size() / 3;
  return n;
}

MeshData SlotMesh::finish() {
  if (!atlas_.empty()) {
    // One part: every slot's faces, their uvs in the atlas (swatches at their middle).
    MeshData m;
    for (std::size_t s = 0; s < idx_.size(); ++s) {
      const AtlasRegion& r = atlas_[s];
      // A vertex used by several slots takes the swatch of the first, as the flag is set at once.
      for (std::uint32_t v : idx_[s])
        if (!mapped_[v]) {
          v_[v].uv = (r.uv0 + r.uv1) * 0.5f;
          mapped_[v] = 1;
        }
      m.indices.insert(m.indices.end(), idx_[s].begin(), idx_[s].end());
    }
    m.parts.push_back({0u, std::uint32_t(m.indices.size())});
    m.vertices = std::move(v_);
    float rad = 0.f;
    // The radius is measured from the mesh's origin, not from the middle of its shape.
    for (const auto& v : m.vertices) rad = std::max(rad, glm::length(v.position));
    m.bounding_radius = rad;
    v_.clear();
    mapped_.clear();
    for (auto& list : idx_) list.clear();
    return m;
  }
  MeshData m;
  m.vertices = std::move(v_);
  for (const auto& list : idx_) {
    // An empty slot still gets a part, with no indices, so part numbers match slot numbers.
    m.parts.push_back({std::uint32_t(m.indices.size()), std::uint32_t(list.size())});
    m.indices.insert(m.indices.end(), list.begin(), list.end());
  }
  float r = 0.f;
  for (const auto& v : m.vertices) r = std::max(r, glm::length(v.position));
  m.bounding_radius = r;
  // The builder can start another mesh with the same slots; the atlas, if set, stays in force.
  v_.clear();
  mapped_.clear();
  for (auto& list : idx_) list.clear();
  return m;
}

}  // namespace engine::modeller
