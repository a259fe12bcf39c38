#include "platform/render/mesh_library.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>

#include "platform/render/instance.h"

namespace engine::render {
namespace {

constexpr float tau = glm::two_pi<float>();

struct Builder {
  MeshData m;
  std::uint32_t part_start = 0;

  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, glm::normalize(n), uv});
    return std::uint32_t(m.vertices.size() - 1);
  }
  // Counter-clockwise seen from the side the normal points to.
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  void end_part() {
    m.parts.push_back({part_start, std::uint32_t(m.indices.size()) - part_start});
    part_start = std::uint32_t(m.indices.size());
  }
  MeshData finish() {
    if (part_start < m.indices.size() || m.parts.empty()) end_part();
    float r = 0.f;
    for (auto& v : m.vertices) r = std::max(r, glm::length(v.position));
    m.bounding_radius = r;
    return std::move(m);
  }

  // A flat face: centre c, half extents along u and v, normal u x v.
  void face(glm::vec3 c, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 n = glm::cross(u, v);
    auto a = vertex(c - u - v, n, {0, 1});
    auto b = vertex(c + u - v, n, {1, 1});
    auto d = vertex(c + u + v, n, {1, 0});
    auto e = vertex(c - u + v, n, {0, 0});
    quad(a, b, d, e);
  }

  // A disc about `axis` (unit, the normal) at `centre`; `seg` slices.
  void disc(glm::vec3 centre, glm::vec3 axis, glm::vec3 e1, float radius, int seg) {
    const glm::vec3 e2 = glm::cross(axis, e1);
    auto mid = vertex(centre, axis, {0.5f, 0.5f});
    std::uint32_t first = 0;
    for (int i = 0; i <= seg; ++i) {
      float a = tau * float(i) / float(seg);
      glm::vec3 d = std::cos(a) * e1 + std::sin(a) * e2;
      auto k = vertex(centre + d * radius, axis, {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
      if (i == 0) first = k;
      else tri(mid, k - 1, k);
    }
    (void)first;
  }

  // A surface of revolution about `axis` through the profile points (radius, height) in order;
  // `normals` gives the outward normal in the (radial, axial) plane at each point.
  void lathe(glm::vec3 axis, glm::vec3 e1, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
             int seg) {
    const glm::vec3 e2 = glm::cross(axis, e1);
    const std::uint32_t base = std::uint32_t(m.vertices.size());
    const int rows = int(profile.size());
    for (int i = 0; i <= seg; ++i) {
      float a = tau * float(i) / float(seg);
      glm::vec3 radial = std::cos(a) * e1 + std::sin(a) * e2;
      for (int j = 0; j < rows; ++j) {
        glm::vec3 p = radial * profile[j].x + axis * profile[j].y;
        glm::vec3 n = radial * normals[j].x + axis * normals[j].y;
        vertex(p, n, {float(i) / float(seg), 1.f - float(j) / float(std::max(rows - 1, 1))});
      }
    }
    for (int i = 0; i < seg; ++i)
      for (int j = 0; j + 1 < rows; ++j) {
        std::uint32_t a = base + i * rows + j, b = base + (i + 1) * rows + j;
        // profile goes along the axis, the ring turns from e1 to e2 (about the axis):
        // the outward face is a, a+1, b+1, b
        quad(a, b, b + 1, a + 1);
      }
  }
};

MeshData make_box() {
  Builder b;
  const float h = 0.5f;
  b.face({h, 0, 0}, {0, 0, -h}, {0, h, 0});
  b.face({-h, 0, 0}, {0, 0, h}, {0, h, 0});
  b.face({0, h, 0}, {h, 0, 0}, {0, 0, -h});
  b.face({0, -h, 0}, {h, 0, 0}, {0, 0, h});
  b.face({0, 0, h}, {h, 0, 0}, {0, h, 0});
  b.face({0, 0, -h}, {-h, 0, 0}, {0, h, 0});
  return b.finish();
}

MeshData make_plane() {
  Builder b;
  b.face({0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
  return b.finish();
}

MeshData make_cylinder(int seg = 24) {
  Builder b;
  const glm::vec3 y{0, 1, 0}, x{1, 0, 0};
  b.lathe(y, x, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, seg);
  b.disc({0, 0.5f, 0}, y, {0, 0, 1}, 0.5f, seg);
  b.disc({0, -0.5f, 0}, -y, {1, 0, 0}, 0.5f, seg);
  return b.finish();
}

MeshData make_cone(int seg = 24) {
  Builder b;
  const glm::vec3 y{0, 1, 0};
  const glm::vec2 n = glm::normalize(glm::vec2(1.f, 0.5f));
  b.lathe(y, {1, 0, 0}, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {n, n}, seg);
  b.disc({0, -0.5f, 0}, -y, {1, 0, 0}, 0.5f, seg);
  return b.finish();
}

MeshData make_sphere(int seg = 24, int rings = 14) {
  Builder b;
  std::vector<glm::vec2> prof, nor;
  for (int j = 0; j <= rings; ++j) {
    float t = glm::pi<float>() * (float(j) / float(rings) - 0.5f);  // -pi/2 .. pi/2
    glm::vec2 d{std::cos(t), std::sin(t)};
    prof.push_back(d * 0.5f);
    nor.push_back(d);
  }
  b.lathe({0, 1, 0}, {1, 0, 0}, prof, nor, seg);
  return b.finish();
}

MeshData make_torus(int seg = 32, int sides = 12) {
  Builder b;
  const float major = 0.4f, minor = 0.1f;
  std::vector<glm::vec2> prof, nor;
  for (int j = 0; j <= sides; ++j) {
    // from the inside bottom round the outside to the inside top and back
    float t = tau * float(j) / float(sides) - glm::pi<float>() * 0.5f;
    glm::vec2 d{std::cos(t), std::sin(t)};
    prof.push_back(glm::vec2(major, 0.f) + d * minor);
    nor.push_back(d);
  }
  b.lathe({0, 1, 0}, {1, 0, 0}, prof, nor, seg);
  return b.finish();
}

MeshData make_wheel(int seg = 24) {
  Builder b;
  const glm::vec3 x{1, 0, 0}, y{0, 1, 0};
  const float hub = 0.3f;
  // tyre: tread and both sidewalls, one part
  b.lathe(x, y, {{hub, -0.5f}, {0.5f, -0.5f}}, {{0, -1}, {0, -1}}, seg);
  b.lathe(x, y, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, seg);
  b.lathe(x, y, {{0.5f, 0.5f}, {hub, 0.5f}}, {{0, 1}, {0, 1}}, seg);
  b.end_part();
  // hubs
  b.disc({0.5f, 0, 0}, x, y, hub, seg);
  b.disc({-0.5f, 0, 0}, -x, y, hub, seg);
  b.end_part();
  return b.finish();
}

}  // namespace

MeshData MeshLibrary::build(Shape s, int level) {
  const bool coarse = level > 0;
  switch (s) {
    case Shape::box: return make_box();
    case Shape::cylinder: return make_cylinder(coarse ? 8 : 24);
    case Shape::sphere: return coarse ? make_sphere(8, 5) : make_sphere();
    case Shape::plane: return make_plane();
    case Shape::wheel: return make_wheel(coarse ? 8 : 24);
    case Shape::cone: return make_cone(coarse ? 8 : 24);
    case Shape::torus: return coarse ? make_torus(12, 6) : make_torus();
  }
  return make_box();
}

MeshLibrary::MeshLibrary() {
  glGenBuffers(1, &instance_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Instance) * 1024, nullptr, GL_STREAM_DRAW);
  for (int i = 0; i < shape_count * levels; ++i) {
    MeshData d = build(Shape(i / levels), i % levels);
    GpuMesh& g = meshes_[std::size_t(i)];
    g.parts = d.parts;
    g.bounding_radius = d.bounding_radius;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    unsigned vbo = 0, ibo = 0;
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    buffers_.push_back(vbo);
    buffers_.push_back(ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(Vertex)), d.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    for (int c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(3 + c);
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            (void*)(offsetof(Instance, model) + sizeof(glm::vec4) * c));
      glVertexAttribDivisor(3 + c, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)offsetof(Instance, color));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)offsetof(Instance, emission));
    glVertexAttribDivisor(8, 1);
  }
  glBindVertexArray(0);
}

MeshLibrary::~MeshLibrary() {
  for (auto& g : meshes_)
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (!buffers_.empty()) glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
  glDeleteBuffers(1, &instance_vbo_);
}

}  // namespace engine::render
