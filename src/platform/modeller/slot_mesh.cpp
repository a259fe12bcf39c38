#include "platform/modeller/slot_mesh.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>

#include "platform/core/log.h"

namespace engine::modeller {
namespace {

glm::vec3 unit_or_up(glm::vec3 n) {
  const float l = glm::length(n);
  return l > 1e-12f ? n / l : glm::vec3(0.f, 1.f, 0.f);
}

// Right of travel on the ground for a direction (objects face +z, +x is their right).
glm::vec3 right_of(glm::vec3 d) {
  const glm::vec3 r{d.z, 0.f, -d.x};
  const float l = glm::length(r);
  return l > 1e-6f ? r / l : glm::vec3(1.f, 0.f, 0.f);
}

}  // namespace

SlotMesh::SlotMesh(std::size_t slots) : idx_(std::max<std::size_t>(slots, 1)) {}

std::uint32_t SlotMesh::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  v_.push_back({p, unit_or_up(n), uv});
  return std::uint32_t(v_.size() - 1);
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
  const glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  const auto ia = vertex(a, n, uv_a), ib = vertex(b, n, {uv_c.x, uv_a.y}), ic = vertex(c, n, uv_c),
             id = vertex(d, n, {uv_a.x, uv_c.y});
  tri(slot, ia, ib, ic);
  tri(slot, ia, ic, id);
}

void SlotMesh::quad_facing(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out,
                           glm::vec2 uv_a, glm::vec2 uv_c) {
  if (glm::dot(glm::cross(b - a, c - a) + glm::cross(c - a, d - a), out) < 0.f) std::swap(b, d);
  quad(slot, a, b, c, d, uv_a, uv_c);
}

void SlotMesh::prism(std::size_t slot, glm::vec3 centre, float radius, float height, int sides) {
  sides = std::clamp(sides, 3, 64);
  const glm::vec3 up{0.f, height, 0.f};
  std::vector<glm::vec3> ring;
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * (float(i) + 0.5f) / float(sides);
    ring.push_back(centre + glm::vec3(std::cos(a), 0.f, std::sin(a)) * radius);
  }
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 p = ring[std::size_t(i)], q = ring[std::size_t((i + 1) % sides)];
    const glm::vec3 out = (p + q) * 0.5f - centre;
    quad_facing(slot, p, q, q + up, p + up, out, {0.f, 0.f}, {1.f, 1.f});
  }
  const auto c = vertex(centre + up, {0.f, 1.f, 0.f});
  for (int i = 0; i < sides; ++i) {
    const auto a = vertex(ring[std::size_t(i)] + up, {0.f, 1.f, 0.f});
    const auto b = vertex(ring[std::size_t((i + 1) % sides)] + up, {0.f, 1.f, 0.f});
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
    quad(slot, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, lo.z}, {hi.x, hi.z});
}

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
  if (profile.size() < 2 || n < 2) return;
  // The frame at each path point: its mitred right-hand direction and how far to stretch it.
  std::vector<glm::vec3> right(n);
  std::vector<float> stretch(n, 1.f);
  auto dir = [&](std::size_t a, std::size_t b) {
    glm::vec3 d = path[b] - path[a];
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
    right[i] = glm::length(mid) > 1e-4f ? glm::normalize(mid) : ri;
    stretch[i] = 1.f / std::max(glm::dot(right[i], ri), 0.35f);
  }
  const glm::vec3 up{0.f, 1.f, 0.f};
  auto at = [&](std::size_t i, glm::vec2 p) { return path[i] + right[i] * (p.x * stretch[i]) + up * p.y; };
  const std::size_t segs = closed ? n : n - 1;
  float along = 0.f;
  for (std::size_t s = 0; s < segs; ++s) {
    const std::size_t i = s, k = (s + 1) % n;
    const float len = glm::length(path[k] - path[i]);
    for (std::size_t e = 0; e + 1 < profile.size(); ++e) {
      const glm::vec2 p = profile[e], q = profile[e + 1];
      const glm::vec2 n2{q.y - p.y, -(q.x - p.x)};  // outward for a counter-clockwise profile
      const glm::vec3 nrm = (right[i] + right[k]) * 0.5f * n2.x + up * n2.y;
      const glm::vec3 a = at(i, p), b = at(k, p), c = at(k, q), d = at(i, q);
      const glm::vec3 f = glm::cross(b - a, c - a);
      const auto ia = vertex(a, nrm, {along, p.y}), ib = vertex(b, nrm, {along + len, p.y}),
                 ic = vertex(c, nrm, {along + len, q.y}), id = vertex(d, nrm, {along, q.y});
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

void SlotMesh::append(std::size_t slot, const MeshData& d, const glm::mat4& m) {
  const std::uint32_t base = std::uint32_t(v_.size());
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (const MeshVertex& v : d.vertices) vertex(glm::vec3(m * glm::vec4(v.position, 1.f)), nm * v.normal, v.uv);
  for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3)
    tri(slot, base + d.indices[i], base + d.indices[i + 1], base + d.indices[i + 2]);
}

std::size_t SlotMesh::triangles() const {
  std::size_t n = 0;
  for (const auto& list : idx_) n += list.size() / 3;
  return n;
}

MeshData SlotMesh::finish() {
  MeshData m;
  m.vertices = std::move(v_);
  for (auto& list : idx_) {
    m.parts.push_back({std::uint32_t(m.indices.size()), std::uint32_t(list.size())});
    m.indices.insert(m.indices.end(), list.begin(), list.end());
  }
  float r = 0.f;
  for (const auto& v : m.vertices) r = std::max(r, glm::length(v.position));
  m.bounding_radius = r;
  v_.clear();
  for (auto& list : idx_) list.clear();
  return m;
}

}  // namespace engine::modeller
