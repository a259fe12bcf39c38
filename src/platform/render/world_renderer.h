#pragma once
// The 3D pass: every active mesh renderer, batched by shape, part and texture and drawn
// instanced (nearest first, so hidden fragments are skipped early), lit by one sun, a sky and
// ground ambient and up to four point lights near the camera, and fogged toward the camera's
// clear colour. Items are gathered once a frame; each camera culls them to its own view.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/instance.h"
#include "platform/render/mesh_library.h"
#include "platform/render/shader.h"

namespace engine {
class Engine;
class Camera;
}  // namespace engine

namespace engine::render {

class TextureCache;

struct View {
  glm::mat4 view{1.f};
  glm::mat4 proj{1.f};
  glm::mat4 view_proj{1.f};
  glm::vec3 position{0.f};
  glm::vec3 right{1.f, 0.f, 0.f};
  glm::vec3 up{0.f, 1.f, 0.f};
  float fog_start = 1e9f, fog_end = 2e9f;
  glm::vec3 fog_color{0.f};
  bool point_lights = true;
  // Pixels per metre: at one metre away (perspective), or anywhere (orthographic).
  float focal_px = 600.f;
  bool orthographic = false;
};

struct WorldStats {
  int items = 0;
  int drawn = 0;
  int draw_calls = 0;
  long triangles = 0;
  int custom_meshes = 0;  // meshes made in code held on the GPU
};

class WorldRenderer {
 public:
  explicit WorldRenderer(TextureCache& textures);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // The engine's camera (looking along its +z, +x on the right) as a GL view.
  static View view_of(const Camera& cam, float aspect, int viewport_height);
  // Gathers this frame's mesh renderers and lights.
  void collect(const Engine& e);
  // Opaque items of the view now; its transparent ones wait for draw_transparent.
  void draw_opaque(const View& v);
  void draw_transparent(const View& v);
  const WorldStats& stats() const { return stats_; }

 private:
  struct Item {
    std::uint64_t key;  // shape, part, texture; the level and lighting bits are set per view
    Instance inst;
    glm::vec3 centre;
    float radius;
    float coarse_beyond;  // metres; 0: by its size on screen only
    bool transparent;
  };
  struct Run {
    std::uint64_t key;
    std::size_t first, count;
  };
  Shader& program(bool textured, bool points);
  void set_uniforms(Shader& s, const View& v, bool points);
  void draw_runs(const std::vector<Run>& runs, const View& v);
  void upload(const std::vector<Instance>& data);
  // The slot of a mesh made in code, uploaded on first use; -1 when it cannot be drawn.
  int custom_slot(const std::shared_ptr<const MeshAsset>& asset);
  void release_unused();
  const MeshLibrary::GpuMesh& gpu_mesh(std::uint32_t index, int level) const;

  struct Custom {
    std::uint64_t id = 0;  // 0: a free slot
    std::weak_ptr<const MeshAsset> asset;
    MeshLibrary::GpuMesh levels[2];
    std::uint64_t last_frame = 0;
  };
  std::vector<Custom> custom_;
  std::unordered_map<std::uint64_t, int> custom_ids_;
  std::unordered_set<std::uint64_t> refused_;
  std::uint64_t frame_ = 0;

  TextureCache& textures_;
  MeshLibrary meshes_;
  Shader programs_[4];
  std::vector<Item> items_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> buckets_;
  std::vector<Instance> scratch_;
  std::vector<float> dist_;
  std::vector<std::uint64_t> keys_;
  std::vector<Run> opaque_runs_, transparent_runs_;
  std::size_t buffer_capacity_ = 1024;

  glm::vec3 sun_dir_{0.f}, sun_color_{0.f}, sky_{0.f}, ground_{0.f};
  struct Point {
    glm::vec3 position;
    float range;
    glm::vec3 color;
  };
  std::vector<Point> points_;
  std::vector<Point> near_points_;
  WorldStats stats_;
};

}  // namespace engine::render
