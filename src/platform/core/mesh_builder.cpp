/*
 * Appends vertices and triangle indices to one mesh, from single triangles up to discs, lathed
 * surfaces and bevelled boxes. The shapes get their indices from vertex(), which also normalises
 * the normal, and pass them on to tri() or quad(), so argument order alone settles the winding. No
 * shape shares vertices with another, which keeps their shading separate. end_part() marks off the
 * indices added since its previous call, and finish() closes what is left and hands the mesh over.
 */
#include "platform/core/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {
constexpr float tau = glm::two_pi<float>();
// A face without area yields a zero normal; dividing by its length would put NaN in the vertex, so
// it becomes +Y instead.
glm::vec3 unit_or_up(glm::vec3 n) {
  const float l = glm::length(n);
  return l > 1e-12f ? n / l : glm::vec3(0.f, 1.f, 0.f);
}
}  // namespace

std::uint32_t MeshBuilder::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m_.vertices.push_back({p, unit_or_up(n), uv});
  return std::uint32_t(m_.vertices.size() - 1);
}

void MeshBuilder::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m_.indices.insert(m_.indices.end(), {a, b, c});
}

void MeshBuilder::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  tri(a, b, c);
  tri(a, c, d);
}

void MeshBuilder::flat_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
  // Summing both triangles' cross products weighs each by its area, so a quad with two
  // neighbouring corners in one place still gets its normal from the other half.
  const glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  quad(vertex(a, n, {0, 1}), vertex(b, n, {1, 1}), vertex(c, n, {1, 0}), vertex(d, n, {0, 0}));
}

void MeshBuilder::face(glm::vec3 c, glm::vec3 u, glm::vec3 v) {
  const glm::vec3 n = glm::cross(u, v);
  auto a = vertex(c - u - v, n, {0, 1});
  auto b = vertex(c + u - v, n, {1, 1});
  auto d = vertex(c + u + v, n, {1, 0});
  auto e = vertex(c - u + v, n, {0, 0});
  quad(a, b, d, e);
}

void MeshBuilder::disc(glm::vec3 centre, glm::vec3 axis, glm::vec3 e1, float radius, int seg) {
  // e1 has to be a unit vector at right angles to a unit axis, or the rim is not a circle of the
  // given radius.
  const glm::vec3 e2 = glm::cross(axis, e1);
  auto mid = vertex(centre, axis, {0.5f, 0.5f});
  // Runs to seg inclusive, so the last rim vertex closes the circle on the first: seg = 4 gives
  // five rim vertices and four triangles.
  for (int i = 0; i <= seg; ++i) {
    const float a = tau * float(i) / float(seg);
    const glm::vec3 d = std::cos(a) * e1 + std::sin(a) * e2;
    auto k = vertex(centre + d * radius, axis, {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    if (i > 0) tri(mid, k - 1, k);
  }
}

void MeshBuilder::lathe(glm::vec3 axis, glm::vec3 e1, const std::vector<glm::vec2>& profile,
                        const std::vector<glm::vec2>& normals, int seg) {
  const glm::vec3 e2 = glm::cross(axis, e1);
  const std::uint32_t base = std::uint32_t(m_.vertices.size());
  const int rows = int(std::min(profile.size(), normals.size()));
  // The column at the seam is stored twice, once with u = 0 and once with u = 1, so the texture
  // does not run backwards across the last segment.
  for (int i = 0; i <= seg; ++i) {
    const float a = tau * float(i) / float(seg);
    const glm::vec3 radial = std::cos(a) * e1 + std::sin(a) * e2;
    for (int j = 0; j < rows; ++j) {
      const glm::vec3 p = radial * profile[std::size_t(j)].x + axis * profile[std::size_t(j)].y;
      const glm::vec3 n = radial * normals[std::size_t(j)].x + axis * normals[std::size_t(j)].y;
      vertex(p, n, {float(i) / float(seg), 1.f - float(j) / float(std::max(rows - 1, 1))});
    }
  }
  // The profile runs along the axis and the ring turns from e1 to e2: outward is a, b, b+1, a+1.
  for (int i = 0; i < seg; ++i)
    for (int j = 0; j + 1 < rows; ++j) {
      // Vertices lie column by column, `rows` to a column. With rows = 3, i = 1, j = 1, a is base
      // + 4 and b is base + 7, so the quad is 4, 7, 8, 5 past base.
      const std::uint32_t a = base + std::uint32_t(i * rows + j), b = base + std::uint32_t((i + 1) * rows + j);
      quad(a, b, b + 1, a + 1);
    }
}

void MeshBuilder::bevelled_box(glm::vec3 c, glm::vec3 size, float bevel) {
  const glm::vec3 h = size * 0.5f;
  // Stopping at 0.9 of the smallest half extent leaves every main face some area: size (2, 4, 6)
  // with bevel 5 gives b = 0.9, and corner (1, 1, 1) on the x face sits at (1, 1.1, 2.1) from the
  // centre.
  const float b = std::clamp(bevel, 0.f, std::min({h.x, h.y, h.z}) * 0.9f);
  // Corner (sx, sy, sz) as it sits on the face across `axis`: pulled in by b along the other two.
  auto corner = [&](glm::ivec3 k, int axis) {
    glm::vec3 p = glm::vec3(k) * h;
    for (int a = 0; a < 3; ++a)
      if (a != axis) p[a] -= float(k[a]) * b;
    return c + p;
  };
  // Every piece of a convex box faces away from its centre.
  auto outward = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
    const glm::vec3 n = glm::cross(p1 - p0, p2 - p0) + glm::cross(p2 - p0, p3 - p0);
    // Reversing the corners flips both the winding and the normal that flat_quad() derives, so
    // callers may go round a piece in either direction.
    if (glm::dot(n, (p0 + p1 + p2 + p3) * 0.25f - c) >= 0.f) flat_quad(p0, p1, p2, p3);
    else flat_quad(p3, p2, p1, p0);
  };
  const int s[2] = {-1, 1};
  const bool sharp = b <= 0.f;  // a plain box: the strips and corners would have no area
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    // the two faces across this axis
    for (int side : s) {
      glm::ivec3 k[4];
      const int us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
      for (int i = 0; i < 4; ++i) {
        k[i][axis] = side;
        k[i][u] = us[i];
        k[i][v] = vs[i];
      }
      outward(corner(k[0], axis), corner(k[1], axis), corner(k[2], axis), corner(k[3], axis));
    }
    // the four edge strips running along this axis, between the faces across u and v
    if (!sharp)
      for (int su : s)
        for (int sv : s) {
          glm::ivec3 lo, hi;
          lo[axis] = -1;
          hi[axis] = 1;
          lo[u] = hi[u] = su;
          lo[v] = hi[v] = sv;
          outward(corner(lo, u), corner(hi, u), corner(hi, v), corner(lo, v));
        }
  }
  // the eight corner triangles
  if (!sharp)
    for (int sx : s)
      for (int sy : s)
        for (int sz : s) {
          const glm::ivec3 k(sx, sy, sz);
          const glm::vec3 a = corner(k, 0), b2 = corner(k, 1), d = corner(k, 2);
          // The cut is equal along all three axes, so the triangle's true normal is this diagonal;
          // vertex() brings it to unit length.
          const glm::vec3 n(k);
          const std::uint32_t ia = vertex(a, n), ib = vertex(b2, n), id = vertex(d, n);
          if (glm::dot(glm::cross(b2 - a, d - a), n) >= 0.f) tri(ia, ib, id);
          else tri(ia, id, ib);
        }
}

void MeshBuilder::end_part() {
  m_.parts.push_back({part_start_, std::uint32_t(m_.indices.size()) - part_start_});
  part_start_ = std::uint32_t(m_.indices.size());
}

MeshData MeshBuilder::finish() {
  // Faces added after the last end_part() still get a part, and a mesh with no parts gets one,
  // even if empty.
  if (part_start_ < m_.indices.size() || m_.parts.empty()) end_part();
  float r = 0.f;
  // Measured from the mesh's origin, not from the middle of its vertices, so geometry built
  // off-centre gets a larger radius.
  for (auto& v : m_.vertices) r = std::max(r, glm::length(v.position));
  m_.bounding_radius = r;
  part_start_ = 0;
  return std::move(m_);
}

}  // namespace engine
