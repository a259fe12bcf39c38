/*
 * Builds the primitive shapes on the CPU, some by turning a 2D profile of (radius, height) points
 * round an axis, and keeps each on the GPU at two levels of detail. build() picks the generator
 * and needs no GL; upload() turns its result into a vertex array. The constructor makes the shared
 * instance buffer first, since upload() wires it into each vertex array. point_instances() then
 * shifts where a bound array reads its instances, and release() undoes an upload.
 */
#include "platform/render/mesh_library.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/gl.h"
#include <glm/gtc/constants.hpp>

#include "platform/core/mesh_builder.h"
#include "platform/render/instance.h"

namespace engine::render {
namespace {

constexpr float tau = glm::two_pi<float>();

using Builder = engine::MeshBuilder;

// The second and third arguments are half edges whose cross product points out of the box: in the
// first face, (0, 0, -h) x (0, h, 0) points along +x.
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
  // At right angles to the side, which runs from (0.5, -0.5) to (0, 0.5): (-0.5, 1) dot (1, 0.5)
  // is 0.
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
  // The last point repeats the first, which closes the tube. With 12 sides, j = 0 gives (0.4,
  // -0.1), j = 3 the outermost (0.5, 0) and j = 9 the innermost (0.3, 0).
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
  // A strip of its own, so the rim where tread meets sidewall carries both normals and stays a
  // sharp edge.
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

MeshLibrary::GpuMesh MeshLibrary::upload(const MeshData& d) const {
  GpuMesh g;
  g.parts = d.parts;
  g.bounding_radius = d.bounding_radius;
  glGenVertexArrays(1, &g.vao);
  // The vertex array records the index buffer bound while it is current, and each attribute keeps
  // the array buffer bound at its glVertexAttribPointer call. So instance_vbo_ has to be bound
  // before point_instances(), or the instance attributes would read the mesh's vertices.
  glBindVertexArray(g.vao);
  glGenBuffers(2, g.buffers);
  glBindBuffer(GL_ARRAY_BUFFER, g.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(Vertex)), d.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, ao));
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  for (GLuint a = 3; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  point_instances(0);
  glBindVertexArray(0);
  return g;
}

void MeshLibrary::point_instances(std::size_t first, bool model_only) {
  // An Instance is 96 bytes, so first = 10 starts at 960: the matrix columns, one attribute each,
  // lie at 960, 976, 992 and 1008, the colour at 1024 and the emission at 1040.
  const std::size_t base = first * sizeof(Instance);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          (void*)(base + offsetof(Instance, model) + sizeof(glm::vec4) * c));
  if (model_only) return;
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, emission)));
}

void MeshLibrary::release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.buffers[0]) glDeleteBuffers(2, g.buffers);
  // Zero handles again, so a second release of the same mesh does nothing.
  g = GpuMesh{};
}

MeshLibrary::MeshLibrary() {
  glGenBuffers(1, &instance_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Instance) * 1024, nullptr, GL_STREAM_DRAW);
  // The layout mesh() looks up: i = 5 is shape 2 at level 1, and 2 * levels + 1 is 5 again.
  for (int i = 0; i < shape_count * levels; ++i) meshes_[std::size_t(i)] = upload(build(Shape(i / levels), i % levels));
}

MeshLibrary::~MeshLibrary() {
  for (auto& g : meshes_) release(g);
  glDeleteBuffers(1, &instance_vbo_);
}

}  // namespace engine::render
