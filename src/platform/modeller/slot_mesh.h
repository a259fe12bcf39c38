#pragma once
// A mesh gathered a face at a time into material slots: the scenery modellers add boxes, walls
// and lofted strips to whichever slot their material is, and finish() joins the slots into parts
// in slot order, so a whole city block of many buildings is one mesh with one part a material.
// Faces wind counter-clockwise seen from outside. All CPU side: it builds headless.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"

namespace engine::modeller {

// Where a slot's faces sample one shared texture (an atlas): a rectangle of it, either tiled
// (the faces' uvs count tiles, and faces are cut at tile edges so each samples one copy) or a
// flat swatch of colour (every uv at its middle).
struct AtlasRegion {
  glm::vec2 uv0{0.f}, uv1{1.f};
  bool tiled = false;
};

// Contact shade: `floor` at `height` 0 (where a wall or a post meets the ground), rising in a
// straight line to 1 at `reach`. Straight, so a face with vertices only at its foot and top gets
// the same ramp as one cut finer.
float contact_shade(float height, float reach, float floor);

class SlotMesh {
 public:
  explicit SlotMesh(std::size_t slots);
  // From now on the slots are drawn from one atlas: quads of tiled slots are cut at tile edges
  // and finish() gives one part holding every slot. One region a slot (missing: a swatch at 0).
  void use_atlas(std::vector<AtlasRegion> regions);

  std::size_t slots() const { return idx_.size(); }
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv = glm::vec2(0.f), float ao = 1.f);
  std::size_t vertex_count() const { return v_.size(); }
  // Bakes occlusion: the vertices from `first` on (those of the faces added since
  // vertex_count() said `first`) have theirs multiplied by `shade(position, normal)`, kept
  // within [0.05, 1]. Run after the faces are added, it sees a tiled quad's cut pieces too.
  void occlude(std::size_t first, const std::function<float(glm::vec3, glm::vec3)>& shade);
  // A slot past the last one goes to the last, with an error line: never out of range.
  void tri(std::size_t slot, std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // A flat quad through a, b, c, d (counter-clockwise seen from outside) with the uvs of a and c.
  void quad(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv_a = {0.f, 0.f},
            glm::vec2 uv_c = {1.f, 1.f});
  // The same quad turned, if need be, to face `out`.
  void quad_facing(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out,
                   glm::vec2 uv_a = {0.f, 0.f}, glm::vec2 uv_c = {1.f, 1.f});
  // An upright prism of `sides` faces round the y axis through `centre` (its foot), capped on top.
  void prism(std::size_t slot, glm::vec3 centre, float radius, float height, int sides);
  // An axis-aligned box: centre and full size; `bottom` closes its underside too.
  void box(std::size_t slot, glm::vec3 centre, glm::vec3 size, bool bottom = false);
  // The four walls of an axis-aligned box from y0 to y1, textured in metres over `tile`
  // (u along each wall, v up it), so a facade's window grid keeps its size on any wall.
  void walls(std::size_t slot, glm::vec3 centre, glm::vec2 size, float y0, float y1, glm::vec2 tile, float v0 = 0.f);
  // A closed profile (x across, y up, counter-clockwise) swept along a polyline on the ground
  // (heights from the points' y), mitred at the bends; `closed` joins the last point to the first.
  void sweep(std::size_t slot, const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path, bool closed);
  // Another mesh's triangles, moved by `m`, into one slot; or only those of one of its parts.
  // Their occlusion comes with them.
  void append(std::size_t slot, const MeshData& d, const glm::mat4& m = glm::mat4(1.f));
  void append_part(std::size_t slot, const MeshData& d, std::size_t part, const glm::mat4& m);

  std::size_t triangles() const;
  MeshData finish();

 private:
  void atlas_quad(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv_a, glm::vec2 uv_c);

  std::vector<MeshVertex> v_;
  std::vector<char> mapped_;  // atlas mode: the vertex's uv is already in the atlas
  std::vector<std::vector<std::uint32_t>> idx_;
  std::vector<AtlasRegion> atlas_;
};

}  // namespace engine::modeller
