#pragma once
// A mesh made in code beside the primitive shapes: vertices, triangles and parts, built on the
// CPU (headless, testable) and handed to a MeshRenderer, which draws part i with material slot i.
// The renderer uploads it the first time it is drawn and lets it go when no renderer holds it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  // Ambient occlusion baked in by the modeller: 1 open to the sky, lower where the mesh itself
  // hides it (a wall's foot, under an awning, a car's sills). The sky's and ground's fill light
  // is multiplied by it, the sun's more weakly.
  float ao = 1.f;
};

struct MeshPart {
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // counter-clockwise seen from outside
  std::vector<MeshPart> parts;
  float bounding_radius = 0.f;  // about the origin, before scaling
  std::size_t triangles() const { return indices.size() / 3; }
};

class MeshAsset {
 public:
  // `coarse`, when given, is the copy drawn for far, small things: it must have as many parts.
  // `coarse_beyond`, in metres (0: never), draws it beyond that distance too, whatever its size
  // on screen: a large merged mesh, such as a city block, has its detail only near.
  static std::shared_ptr<const MeshAsset> make(std::string name, MeshData detail, MeshData coarse = {},
                                               float coarse_beyond = 0.f);

  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }  // unique in the process, never reused
  const MeshData& level(int l) const { return l > 0 && has_coarse_ ? coarse_ : detail_; }
  bool has_coarse() const { return has_coarse_; }
  float coarse_beyond() const { return coarse_beyond_; }
  std::size_t part_count() const { return detail_.parts.size(); }

 private:
  std::string name_;
  std::uint64_t id_ = 0;
  MeshData detail_, coarse_;
  bool has_coarse_ = false;
  float coarse_beyond_ = 0.f;
};

}  // namespace engine
