#pragma once
// The 3D pass: every active mesh renderer, batched by shape, part and texture and drawn
// instanced (batches nearest first and each batch nearest first, so hidden fragments are
// skipped early), lit by one sun, a sky and ground ambient and up to four point lights near the
// camera, fogged toward the sky's horizon and tone mapped. Then the sky where nothing covers it,
// the ground marks (blob shadows or the sun's shadow map by quality, skid marks, pools of
// lamplight) and the particles. Items are gathered once a frame; each camera culls them to its
// own view.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/instance.h"
#include "platform/render/mesh_library.h"
#include "platform/render/quality.h"
#include "platform/render/shader.h"

namespace engine {
class Engine;
class Camera;
class Light;
class MeshRenderer;
class BlobShadow;
class SkidMarks;
class LightGlow;
class ParticleEmitter;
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
  bool map = false;  // a top-down map: no sky, shadows, marks or particles
  glm::vec3 forward{0.f, 0.f, 1.f};
  glm::vec3 sky_color{0.55f, 0.70f, 0.90f};  // the camera's clear colour: the sky's own
  glm::vec3 horizon{0.72f, 0.80f, 0.92f};    // the sky's gradient (horizon_of, zenith_of by default)
  glm::vec3 zenith{0.34f, 0.55f, 0.88f};
  glm::vec3 cloud_light{1.f};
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
  int state_changes = 0;  // program, texture and vertex-array binds
  int particles = 0;      // sprites and ground marks drawn
};

class WorldRenderer {
 public:
  explicit WorldRenderer(TextureCache& textures);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // The engine's camera (looking along its +z, +x on the right) as a GL view.
  static View view_of(const Camera& cam, float aspect, int viewport_height);
  // The horizon's haze and the zenith of a sky whose clear colour is `sky`.
  static glm::vec3 horizon_of(glm::vec3 sky);
  static glm::vec3 zenith_of(glm::vec3 sky);

  void set_quality(Quality q) { quality_ = q; }
  // Gathers this frame's mesh renderers, lights, cars, particles and marks.
  void collect(const Engine& e, double time = 0.0);
  // High quality: the sun's depth map round the view; false when there is none this frame.
  bool draw_shadow_map(const View& v);
  // Opaque items of the view now; its transparent ones wait for draw_transparent.
  void draw_opaque(const View& v);
  void draw_sky(const View& v);
  // Ground marks, then the see-through items.
  void draw_transparent(const View& v);
  void draw_particles(const View& v);
  const WorldStats& stats() const { return stats_; }

 private:
  struct Item {
    std::uint64_t key;  // shape, part, texture; the level and lighting bits are set per view
    Instance inst;
    glm::vec3 centre;
    float radius;
    float coarse_beyond;  // metres; 0: by its size on screen only
    float draw_within;    // metres; 0: at any distance
    bool transparent;
    bool casts;
  };
  struct Sprite {      // matches the sprite pass's instance attributes
    glm::vec4 centre;  // w: the kind (0 puff, 1 strip)
    glm::vec3 axis_x;
    glm::vec3 axis_y;
    glm::vec4 color;
    float reach = 1.f;  // of its outline, 1 the whole quad (glows: where their light fades out)
  };
  struct Run {
    std::uint64_t key;
    std::size_t first, count;
  };
  Shader& program(unsigned variant);
  void set_uniforms(Shader& s, const View& v, bool points);
  void draw_sprites(const std::vector<Sprite>& sprites, const View& v, bool additive);
  void prepare_sprites();
  bool prepare_shadow_map();
  void make_clouds();
  void draw_runs(const std::vector<Run>& runs, const View& v);
  void upload(const std::vector<Instance>& data);
  // collect()'s steps: the drawn components of the active objects; the sun and point lights;
  // the mesh parts as items; blob shadows, glows, skid marks and particles.
  void find_drawn(const Engine& e);
  void gather_lights();
  void gather_items();
  void gather_marks();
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
  std::unique_ptr<Shader> programs_[32];
  Quality quality_ = Quality::low;
  double time_ = 0.0;
  std::unique_ptr<Shader> depth_, sky_program_, sprite_program_;
  unsigned sky_vao_ = 0, clouds_ = 0;
  unsigned sprite_vao_ = 0, sprite_corners_ = 0, sprite_instances_ = 0;
  unsigned glow_vao_ = 0, glow_corners_ = 0;  // glows: an octagon round their light's reach
  std::size_t sprite_capacity_ = 0;
  std::vector<Sprite> marks_, glow_marks_, puffs_, glows_;  // ground marks; particles
  std::vector<Sprite> fitted_;                              // the glows drawn, their reach set
  struct Emitted {                                          // a live particle, where it is drawn
    glm::vec3 position;
    float size, spin;
    glm::vec4 color;
    bool additive;
  };
  std::vector<Emitted> emitted_;
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<BlobShadow*> blob_list_;
  std::vector<SkidMarks*> skid_list_;
  std::vector<LightGlow*> glow_list_;
  std::vector<ParticleEmitter*> emitter_list_;
  struct Blob {
    glm::vec3 centre, right, forward;
    float darkness;
  };
  std::vector<Blob> blobs_;
  struct Glow {
    // A halo's right is its half width, its forward the way its lamp faces (zero: every way).
    glm::vec3 centre, right, forward;
    glm::vec3 color;
    bool halo;
  };
  std::vector<Glow> glows_in_world_;
  struct Skid {
    glm::vec3 from, to;
    float width, opacity;
  };
  std::vector<Skid> skids_;
  unsigned shadow_fb_ = 0, shadow_tex_ = 0;
  int shadow_size_ = 2048;
  bool shadow_ready_ = false;
  bool use_shadows_ = false;
  glm::mat4 shadow_mat_{1.f};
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
