#include "platform/render/world_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <cstdint>

#include "platform/render/gl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/blob_shadow.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/core/light_glow.h"
#include "platform/core/log.h"
#include "platform/core/mesh_renderer.h"
#include "platform/effects/particle_emitter.h"
#include "platform/effects/skid_marks.h"
#include "platform/render/texture_cache.h"
#include "shaders/depth.frag.h"
#include "shaders/depth.vert.h"
#include "shaders/sky.frag.h"
#include "shaders/sky.vert.h"
#include "shaders/sprite.frag.h"
#include "shaders/sprite.vert.h"
#include "shaders/tone.glsl.h"
#include "shaders/world.frag.h"
#include "shaders/world.vert.h"

namespace engine::render {
namespace {

// Lighting and fog are worked out per vertex; the fragment stage only textures, adds point
// lights (high quality) or the sun's shadow when there are any, and mixes in the fog. That keeps
// llvmpipe's fill cost low.
constexpr const char* vertex_src = shaders::world_vert;

// Brightness above 0.75 is rolled off toward white instead of clipping: lamps, flames and the
// sun's glare keep their colour.
constexpr const char* tone_src = shaders::tone_glsl;

// Untextured and without point lights this is one add, the fog and the tone curve.
constexpr const char* fragment_src = shaders::world_frag;

// Depth only, from the sun.
constexpr const char* depth_vertex_src = shaders::depth_vert;
constexpr const char* depth_fragment_src = shaders::depth_frag;

// The sky behind everything: a gradient from the horizon's haze (the fog's colour) up to the
// zenith, the sun's disc and glow, and a drifting cloud layer.
constexpr const char* sky_vertex_src = shaders::sky_vert;
constexpr const char* sky_fragment_src = shaders::sky_frag;

// Sprites: particles facing the camera, and flat marks on the ground (blob shadows, pools of
// lamplight, skid marks). Written premultiplied, so one blend covers smoke and glow alike.
constexpr const char* quad_vertex_src = shaders::sprite_vert;
constexpr const char* quad_fragment_src = shaders::sprite_frag;

// Where a glow of this colour (before the tone curve) fades under the fragment stage's cut, as a
// share of its quad's half width: its outline need reach no farther. 0: it would not show at all.
float glow_reach(glm::vec4 color) {
  const glm::vec3 over = glm::max(glm::vec3(color) - 0.75f, 0.f);
  const glm::vec3 toned = glm::min(glm::vec3(color), glm::vec3(0.75f)) + 0.25f * (1.f - glm::exp(-over * 4.f));
  const float peak = std::max({toned.r, toned.g, toned.b}) * color.a;
  if (peak <= 0.f || color.a <= 0.f) return 0.f;
  // The shader's two cuts, on the falloff 1 - smoothstep(0.3, 1, e), which falls from 1 to 0.
  const float want = std::max(0.003f / color.a, 0.5f / 255.f / peak);
  if (want >= 1.f) return 0.f;
  float lo = 0.3f, hi = 1.f;
  for (int i = 0; i < 16; ++i) {
    const float mid = 0.5f * (lo + hi), x = (mid - 0.3f) / 0.7f;
    (1.f - x * x * (3.f - 2.f * x) > want ? lo : hi) = mid;
  }
  return std::min(hi + 0.01f, 1.f);  // a little over, for the rasterizer's rounding
}

// bits 0-23 mesh (the shapes first, then the meshes made in code), 24-29 part, 30 coarse level,
// 31 lit by point lights, 32.. texture
// 62 its texture's alpha glows
constexpr std::uint64_t coarse_bit = 1ull << 30, points_bit = 1ull << 31, glow_bit = 1ull << 62;
// Bits for program(), one define apiece: 9 is textured with shadows. Five bits make 32
// combinations.
constexpr unsigned textured_variant = 1, pixel_points_variant = 2, vertex_points_variant = 4, shadows_variant = 8,
                   glow_variant = 16;
// A part has six bits in the key, 0 to 63, so custom_slot refuses a mesh with more parts than
// this.
constexpr int max_parts = 64;
// Items with the same key share mesh, part and texture and so can go out in one instanced draw.
// Mesh 3, part 2, texture 5 gives 5 << 32 | 2 << 24 | 3; the level, light and glow bits are added
// by the callers.
std::uint64_t make_key(std::uint32_t mesh, int part, unsigned tex) {
  return (std::uint64_t(tex) << 32) | (std::uint64_t(part) << 24) | std::uint64_t(mesh & 0xffffffu);
}
std::uint32_t key_mesh(std::uint64_t k) { return std::uint32_t(k & 0xffffffu); }
int key_part(std::uint64_t k) { return int((k >> 24) & 0x3f); }
int key_level(std::uint64_t k) { return (k & coarse_bit) ? 1 : 0; }
bool key_points(std::uint64_t k) { return (k & points_bit) != 0; }
// The glow bit lies in the texture's half of the key, so it is cleared before the shift.
unsigned key_texture(std::uint64_t k) { return unsigned((k & ~glow_bit) >> 32); }

// Below this many pixels across, a round shape is drawn coarse; below the second, not at all.
constexpr float coarse_below_px = 40.f;
constexpr float skip_below_px = 1.f;
// Point lights shade per fragment, the dearest path on a software renderer: only things within
// a light's reach get it, and never the wide ground planes.
constexpr float point_lit_max_radius = 60.f;
constexpr float vertex_lit_max_radius = 4.f;

using Planes = std::array<glm::vec4, 6>;

// Clip space keeps x, y and z between -w and w, so the last row plus or minus another row is a
// plane facing inward, in the space m maps from. The order is left, right, bottom, top, near, far.
Planes planes_of(const glm::mat4& m) {
  const glm::mat4 t = glm::transpose(m);  // rows of m
  Planes p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the plane distance a length in world units, which inside compares with a
  // radius.
  for (auto& q : p) q /= glm::length(glm::vec3(q));
  return p;
}

// Fails when the sphere lies wholly behind one plane. A large sphere near a corner may pass though
// it is out of view, which costs a draw but loses nothing.
bool inside(const Planes& p, const glm::vec3& c, float r) {
  for (const auto& q : p)
    if (glm::dot(glm::vec3(q), c) + q.w < -r) return false;
  return true;
}

// A merged piece of the city lays its pavements and lawns down before the buildings on them,
// so in one draw the ground behind a building is shaded and then covered again. Its flat,
// low, upward faces go to the end of each part instead: the walls in front hide them early.
// Only the order changes, and no two faces trade places that could lie in one plane.
constexpr float merged_radius = 15.f, ground_below = 0.6f;
MeshData ground_last(const MeshData& d) {
  MeshData out = d;
  const auto ground = [&](std::size_t t) {
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t i = d.indices[t + k];
      if (i >= d.vertices.size()) return false;
      const MeshVertex& v = d.vertices[i];
      if (v.position.y > ground_below || v.normal.y < 0.9f) return false;
    }
    return true;
  };
  for (const MeshPart& p : d.parts) {
    const std::size_t end = std::min<std::size_t>(std::size_t(p.first_index) + p.index_count, d.indices.size());
    std::size_t at = p.first_index;
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t t = p.first_index; t + 3 <= end; t += 3)
        if (ground(t) == (pass == 1)) {
          std::copy_n(d.indices.begin() + std::ptrdiff_t(t), 3, out.indices.begin() + std::ptrdiff_t(at));
          at += 3;
        }
  }
  return out;
}

}  // namespace

WorldRenderer::WorldRenderer(TextureCache& textures) : textures_(textures) {}

Shader& WorldRenderer::program(unsigned variant) {
  // The mask keeps the index within the 32 combinations. draw_runs asks ok() before it uses what
  // comes back.
  auto& p = programs_[variant & 31u];
  if (!p) {
    // Built on first use: a tier never pays for the other's variants.
    std::string defines;
    if (variant & textured_variant) defines += "#define TEXTURED\n";
    if (variant & pixel_points_variant) defines += "#define POINT_LIGHTS\n";
    if (variant & vertex_points_variant) defines += "#define VERTEX_POINTS\n";
    if (variant & shadows_variant) defines += "#define SHADOWS\n";
    if (variant & glow_variant) defines += "#define ALPHA_GLOW\n";
    // tone() has to stand ahead of the main() that calls it, so its source is joined on in front.
    p = std::make_unique<Shader>(vertex_src, std::string(tone_src) + fragment_src, defines);
  }
  return *p;
}

// 40 % of the way from the clear colour to a pale haze, for cameras without a sky of their own.
glm::vec3 WorldRenderer::horizon_of(glm::vec3 sky) { return glm::mix(sky, glm::vec3(0.93f, 0.94f, 0.95f), 0.4f); }
// Takes most from red and least from blue, so the sky deepens overhead.
glm::vec3 WorldRenderer::zenith_of(glm::vec3 sky) { return sky * glm::vec3(0.62f, 0.78f, 0.98f); }

// Builds the matrices, the camera's axes, the pixel scale for level of detail, and the sky and fog
// colours of one view. The draw methods take the camera from here and do not look at it again.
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
  // The inverse puts a point 5 units ahead at z = +5 and the flip makes that -5, as GL's
  // projections expect. The flip also reverses the winding of triangles, which draw_opaque answers
  // with a clockwise front face.
  v.view = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(rigid);
  // A near plane above zero and a far plane at least one unit beyond it keep the projection from
  // dividing by zero.
  const float n = std::max(cam.near_plane, 0.01f);
  const float f = std::max(cam.far_plane, n + 1.f);
  if (cam.orthographic) {
    const float h = std::max(cam.ortho_half_height, 0.01f);
    v.proj = glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
    v.orthographic = true;
    // Without perspective this is pixels per world unit at whatever distance: 1000 pixels high
    // with a half height of 10 gives 50.
    v.focal_px = float(viewport_height) * 0.5f / h;
  } else {
    // Within 1 to 179 degrees the tangent of the half angle stays finite and above zero.
    const float fov = glm::radians(std::clamp(cam.field_of_view, 1.f, 179.f));
    v.proj = glm::perspective(fov, aspect, n, f);
    // Pixels that one unit covers at distance 1. A view 1080 high at 90 degrees gives 540, so a
    // radius of 2 at distance 20 comes to 54 pixels.
    v.focal_px = float(viewport_height) * 0.5f / std::tan(fov * 0.5f);
  }
  v.view_proj = v.proj * v.view;
  v.position = eye;
  v.right = turn * glm::vec3(1.f, 0.f, 0.f);
  v.up = turn * glm::vec3(0.f, 1.f, 0.f);
  v.forward = turn * glm::vec3(0.f, 0.f, 1.f);
  v.sky_color = glm::vec3(cam.clear_color);
  v.horizon = cam.sky ? cam.sky->horizon : horizon_of(v.sky_color);
  v.zenith = cam.sky ? cam.sky->zenith : zenith_of(v.sky_color);
  v.cloud_light = cam.sky ? cam.sky->clouds : glm::vec3(1.f);
  // Fog in the horizon's colour lets distant ground melt into the band of sky behind it.
  v.fog_color = cam.orthographic ? v.sky_color : v.horizon;
  if (!cam.orthographic) {
    // The fog is complete at the far plane, so things already have its colour where the plane cuts
    // them off.
    v.fog_start = f * 0.3f;
    v.fog_end = f;
  }
  return v;
}

void WorldRenderer::collect(const Engine& e, double time) {
  time_ = time;
  // Before this frame's uploads: a scene just loaded then never holds the last one's meshes too.
  release_unused();
  items_.clear();
  points_.clear();
  find_drawn(e);
  gather_lights();
  ++frame_;
  gather_items();
  gather_marks();
  stats_ = {};
  stats_.items = int(items_.size());
  stats_.custom_meshes = int(custom_ids_.size());
}

void WorldRenderer::find_drawn(const Engine& e) {
  // One walk over the active objects finds everything drawn; inactive branches are skipped whole.
  lights_.clear();
  renderers_.clear();
  blob_list_.clear();
  skid_list_.clear();
  glow_list_.clear();
  emitter_list_.clear();
  std::vector<const Object*> stack(e.roots().begin(), e.roots().end());
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    if (!o->active() || o->destroying()) continue;
    for (const auto& c : o->components()) {
      Component* p = c.get();
      if (!p->enabled()) continue;
      if (auto* mr = dynamic_cast<MeshRenderer*>(p)) renderers_.push_back(mr);
      else if (auto* l = dynamic_cast<Light*>(p)) lights_.push_back(l);
      else if (auto* em = dynamic_cast<ParticleEmitter*>(p)) emitter_list_.push_back(em);
      else if (auto* bs = dynamic_cast<BlobShadow*>(p)) blob_list_.push_back(bs);
      else if (auto* sk = dynamic_cast<SkidMarks*>(p)) skid_list_.push_back(sk);
      else if (auto* g = dynamic_cast<LightGlow*>(p)) glow_list_.push_back(g);
    }
    for (const Object* child : o->children()) stack.push_back(child);
  }
}

void WorldRenderer::gather_lights() {
  bool have_sun = false;
  sky_ = glm::vec3(0.42f, 0.45f, 0.52f);
  ground_ = glm::vec3(0.24f, 0.23f, 0.22f);
  for (Light* l : lights_) {
    if (!l->active_and_enabled()) continue;
    const glm::vec3 rgb = l->color * l->intensity;
    if (l->kind == LightKind::directional) {
      if (have_sun) continue;
      have_sun = true;
      sun_dir_ = -glm::normalize(l->transform().forward());
      sun_color_ = rgb * 0.85f;
      sky_ = l->sky_fill;
      ground_ = l->ground_fill;
    } else {
      points_.push_back({l->transform().draw_position(), std::max(l->range, 0.1f), rgb});
    }
  }
  if (!have_sun) {
    sun_dir_ = glm::normalize(glm::vec3(0.35f, 1.f, -0.25f));
    sun_color_ = glm::vec3(0.75f);
  }
}

void WorldRenderer::gather_items() {
  for (MeshRenderer* mr : renderers_) {
    // Drawn where the frame stands between physics steps, not where the last step left it.
    const glm::mat4 m = mr->transform().draw_matrix();
    std::uint32_t index = std::uint32_t(mr->shape);
    if (mr->mesh) {
      const int slot = custom_slot(mr->mesh);
      if (slot < 0) continue;
      index = std::uint32_t(shape_count + slot);
    }
    const auto& mesh = gpu_mesh(index, 0);
    const float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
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
      const bool glows = mat.alpha_glows && tex && !mat.unlit;
      it.key = make_key(index, int(part), tex) | (glows ? glow_bit : 0ull);
      it.inst.model = m;
      it.inst.color = mat.color;
      it.inst.emission = glm::vec4(mat.emission,
                                   mat.unlit ? 1.f : -std::clamp(mat.gloss, 0.f, 1.f) + (glows ? 2.f : 0.f));
      it.centre = centre;
      it.radius = radius;
      it.coarse_beyond = mr->mesh ? mr->mesh->coarse_beyond() : 0.f;
      it.draw_within = mr->draw_within;
      it.transparent = mat.color.a < 0.999f;
      it.casts = mr->cast_shadow && !it.transparent;
      items_.push_back(it);
    }
  }
}

void WorldRenderer::gather_marks() {
  // Cars get a soft shadow under them on the low tier; skid marks stay on the road a while.
  blobs_.clear();
  skids_.clear();
  emitted_.clear();
  for (BlobShadow* bs : blob_list_) {
    glm::vec3 at;
    glm::quat turn;
    bs->transform().draw_pose(at, turn);
    if ((turn * glm::vec3(0.f, 1.f, 0.f)).y < 0.5f) continue;  // on its side or roof: no tidy patch
    Blob b;
    b.centre = at + turn * bs->offset + glm::vec3(0.f, 0.04f, 0.f);
    glm::vec3 fwd = turn * glm::vec3(0.f, 0.f, 1.f);
    fwd.y = 0.f;
    fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : glm::vec3(0.f, 0.f, 1.f);
    b.forward = fwd * bs->size.y;
    b.right = glm::vec3(fwd.z, 0.f, -fwd.x) * bs->size.x;
    b.darkness = bs->darkness;
    blobs_.push_back(b);
  }
  glows_in_world_.clear();
  for (LightGlow* g : glow_list_) {
    glm::vec3 at;
    glm::quat turn;
    g->transform().draw_pose(at, turn);
    Glow w;
    w.color = g->color;
    w.halo = g->kind == GlowKind::halo;
    w.centre = at + turn * g->offset;
    if (w.halo) {
      w.right = glm::vec3(g->size.x * 0.5f);
      w.forward = glm::length(g->facing) > 1e-4f ? glm::normalize(turn * g->facing) : glm::vec3(0.f);
    } else {
      if ((turn * glm::vec3(0.f, 1.f, 0.f)).y < 0.5f) continue;  // a car on its side lights no road
      glm::vec3 fwd = turn * glm::vec3(0.f, 0.f, 1.f);
      fwd.y = 0.f;
      fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : glm::vec3(0.f, 0.f, 1.f);
      w.centre.y = 0.05f;  // on the street, with the lamps' pools
      w.forward = fwd * g->size.y;
      w.right = glm::vec3(fwd.z, 0.f, -fwd.x) * g->size.x;
    }
    glows_in_world_.push_back(w);
  }
  for (SkidMarks* sk : skid_list_) {
    for (const SkidMarks::Segment& seg : sk->segments()) {
      const float o = sk->opacity(seg);
      if (o > 0.01f) skids_.push_back({seg.from, seg.to, seg.width, o});
    }
  }
  for (ParticleEmitter* em : emitter_list_) {
    for (const Particle& p : em->particles())
      emitted_.push_back({p.position, em->size_of(p), p.spin, em->color_of(p), em->additive});
  }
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
  const auto upload = [&](const MeshData& d) {
    return d.bounding_radius < merged_radius ? meshes_.upload(d) : meshes_.upload(ground_last(d));
  };
  c.levels[0] = upload(detail);
  c.levels[1] = asset->has_coarse() ? upload(asset->level(1)) : MeshLibrary::GpuMesh{};
  custom_ids_[c.id] = int(slot);
  return int(slot);
}

void WorldRenderer::release_unused() {
  // A mesh no renderer holds any more, or one not drawn for a while, goes; it uploads again if
  // it comes back.
  for (std::size_t i = 0; i < custom_.size(); ++i) {
    Custom& c = custom_[i];
    if (!c.id) continue;
    // The asset is held weakly, so the renderer does not keep it alive. 600 collects are ten
    // seconds at 60 frames a second; a mesh that is off screen but still in the scene is stamped
    // in collect and stays.
    if (!c.asset.expired() && frame_ - c.last_frame < 600) continue;
    // The id has to go along with the buffers, or custom_slot would hand out a slot that holds
    // nothing.
    custom_ids_.erase(c.id);
    MeshLibrary::release(c.levels[0]);
    MeshLibrary::release(c.levels[1]);
    c = Custom{};
  }
}

// Reads the index as collect made it: a shape below shape_count, otherwise a slot. A missing
// coarse level falls back to the detailed one, so callers need not ask whether it exists.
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
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (clouds_) glDeleteTextures(1, &clouds_);
  if (sprite_vao_) glDeleteVertexArrays(1, &sprite_vao_);
  if (sprite_corners_) glDeleteBuffers(1, &sprite_corners_);
  if (glow_vao_) glDeleteVertexArrays(1, &glow_vao_);
  if (glow_corners_) glDeleteBuffers(1, &glow_corners_);
  if (sprite_instances_) glDeleteBuffers(1, &sprite_instances_);
  if (shadow_fb_) glDeleteFramebuffers(1, &shadow_fb_);
  if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
}

// Replaces the buffer's whole contents. A Run counts from the start of the data given here, so
// runs are good until the next upload.
void WorldRenderer::upload(const std::vector<Instance>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, meshes_.instance_buffer());
  // Capacity grows by doubling and does not shrink: from 256, a need for 1000 instances takes it
  // to 1024.
  if (data.size() > buffer_capacity_) {
    while (buffer_capacity_ < data.size()) buffer_capacity_ *= 2;
  }
  // Orphan the old store so the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buffer_capacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  if (!data.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(Instance)), data.data());
}

// Gives a program the values that hold for a whole view. draw_runs calls it at each change of
// program, since uniforms belong to the program and may date from another view.
void WorldRenderer::set_uniforms(Shader& s, const View& v, bool points) {
  s.use();
  ++stats_.state_changes;
  glUniformMatrix4fv(s.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(v.view_proj));
  glUniformMatrix4fv(s.uniform("u_view"), 1, GL_FALSE, glm::value_ptr(v.view));
  glUniform3fv(s.uniform("u_sun_dir"), 1, glm::value_ptr(sun_dir_));
  glUniform3fv(s.uniform("u_sun_color"), 1, glm::value_ptr(sun_color_));
  glUniform3fv(s.uniform("u_sky"), 1, glm::value_ptr(sky_));
  glUniform3fv(s.uniform("u_ground"), 1, glm::value_ptr(ground_));
  glUniform3fv(s.uniform("u_eye"), 1, glm::value_ptr(v.position));
  // The floor keeps the division finite when the fog starts and ends at one depth. A start of 300
  // and an end of 1000 give 1/700, so a depth of 650 is half fogged.
  const float span = std::max(v.fog_end - v.fog_start, 1e-3f);
  glUniform2f(s.uniform("u_fog"), v.fog_start, 1.f / span);
  glUniform3fv(s.uniform("u_fog_color"), 1, glm::value_ptr(v.fog_color));
  glUniform1i(s.uniform("u_tex"), 0);
  // The location is -1 in programs built without SHADOWS, which skips them. The map is read from
  // texture unit 1, where draw_opaque binds it, and the surface texture from unit 0.
  if (const int at = s.uniform("u_shadow"); at >= 0) {
    glUniform1i(at, 1);
    glUniformMatrix4fv(s.uniform("u_shadow_mat"), 1, GL_FALSE, glm::value_ptr(shadow_mat_));
  }
  if (points) {
    glm::vec4 pos[4];
    glm::vec3 col[4];
    // The shader arrays hold four lights. The count is sent even when it is 0, so the loop in the
    // shader ends at once and no old light shines on.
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

bool WorldRenderer::prepare_shadow_map() {
  if (shadow_fb_) return shadow_ready_;
  if (!depth_) depth_ = std::make_unique<Shader>(depth_vertex_src, depth_fragment_src);
  glGenTextures(1, &shadow_tex_);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Compared in the sampler, filtered: four taps of shadow edge for the price of one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow_fb_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fb_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  shadow_ready_ = depth_->ok() && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!shadow_ready_) log_error("renderer: no sun shadow map on this driver; drawing without it");
  return shadow_ready_;
}

bool WorldRenderer::draw_shadow_map(const View& v) {
  if (quality_ != Quality::high || v.map || v.orthographic || !prepare_shadow_map()) return false;
  // A square round the ground in front of the camera, its centre snapped to whole texels so
  // the edges do not crawl as the car drives.
  constexpr float half = 70.f, reach = 300.f;
  glm::vec3 ahead = v.forward;
  ahead.y = 0.f;
  if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead);
  glm::vec3 centre = v.position + ahead * (half * 0.55f);
  centre.y = 0.f;
  const glm::vec3 up = std::abs(sun_dir_.y) > 0.95f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
  glm::mat4 look = glm::lookAt(centre + sun_dir_ * (reach * 0.5f), centre, up);
  const float texel = 2.f * half / float(shadow_size_);
  glm::vec4 o = look * glm::vec4(0.f, 0.f, 0.f, 1.f);
  look = glm::translate(glm::mat4(1.f),
                        glm::vec3(std::round(o.x / texel) * texel - o.x, std::round(o.y / texel) * texel - o.y, 0.f)) *
         look;
  const glm::mat4 proj = glm::ortho(-half, half, -half, half, 1.f, reach);
  const glm::mat4 sun_view_proj = proj * look;
  // Depth from 0..1 with a small bias toward the sun against acne.
  const glm::mat4 bias = glm::translate(glm::mat4(1.f), glm::vec3(0.5f, 0.5f, 0.5f - 0.0015f)) *
                         glm::scale(glm::mat4(1.f), glm::vec3(0.5f));
  shadow_mat_ = bias * sun_view_proj;

  const Planes planes = planes_of(sun_view_proj);
  for (auto& [k, list] : buckets_) list.clear();
  for (std::uint32_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (!it.casts || it.radius > 200.f || !inside(planes, it.centre, it.radius)) continue;
    // Drawn coarse: from the sun nobody sees the facets.
    buckets_[(it.key & ~(points_bit | 0xffffffff00000000ull)) | coarse_bit].push_back(i);
  }
  scratch_.clear();
  std::vector<Run> runs;
  for (auto& [k, list] : buckets_) {
    if (list.empty()) continue;
    runs.push_back({k, scratch_.size(), list.size()});
    for (std::uint32_t i : list) scratch_.push_back(items_[i].inst);
  }
  upload(scratch_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fb_);
  glViewport(0, 0, shadow_size_, shadow_size_);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // planes and open shapes cast from either side
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.f);
  depth_->use();
  ++stats_.state_changes;
  glUniformMatrix4fv(depth_->uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(sun_view_proj));
  glBindBuffer(GL_ARRAY_BUFFER, meshes_.instance_buffer());
  for (const Run& r : runs) {
    const auto& mesh = gpu_mesh(key_mesh(r.key), key_level(r.key));
    const std::size_t pi = std::size_t(key_part(r.key));
    if (pi >= mesh.parts.size()) continue;
    const MeshPart& part = mesh.parts[pi];
    glBindVertexArray(mesh.vao);
    ++stats_.state_changes;
    MeshLibrary::point_instances(r.first, true);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(part.index_count), GL_UNSIGNED_INT,
                            (void*)(std::size_t(part.first_index) * sizeof(std::uint32_t)), GLsizei(r.count));
    ++stats_.draw_calls;
    stats_.triangles += long(part.index_count / 3) * long(r.count);
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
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
  // The low tier leaves out what is under two pixels across and draws coarse a little sooner.
  const float skip_px = quality_ == Quality::low ? 2.f * skip_below_px : skip_below_px;
  const float coarse_px = quality_ == Quality::low ? 1.5f * coarse_below_px : coarse_below_px;
  // Lit per vertex, a wall's far corners would carry a light bar's colour across its whole face:
  // the low tier lights only what is small beside the light (cars, props).
  const float lit_radius = quality_ == Quality::low ? vertex_lit_max_radius : point_lit_max_radius;
  for (std::uint32_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (!inside(planes, it.centre, it.radius)) continue;
    const float d = glm::length(it.centre - v.position);
    const float px = v.orthographic ? it.radius * v.focal_px : it.radius * v.focal_px / std::max(d, 0.01f);
    if (px < skip_px) continue;
    if (it.draw_within > 0.f && d > it.draw_within) continue;
    ++drawn;
    std::uint64_t key = it.key;
    if (px < coarse_px || (it.coarse_beyond > 0.f && d > it.coarse_beyond)) key |= coarse_bit;
    if (it.radius < lit_radius)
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

  // Each batch nearest first, and the batches by their nearest item, so what is in front is
  // drawn first across batches too; the wide ground planes last, so buildings hide them early,
  // and the highest of them first: the roads over the ground plane, the ground over the sea.
  struct Batch {
    std::uint64_t key;
    float nearest;
    float top;
    bool ground;
  };
  std::vector<Batch> batches;
  for (auto& [k, list] : buckets_) {
    if (list.empty()) continue;
    const bool ground = key_mesh(k) == std::uint32_t(Shape::plane);
    if (ground) {
      std::sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) {
        const float ya = items_[a].centre.y, yb = items_[b].centre.y;
        return ya != yb ? ya > yb : dist[a] < dist[b];
      });
    } else {
      std::sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) { return dist[a] < dist[b]; });
    }
    float nearest = dist[list.front()];
    for (std::uint32_t i : list) nearest = std::min(nearest, dist[i]);
    batches.push_back({k, nearest, ground ? items_[list.front()].centre.y : 0.f, ground});
  }
  std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    if (a.ground != b.ground) return b.ground;
    if (a.ground && a.top != b.top) return a.top > b.top;
    return a.nearest != b.nearest ? a.nearest < b.nearest : a.key < b.key;
  });
  scratch_.clear();
  opaque_runs_.clear();
  transparent_runs_.clear();
  for (const Batch& b : batches) {
    auto& list = buckets_[b.key];
    opaque_runs_.push_back({b.key, scratch_.size(), list.size()});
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
  use_shadows_ = shadow_ready_ && quality_ == Quality::high && !v.map && !v.orthographic;
  if (use_shadows_) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glActiveTexture(GL_TEXTURE0);
  }
  draw_runs(opaque_runs_, v);
}

void WorldRenderer::make_clouds() {
  // Tileable value noise, three octaves: soft heaps of cloud with ragged edges.
  constexpr int n = 128;
  std::vector<unsigned char> px(std::size_t(n) * n * 4);
  // A repeatable value from 0 to 1 for a whole grid point. Adding the period before the second
  // remainder handles negatives: with period 4, -1 becomes 3 and 4 becomes 0, so opposite edges of
  // the picture meet.
  auto lattice = [](int x, int y, int period) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(period) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65535.f;
  };
  auto noise = [&](float x, float y, int period) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    // The curve is flat at both ends of a cell, so the grid leaves no creases: 0.5 stays 0.5,
    // while 0.25 becomes about 0.16.
    fx = fx * fx * (3.f - 2.f * fx);
    fy = fy * fy * (3.f - 2.f * fy);
    const float a = lattice(xi, yi, period), b = lattice(xi + 1, yi, period);
    const float c = lattice(xi, yi + 1, period), d = lattice(xi + 1, yi + 1, period);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The octaves weigh 0.55, 0.275 and 0.1375, 0.9625 in all, so dividing by 0.96 spreads the
      // sum over 0 to 1 and the clamp catches the rest. Their grids have 4, 8 and 16 cells, whole
      // numbers across the picture, so each one tiles.
      float v = 0.f, amp = 0.55f;
      for (int o = 0, period = 4; o < 3; ++o, period *= 2, amp *= 0.5f)
        v += amp * noise(float(x) * float(period) / n, float(y) * float(period) / n, period);
      const auto b = (unsigned char)(std::clamp(v / 0.96f, 0.f, 1.f) * 255.f);
      unsigned char* p = &px[(std::size_t(y) * n + std::size_t(x)) * 4];
      p[0] = p[1] = p[2] = b;
      p[3] = 255;
    }
  glGenTextures(1, &clouds_);
  glBindTexture(GL_TEXTURE_2D, clouds_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The sky's lookups run far past 1 near the horizon, so the picture has to repeat.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Meant to follow draw_opaque: it paints the pixels that no solid surface has covered.
void WorldRenderer::draw_sky(const View& v) {
  if (v.map || v.orthographic) return;
  if (!sky_program_) {
    sky_program_ = std::make_unique<Shader>(sky_vertex_src, std::string(tone_src) + sky_fragment_src);
    // The corners come from gl_VertexID, so this vertex array stays empty, but a core profile will
    // not draw without one bound.
    glGenVertexArrays(1, &sky_vao_);
    make_clouds();
  }
  if (!sky_program_->ok()) return;  // the clear's haze stands in for it
  Shader& s = *sky_program_;
  s.use();
  ++stats_.state_changes;
  // The vertex shader sends the far corners of the screen back into the world with this to get a
  // direction for each pixel.
  const glm::mat4 inv = glm::inverse(v.view_proj);
  glUniformMatrix4fv(s.uniform("u_inverse_view_proj"), 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(s.uniform("u_eye"), 1, glm::value_ptr(v.position));
  glUniform3fv(s.uniform("u_horizon"), 1, glm::value_ptr(v.horizon));
  glUniform3fv(s.uniform("u_zenith"), 1, glm::value_ptr(v.zenith));
  glUniform3fv(s.uniform("u_cloud_light"), 1, glm::value_ptr(v.cloud_light));
  glUniform3fv(s.uniform("u_sun_dir"), 1, glm::value_ptr(sun_dir_));
  glUniform3fv(s.uniform("u_sun_color"), 1, glm::value_ptr(sun_color_));
  const float drift = float(std::fmod(time_ * 0.004, 1.0));
  glUniform2f(s.uniform("u_drift"), drift, drift * 0.4f);
  glUniform1f(s.uniform("u_cloud_cover"), 0.45f);
  glUniform1i(s.uniform("u_clouds"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, clouds_);
  glEnable(GL_DEPTH_TEST);
  // The sky lies at depth 1 exactly, equal to a cleared buffer, so GL_LESS would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);  // only where the world left the far plane
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(sky_vao_);
  // One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole screen without a seam
  // down the middle.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.draw_calls;
  glBindVertexArray(0);
  // Puts the depth state back as draw_opaque set it.
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

void WorldRenderer::prepare_sprites() {
  if (sprite_program_) return;
  sprite_program_ = std::make_unique<Shader>(std::string(tone_src) + quad_vertex_src, quad_fragment_src);
  const glm::vec2 corners[6] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
  // A glow is round: an octagon round its circle leaves out most of the quad's corners, which
  // the fragment stage would only shade to throw away.
  glm::vec2 ring[8];
  const float out = 0.5f / std::cos(glm::radians(22.5f));
  for (int k = 0; k < 8; ++k) {
    const float a = glm::radians(22.5f + 45.f * float(k));
    ring[k] = out * glm::vec2(std::cos(a), std::sin(a));
  }
  glm::vec2 octagon[18];
  for (int t = 0; t < 6; ++t) {
    octagon[3 * t] = ring[0];
    octagon[3 * t + 1] = ring[t + 1];
    octagon[3 * t + 2] = ring[t + 2];
  }
  glGenBuffers(1, &sprite_instances_);
  const struct {
    unsigned* vao;
    unsigned* corners;
    const glm::vec2* data;
    std::size_t bytes;
  } shapes[] = {{&sprite_vao_, &sprite_corners_, corners, sizeof corners},
                {&glow_vao_, &glow_corners_, octagon, sizeof octagon}};
  const struct {
    int size;
    std::size_t at;
  } fields[] = {{4, offsetof(Sprite, centre)},
                {3, offsetof(Sprite, axis_x)},
                {3, offsetof(Sprite, axis_y)},
                {4, offsetof(Sprite, color)},
                {1, offsetof(Sprite, reach)}};
  for (const auto& shape : shapes) {
    glGenVertexArrays(1, shape.vao);
    glGenBuffers(1, shape.corners);
    glBindVertexArray(*shape.vao);
    glBindBuffer(GL_ARRAY_BUFFER, *shape.corners);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shape.bytes), shape.data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_instances_);
    for (int i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(GLuint(1 + i));
      glVertexAttribPointer(GLuint(1 + i), fields[i].size, GL_FLOAT, GL_FALSE, sizeof(Sprite), (void*)fields[i].at);
      glVertexAttribDivisor(GLuint(1 + i), 1);
    }
  }
  glBindVertexArray(0);
}

void WorldRenderer::draw_sprites(const std::vector<Sprite>& all, const View& v, bool additive) {
  if (all.empty()) return;
  prepare_sprites();
  if (!sprite_program_->ok()) return;
  // Glows (round puffs, added) drawn only as far out as their light shows, and not at all where
  // it is too faint to show anywhere.
  const std::vector<Sprite>* list = &all;
  if (additive) {
    fitted_.clear();
    for (const Sprite& sp : all) {
      Sprite f = sp;
      f.reach = glow_reach(sp.color);
      if (f.reach > 0.f) fitted_.push_back(f);
    }
    if (fitted_.empty()) return;
    list = &fitted_;
  }
  const std::vector<Sprite>& sprites = *list;
  Shader& s = *sprite_program_;
  s.use();
  ++stats_.state_changes;
  glUniformMatrix4fv(s.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(v.view_proj));
  glUniformMatrix4fv(s.uniform("u_view"), 1, GL_FALSE, glm::value_ptr(v.view));
  const float span = std::max(v.fog_end - v.fog_start, 1e-3f);
  glUniform2f(s.uniform("u_fog"), v.fog_start, 1.f / span);
  glUniform3fv(s.uniform("u_fog_color"), 1, glm::value_ptr(v.fog_color));
  glUniform1f(s.uniform("u_additive"), additive ? 1.f : 0.f);
  glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_instances_);
  if (sprites.size() > sprite_capacity_) {
    sprite_capacity_ = std::max<std::size_t>(sprites.size(), 2 * sprite_capacity_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprite_capacity_ * sizeof(Sprite)), nullptr, GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprite_capacity_ * sizeof(Sprite)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sprites.size() * sizeof(Sprite)), sprites.data());
  glBindVertexArray(additive ? glow_vao_ : sprite_vao_);
  ++stats_.state_changes;
  glDrawArraysInstanced(GL_TRIANGLES, 0, additive ? 18 : 6, GLsizei(sprites.size()));
  ++stats_.draw_calls;
  stats_.triangles += (additive ? 6L : 2L) * long(sprites.size());
  stats_.particles += int(sprites.size());
  glBindVertexArray(0);
}

void WorldRenderer::draw_transparent(const View& v) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  if (!v.map && !v.orthographic) {
    // Marks on the ground, lifted toward the eye so the road never shows through them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    marks_.clear();
    glow_marks_.clear();
    const float reach = std::min(v.fog_end, 400.f);
    for (const Skid& k : skids_) {
      if (glm::length(k.from - v.position) > 120.f) continue;
      glm::vec3 along = k.to - k.from;
      const float len = glm::length(along);
      if (len < 1e-3f) continue;
      const glm::vec3 side = glm::normalize(glm::vec3(along.z, 0.f, -along.x)) * k.width;
      marks_.push_back({glm::vec4((k.from + k.to) * 0.5f, 1.f), side, along * 1.08f,
                        glm::vec4(0.05f, 0.05f, 0.05f, 0.55f * k.opacity)});
    }
    if (quality_ == Quality::low)
      for (const Blob& b : blobs_)
        if (glm::length(b.centre - v.position) < reach * 0.5f)
          marks_.push_back({glm::vec4(b.centre, 0.f), b.right, b.forward, glm::vec4(0.f, 0.f, 0.f, b.darkness)});
    // The light a lamp or a light bar throws on the road beneath it: the ground itself is never
    // lit per pixel, so the pool stands in for it.
    for (const Point& p : near_points_) {
      const float height = p.position.y;
      if (height < 0.f || height > p.range * 0.8f) continue;
      const float r = std::sqrt(std::max(p.range * p.range - height * height, 0.f)) * 1.2f;
      const float strength = 0.16f * (1.f - height / p.range);
      glow_marks_.push_back({glm::vec4(p.position.x, 0.05f, p.position.z, 0.f), glm::vec3(r, 0.f, 0.f),
                             glm::vec3(0.f, 0.f, r), glm::vec4(p.color * strength, 1.f)});
    }
    // Headlight beams, lamp pools and halos: any number, near enough to matter and not behind.
    for (const Glow& g : glows_in_world_) {
      const glm::vec3 to = g.centre - v.position;
      const float d = glm::length(to);
      const float r = g.halo ? g.right.x : std::max(glm::length(g.forward), glm::length(g.right));
      if (d > 180.f || glm::dot(to, v.forward) < -r) continue;
      if (g.halo) {
        // A lamp turned away glows not at all: the body it sits in hides its face, and a glow
        // drawn round the lamp would ring that body's outline instead. It comes on as the face
        // turns toward the eye.
        float shown = 1.f;
        if (g.forward != glm::vec3(0.f)) {
          const float facing = -glm::dot(g.forward, to) / std::max(d, 1e-3f);
          shown = glm::smoothstep(0.05f, 0.4f, facing);
          if (shown <= 0.f) continue;
        }
        // Drawn a little toward the eye, so the lamp's own face does not cut it in half.
        const glm::vec3 c = g.centre - to / std::max(d, 1e-3f) * std::min(0.4f, d * 0.5f);
        glow_marks_.push_back({glm::vec4(c, 0.f), v.right * (2.f * r), v.up * (2.f * r), glm::vec4(g.color * shown, 1.f)});
      } else {
        glow_marks_.push_back({glm::vec4(g.centre, 0.f), g.right, g.forward, glm::vec4(g.color, 1.f)});
      }
    }
    draw_sprites(marks_, v, false);
    draw_sprites(glow_marks_, v, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (!transparent_runs_.empty()) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // The opaque pass's upload holds these too; the marks have a buffer of their own.
    draw_runs(transparent_runs_, v);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Splits the particles into blended and additive sprites facing the camera, and sets the GL state
// it needs itself.
void WorldRenderer::draw_particles(const View& v) {
  if (v.map || v.orthographic || emitted_.empty()) return;
  puffs_.clear();
  glows_.clear();
  std::vector<std::pair<float, std::size_t>> order;
  order.reserve(emitted_.size());
  for (std::size_t i = 0; i < emitted_.size(); ++i) {
    // Depth along the view, not straight distance. What is behind the camera comes out negative
    // and goes with the puffs too close to the eye, and beyond the fog's end nothing would show.
    const float d = glm::dot(emitted_[i].position - v.position, v.forward);
    if (d < 0.3f || d > v.fog_end) continue;
    order.emplace_back(d, i);
  }
  // Smoke farthest first, so nearer puffs cover it; glows add up in any order.
  std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (auto& [d, i] : order) {
    const Emitted& p = emitted_[i];
    const float c = std::cos(p.spin), s = std::sin(p.spin);
    // The camera's right and up turned by the spin: 0 leaves them as they are, a quarter turn
    // makes ax point up and ay to the left.
    const glm::vec3 ax = (v.right * c + v.up * s) * p.size, ay = (v.up * c - v.right * s) * p.size;
    (p.additive ? glows_ : puffs_).push_back({glm::vec4(p.position, 0.f), ax, ay, p.color});
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Smoke first, so that sparks and flames add their light over it.
  draw_sprites(puffs_, v, false);
  draw_sprites(glows_, v, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // draw_sprites leaves its own blend function behind, so the usual one is put back for whoever
  // blends next.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void WorldRenderer::draw_runs(const std::vector<Run>& runs, const View& v) {
  Shader* current = nullptr;
  unsigned bound_tex = ~0u, bound_vao = ~0u;
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, meshes_.instance_buffer());
  const bool pixel_points = quality_ == Quality::high;
  for (const Run& r : runs) {
    const unsigned tex = key_texture(r.key);
    const bool points = key_points(r.key) && !near_points_.empty();
    unsigned variant = tex ? textured_variant : 0u;
    if (points) variant |= pixel_points ? pixel_points_variant : vertex_points_variant;
    if (use_shadows_) variant |= shadows_variant;
    if (tex && (r.key & glow_bit)) variant |= glow_variant;
    Shader& s = program(variant);
    if (!s.ok()) continue;
    if (&s != current) {
      set_uniforms(s, v, points);
      current = &s;
    }
    if (tex && tex != bound_tex) {
      glBindTexture(GL_TEXTURE_2D, tex);
      bound_tex = tex;
      ++stats_.state_changes;
    }
    const auto& mesh = gpu_mesh(key_mesh(r.key), key_level(r.key));
    const std::size_t pi = std::size_t(key_part(r.key));
    if (pi >= mesh.parts.size()) continue;
    const MeshPart& part = mesh.parts[pi];
    if (mesh.vao != bound_vao) {
      glBindVertexArray(mesh.vao);
      bound_vao = mesh.vao;
      ++stats_.state_changes;
    }
    // Point the instance attributes at this run's slice of the shared buffer.
    MeshLibrary::point_instances(r.first);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(part.index_count), GL_UNSIGNED_INT,
                            (void*)(std::size_t(part.first_index) * sizeof(std::uint32_t)), GLsizei(r.count));
    ++stats_.draw_calls;
    stats_.triangles += long(part.index_count / 3) * long(r.count);
  }
  glBindVertexArray(0);
}

}  // namespace engine::render
