#include "platform/render/world_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/core/log.h"
#include "platform/core/mesh_renderer.h"
#include "platform/render/texture_cache.h"

namespace engine::render {
namespace {

// Lighting and fog are worked out per vertex; the fragment stage only textures, adds point
// lights when there are any, and mixes in the fog. That keeps llvmpipe's fill cost low.
constexpr const char* vertex_src = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_m0;
layout(location = 4) in vec4 a_m1;
layout(location = 5) in vec4 a_m2;
layout(location = 6) in vec4 a_m3;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_emission;
uniform mat4 u_view_proj;
uniform mat4 u_view;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_eye;
out vec3 v_lit;    // colour times light
out vec3 v_emit;
out float v_alpha;
out float v_depth;  // along the view, linear, so the fog is exact per fragment
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef POINT_LIGHTS
out vec3 v_world;
out vec3 v_normal;
out vec3 v_albedo;  // colour of lit surfaces (black when unlit)
#endif
void main() {
  mat4 m = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 world = m * vec4(a_pos, 1.0);
  vec3 n = normalize(mat3(m) * a_normal);
  // emission.w: 1 unlit, 0 lit, below 0 lit and glossy by as much.
  float lit = 1.0 - max(a_emission.w, 0.0);
  float gloss = max(-a_emission.w, 0.0);
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  vec3 light = ambient + u_sun_color * max(dot(n, u_sun_dir), 0.0);
  v_lit = a_color.rgb * mix(vec3(1.0), light, lit);
  if (gloss > 0.0) {
    vec3 to_eye = normalize(u_eye - world.xyz);
    float facing = max(dot(n, to_eye), 0.0);
    float fresnel = 0.15 + 0.85 * pow(1.0 - facing, 3.0);
    v_lit = mix(v_lit, u_sky * 1.5, gloss * fresnel * 0.7);
    v_lit += u_sun_color * (gloss * pow(max(dot(reflect(-u_sun_dir, n), to_eye), 0.0), 24.0));
  }
  v_emit = a_emission.rgb;
  v_alpha = a_color.a;
  v_depth = -(u_view * world).z;
#ifdef TEXTURED
  v_uv = a_uv;
#endif
#ifdef POINT_LIGHTS
  v_world = world.xyz;
  v_normal = n;
  v_albedo = a_color.rgb * lit;
#endif
  gl_Position = u_view_proj * world;
}
)";

// Untextured and without point lights this is one add and the fog.
constexpr const char* fragment_src = R"(
in vec3 v_lit;
in vec3 v_emit;
in float v_alpha;
in float v_depth;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
#endif
#ifdef POINT_LIGHTS
in vec3 v_world;
in vec3 v_normal;
in vec3 v_albedo;
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec3 u_point_color[4];
#endif
uniform vec2 u_fog;  // start, 1 / (end - start)
uniform vec3 u_fog_color;
layout(location = 0) out vec4 frag;
void main() {
  vec3 c = v_lit;
  float a = v_alpha;
#ifdef TEXTURED
  vec4 t = texture(u_tex, v_uv);
  c *= t.rgb;
  a *= t.a;
#endif
#ifdef POINT_LIGHTS
  vec3 n = normalize(v_normal);
  vec3 extra = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= u_point_count) break;
    vec3 l = u_point_pos[i].xyz - v_world;
    float d = length(l);
    float att = clamp(1.0 - d / u_point_pos[i].w, 0.0, 1.0);
    extra += u_point_color[i] * (att * att) * max(dot(n, l / max(d, 1e-3)), 0.0);
  }
  vec3 albedo = v_albedo;
#ifdef TEXTURED
  albedo *= t.rgb;
#endif
  c += albedo * extra;
#endif
  c += v_emit;
  float f = clamp((v_depth - u_fog.x) * u_fog.y, 0.0, 1.0);
  frag = vec4(mix(c, u_fog_color, f), a);
}
)";

// bits 0-23 mesh (the shapes first, then the meshes made in code), 24-29 part, 30 coarse level,
// 31 lit by point lights, 32.. texture
constexpr std::uint64_t coarse_bit = 1ull << 30, points_bit = 1ull << 31;
constexpr int max_parts = 64;
std::uint64_t make_key(std::uint32_t mesh, int part, unsigned tex) {
  return (std::uint64_t(tex) << 32) | (std::uint64_t(part) << 24) | std::uint64_t(mesh & 0xffffffu);
}
std::uint32_t key_mesh(std::uint64_t k) { return std::uint32_t(k & 0xffffffu); }
int key_part(std::uint64_t k) { return int((k >> 24) & 0x3f); }
int key_level(std::uint64_t k) { return (k & coarse_bit) ? 1 : 0; }
bool key_points(std::uint64_t k) { return (k & points_bit) != 0; }
unsigned key_texture(std::uint64_t k) { return unsigned(k >> 32); }

// Below this many pixels across, a round shape is drawn coarse; below the second, not at all.
constexpr float coarse_below_px = 40.f;
constexpr float skip_below_px = 1.f;
// Point lights shade per fragment, the dearest path on a software renderer: only things within
// a light's reach get it, and never the wide ground planes.
constexpr float point_lit_max_radius = 60.f;

using Planes = std::array<glm::vec4, 6>;

Planes planes_of(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);  // rows of m
  Planes p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& q : p) q /= glm::length(glm::vec3(q));
  return p;
}

bool inside(const Planes& p, const glm::vec3& c, float r) {
  for (const auto& q : p)
    if (glm::dot(glm::vec3(q), c) + q.w < -r) return false;
  return true;
}

}  // namespace

WorldRenderer::WorldRenderer(TextureCache& textures)
    : textures_(textures),
      programs_{Shader(vertex_src, fragment_src, ""), Shader(vertex_src, fragment_src, "#define TEXTURED\n"),
                Shader(vertex_src, fragment_src, "#define POINT_LIGHTS\n"),
                Shader(vertex_src, fragment_src, "#define TEXTURED\n#define POINT_LIGHTS\n")} {}

Shader& WorldRenderer::program(bool textured, bool points) { return programs_[(textured ? 1 : 0) + (points ? 2 : 0)]; }

View WorldRenderer::view_of(const Camera& cam, float aspect, int viewport_height) {
  View v;
  const Transform& t = cam.transform();
  // The engine's camera looks along +z with +x to the right; GL's eye looks along -z. It sees
  // from its drawn pose (a camera eased in physics steps is drawn between them). Scale on the
  // camera's object would skew the view: keep only position and rotation.
  glm::vec3 eye;
  glm::quat turn;
  t.draw_pose(eye, turn);
  glm::mat4 rigid = glm::mat4_cast(turn);
  rigid[3] = glm::vec4(eye, 1.f);
  v.view = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(rigid);
  const float n = std::max(cam.near_plane, 0.01f);
  const float f = std::max(cam.far_plane, n + 1.f);
  if (cam.orthographic) {
    const float h = std::max(cam.ortho_half_height, 0.01f);
    v.proj = glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
    v.orthographic = true;
    v.focal_px = float(viewport_height) * 0.5f / h;
  } else {
    const float fov = glm::radians(std::clamp(cam.field_of_view, 1.f, 179.f));
    v.proj = glm::perspective(fov, aspect, n, f);
    v.focal_px = float(viewport_height) * 0.5f / std::tan(fov * 0.5f);
  }
  v.view_proj = v.proj * v.view;
  v.position = eye;
  v.right = turn * glm::vec3(1.f, 0.f, 0.f);
  v.up = turn * glm::vec3(0.f, 1.f, 0.f);
  v.fog_color = glm::vec3(cam.clear_color);
  if (!cam.orthographic) {
    v.fog_start = f * 0.3f;
    v.fog_end = f;
  }
  return v;
}

void WorldRenderer::collect(const Engine& e) {
  items_.clear();
  points_.clear();
  bool have_sun = false;
  for (Light* l : e.components<Light>()) {
    if (!l->active_and_enabled()) continue;
    const glm::vec3 rgb = l->color * l->intensity;
    if (l->kind == LightKind::directional) {
      if (have_sun) continue;
      have_sun = true;
      sun_dir_ = -glm::normalize(l->transform().forward());
      sun_color_ = rgb * 0.85f;
    } else {
      points_.push_back({l->transform().draw_position(), std::max(l->range, 0.1f), rgb});
    }
  }
  if (!have_sun) {
    sun_dir_ = glm::normalize(glm::vec3(0.35f, 1.f, -0.25f));
    sun_color_ = glm::vec3(0.75f);
  }
  sky_ = glm::vec3(0.42f, 0.45f, 0.52f);
  ground_ = glm::vec3(0.24f, 0.23f, 0.22f);

  ++frame_;
  for (MeshRenderer* mr : e.components<MeshRenderer>()) {
    if (!mr->active_and_enabled()) continue;
    // Drawn where the frame stands between physics steps, not where the last step left it.
    const glm::mat4 m = mr->transform().draw_matrix();
    std::uint32_t index = std::uint32_t(mr->shape);
    if (mr->mesh) {
      const int slot = custom_slot(mr->mesh);
      if (slot < 0) continue;
      index = std::uint32_t(shape_count + slot);
    }
    const auto& mesh = gpu_mesh(index, 0);
    const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    const glm::vec3 centre(m[3]);
    const float radius = mesh.bounding_radius * scale;
    for (std::size_t part = 0; part < mesh.parts.size(); ++part) {
      Material mat;
      if (!mr->materials.empty()) mat = mr->materials[std::min(part, mr->materials.size() - 1)];
      if (!mr->mesh && mr->shape == Shape::wheel && part == 1 && mr->materials.size() < 2) {
        mat.color = glm::vec4(0.72f, 0.72f, 0.74f, mat.color.a);  // a plain silver hub
        mat.main_texture.clear();
      }
      const unsigned tex = textures_.find(mat.main_texture);
      Item it;
      it.key = make_key(index, int(part), tex);
      it.inst.model = m;
      it.inst.color = mat.color;
      it.inst.emission = glm::vec4(mat.emission, mat.unlit ? 1.f : -std::clamp(mat.gloss, 0.f, 1.f));
      it.centre = centre;
      it.radius = radius;
      it.coarse_beyond = mr->mesh ? mr->mesh->coarse_beyond() : 0.f;
      it.transparent = mat.color.a < 0.999f;
      items_.push_back(it);
    }
  }
  release_unused();
  stats_ = {};
  stats_.items = int(items_.size());
  stats_.custom_meshes = int(custom_ids_.size());
}

int WorldRenderer::custom_slot(const std::shared_ptr<const MeshAsset>& asset) {
  if (auto it = custom_ids_.find(asset->id()); it != custom_ids_.end()) {
    custom_[std::size_t(it->second)].last_frame = frame_;
    return it->second;
  }
  const MeshData& detail = asset->level(0);
  if (detail.indices.empty() || detail.parts.empty() || detail.parts.size() > std::size_t(max_parts)) {
    if (refused_.insert(asset->id()).second)
      log_error("renderer: mesh " + asset->name() + " has " + std::to_string(detail.parts.size()) + " parts and " +
                std::to_string(detail.triangles()) + " triangles: not drawn");
    return -1;
  }
  std::size_t slot = 0;
  while (slot < custom_.size() && custom_[slot].id) ++slot;
  if (slot == custom_.size()) custom_.emplace_back();
  Custom& c = custom_[slot];
  c.id = asset->id();
  c.asset = asset;
  c.last_frame = frame_;
  c.levels[0] = meshes_.upload(detail);
  c.levels[1] = asset->has_coarse() ? meshes_.upload(asset->level(1)) : MeshLibrary::GpuMesh{};
  custom_ids_[c.id] = int(slot);
  return int(slot);
}

void WorldRenderer::release_unused() {
  // A mesh no renderer holds any more, or one not drawn for a while, goes; it uploads again if
  // it comes back.
  for (std::size_t i = 0; i < custom_.size(); ++i) {
    Custom& c = custom_[i];
    if (!c.id) continue;
    if (!c.asset.expired() && frame_ - c.last_frame < 600) continue;
    custom_ids_.erase(c.id);
    MeshLibrary::release(c.levels[0]);
    MeshLibrary::release(c.levels[1]);
    c = Custom{};
  }
}

const MeshLibrary::GpuMesh& WorldRenderer::gpu_mesh(std::uint32_t index, int level) const {
  if (index < std::uint32_t(shape_count)) return meshes_.mesh(Shape(index), level);
  const Custom& c = custom_[std::size_t(index) - shape_count];
  return level > 0 && c.levels[1].vao ? c.levels[1] : c.levels[0];
}

WorldRenderer::~WorldRenderer() {
  for (Custom& c : custom_) {
    MeshLibrary::release(c.levels[0]);
    MeshLibrary::release(c.levels[1]);
  }
}

void WorldRenderer::upload(const std::vector<Instance>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, meshes_.instance_buffer());
  if (data.size() > buffer_capacity_) {
    while (buffer_capacity_ < data.size()) buffer_capacity_ *= 2;
  }
  // Orphan the old store so the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buffer_capacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  if (!data.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(Instance)), data.data());
}

void WorldRenderer::set_uniforms(Shader& s, const View& v, bool points) {
  s.use();
  glUniformMatrix4fv(s.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(v.view_proj));
  glUniformMatrix4fv(s.uniform("u_view"), 1, GL_FALSE, glm::value_ptr(v.view));
  glUniform3fv(s.uniform("u_sun_dir"), 1, glm::value_ptr(sun_dir_));
  glUniform3fv(s.uniform("u_sun_color"), 1, glm::value_ptr(sun_color_));
  glUniform3fv(s.uniform("u_sky"), 1, glm::value_ptr(sky_));
  glUniform3fv(s.uniform("u_ground"), 1, glm::value_ptr(ground_));
  glUniform3fv(s.uniform("u_eye"), 1, glm::value_ptr(v.position));
  const float span = std::max(v.fog_end - v.fog_start, 1e-3f);
  glUniform2f(s.uniform("u_fog"), v.fog_start, 1.f / span);
  glUniform3fv(s.uniform("u_fog_color"), 1, glm::value_ptr(v.fog_color));
  glUniform1i(s.uniform("u_tex"), 0);
  if (points) {
    glm::vec4 pos[4];
    glm::vec3 col[4];
    const int n = int(std::min<std::size_t>(near_points_.size(), 4));
    for (int i = 0; i < n; ++i) {
      pos[i] = glm::vec4(near_points_[i].position, near_points_[i].range);
      col[i] = near_points_[i].color;
    }
    glUniform1i(s.uniform("u_point_count"), n);
    if (n) {
      glUniform4fv(s.uniform("u_point_pos"), n, glm::value_ptr(pos[0]));
      glUniform3fv(s.uniform("u_point_color"), n, glm::value_ptr(col[0]));
    }
  }
}

void WorldRenderer::draw_opaque(const View& v) {
  near_points_.clear();
  if (v.point_lights) {
    near_points_ = points_;
    std::sort(near_points_.begin(), near_points_.end(), [&](const Point& a, const Point& b) {
      return glm::length(a.position - v.position) < glm::length(b.position - v.position);
    });
    if (near_points_.size() > 4) near_points_.resize(4);
  }

  const Planes planes = planes_of(v.view_proj);
  for (auto& [k, list] : buckets_) list.clear();
  std::vector<std::pair<float, std::uint32_t>> see_through;
  dist_.assign(items_.size(), 0.f);
  keys_.assign(items_.size(), 0);
  int drawn = 0;
  for (std::uint32_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (!inside(planes, it.centre, it.radius)) continue;
    const float d = glm::length(it.centre - v.position);
    const float px = v.orthographic ? it.radius * v.focal_px : it.radius * v.focal_px / std::max(d, 0.01f);
    if (px < skip_below_px) continue;
    ++drawn;
    std::uint64_t key = it.key;
    if (px < coarse_below_px || (it.coarse_beyond > 0.f && d > it.coarse_beyond)) key |= coarse_bit;
    if (it.radius < point_lit_max_radius)
      for (const Point& p : near_points_)
        if (glm::length(p.position - it.centre) < p.range + it.radius) {
          key |= points_bit;
          break;
        }
    keys_[i] = key;
    dist_[i] = d - it.radius;
    if (it.transparent) see_through.emplace_back(dist_[i], i);
    else buckets_[key].push_back(i);
  }
  stats_.drawn += drawn;
  const std::vector<float>& dist = dist_;

  // Nearest first inside each batch; the wide ground planes last, so buildings hide them early.
  std::vector<std::uint64_t> keys;
  for (auto& [k, list] : buckets_)
    if (!list.empty()) keys.push_back(k);
  std::sort(keys.begin(), keys.end(), [](std::uint64_t a, std::uint64_t b) {
    const bool pa = key_mesh(a) == std::uint32_t(Shape::plane), pb = key_mesh(b) == std::uint32_t(Shape::plane);
    return pa != pb ? pb : a < b;
  });
  scratch_.clear();
  opaque_runs_.clear();
  transparent_runs_.clear();
  for (std::uint64_t k : keys) {
    auto& list = buckets_[k];
    std::sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) { return dist[a] < dist[b]; });
    opaque_runs_.push_back({k, scratch_.size(), list.size()});
    for (std::uint32_t i : list) scratch_.push_back(items_[i].inst);
  }
  // Farthest first for blending; neighbours of one kind share a draw call.
  std::sort(see_through.begin(), see_through.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (auto& [d, i] : see_through) {
    const Item& it = items_[i];
    if (transparent_runs_.empty() || transparent_runs_.back().key != keys_[i])
      transparent_runs_.push_back({keys_[i], scratch_.size(), 0});
    transparent_runs_.back().count++;
    scratch_.push_back(it.inst);
  }

  upload(scratch_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view mirrors z, so outward faces wind clockwise on screen
  glDisable(GL_BLEND);
  draw_runs(opaque_runs_, v);
}

void WorldRenderer::draw_transparent(const View& v) {
  if (transparent_runs_.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  draw_runs(transparent_runs_, v);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void WorldRenderer::draw_runs(const std::vector<Run>& runs, const View& v) {
  Shader* current = nullptr;
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, meshes_.instance_buffer());
  for (const Run& r : runs) {
    const unsigned tex = key_texture(r.key);
    const bool points = key_points(r.key) && !near_points_.empty();
    Shader& s = program(tex != 0, points);
    if (!s.ok()) continue;
    if (&s != current) {
      set_uniforms(s, v, points);
      current = &s;
    }
    if (tex) glBindTexture(GL_TEXTURE_2D, tex);
    const auto& mesh = gpu_mesh(key_mesh(r.key), key_level(r.key));
    const std::size_t pi = std::size_t(key_part(r.key));
    if (pi >= mesh.parts.size()) continue;
    const MeshPart& part = mesh.parts[pi];
    glBindVertexArray(mesh.vao);
    // Point the instance attributes at this run's slice of the shared buffer.
    const std::size_t base = r.first * sizeof(Instance);
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            (void*)(base + offsetof(Instance, model) + sizeof(glm::vec4) * c));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, emission)));
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(part.index_count), GL_UNSIGNED_INT,
                            (void*)(std::size_t(part.first_index) * sizeof(std::uint32_t)), GLsizei(r.count));
    ++stats_.draw_calls;
    stats_.triangles += long(part.index_count / 3) * long(r.count);
  }
  glBindVertexArray(0);
}

}  // namespace engine::render
