#pragma once
// The primitive meshes, generated in code. Each shape fits the unit cube centred on its object,
// so the object's scale is its size in metres:
//   box 1x1x1; plane 1x1 in x-z facing +y; cylinder, cone: diameter 1, height 1 along y;
//   sphere diameter 1; torus: outer diameter 1 in x-z, tube 0.2 thick;
//   wheel: diameter 1 about the x axis (it rolls when turned about x), width 1.
// A shape is one or more parts; part i takes material slot i (the last slot when there are fewer).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"
#include "platform/core/mesh_renderer.h"

namespace engine::render {

using Vertex = engine::MeshVertex;
using MeshPart = engine::MeshPart;
using MeshData = engine::MeshData;

inline constexpr int shape_count = 7;

class MeshLibrary {
 public:
  // CPU side only (no GL needed), so the shapes can be checked headless. Level 1 is the coarse
  // copy drawn for far, small things (the same parts, fewer slices).
  static MeshData build(Shape s, int level = 0);
  static constexpr int levels = 2;

  // Uploads every shape; needs a current GL context.
  MeshLibrary();
  ~MeshLibrary();
  MeshLibrary(const MeshLibrary&) = delete;
  MeshLibrary& operator=(const MeshLibrary&) = delete;

  struct GpuMesh {
    unsigned vao = 0;
    unsigned buffers[2] = {0, 0};  // vertices, indices
    std::vector<MeshPart> parts;
    float bounding_radius = 0.f;
  };
  // Uploads a mesh made in code into a vertex array wired to the instance buffer; release()
  // frees it again.
  GpuMesh upload(const MeshData& d) const;
  static void release(GpuMesh& g);
  const GpuMesh& mesh(Shape s, int level = 0) const { return meshes_[std::size_t(s) * levels + std::size_t(level)]; }
  // The per-instance buffer bound into every shape's vertex array (attributes 3..8; 9 is the
  // vertex's baked occlusion).
  unsigned instance_buffer() const { return instance_vbo_; }
  // Points the bound vertex array's instance attributes at the bound array buffer from
  // instance `first` on: the model matrix (3..6), and unless `model_only` the colour (7) and
  // emission (8). The sun's depth pass reads only the matrix.
  static void point_instances(std::size_t first, bool model_only = false);

 private:
  std::array<GpuMesh, shape_count * levels> meshes_{};
  unsigned instance_vbo_ = 0;
};

}  // namespace engine::render
