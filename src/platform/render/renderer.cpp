#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/gl.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/shader.h"
#include "platform/render/text_cache.h"
#include "platform/render/texture_cache.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/world_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "shaders/cover.frag.h"
#include "shaders/cover.vert.h"
#include "shaders/fullscreen.vert.h"
#include "shaders/fxaa.frag.h"
#include "shaders/upscale.frag.h"

namespace engine::render {
namespace {

// One triangle over the whole screen, for the passes that read a finished picture (FXAA, the
// upscale).
constexpr const char* fullscreen_vertex = shaders::fullscreen_vert;

// Screen canvas units (y down) to clip space.
glm::mat4 screen_canvas_to_clip(glm::vec2 canvas) {
  // Maps (0, 0) to the clip corner (-1, 1) and the far canvas corner to (1, -1). On a canvas 1600
  // wide, x = 400 gives 400 * 2 / 1600 - 1 = -0.5.
  glm::mat4 m(1.f);
  m[0][0] = 2.f / canvas.x;
  m[1][1] = -2.f / canvas.y;
  m[3][0] = -1.f;
  m[3][1] = 1.f;
  return m;
}

// A world-space canvas: its centre at its object, `world_size` metres across its width,
// turned to face the camera unless it keeps its object's own orientation.
glm::mat4 world_canvas_to_world(const ui::Canvas& c, const View& v) {
  // Drawn with the car it hangs over, between physics steps.
  glm::vec3 at;
  glm::quat turn;
  c.transform().draw_pose(at, turn);
  // Metres for one canvas unit. The floor keeps the axes from collapsing or flipping when
  // world_size is zero or negative.
  const float s = std::max(c.world_size, 0.001f) / ui::canvas_width;
  const glm::vec3 right = c.face_camera ? v.right : turn * glm::vec3(1.f, 0.f, 0.f);
  const glm::vec3 up = c.face_camera ? v.up : turn * glm::vec3(0.f, 1.f, 0.f);
  glm::mat4 m(1.f);
  m[0] = glm::vec4(right * s, 0.f);
  // Canvas y runs down, so its axis is minus up. The origin is the canvas's top left corner, which
  // is why the translation below goes half a width left and half a height up from the object.
  m[1] = glm::vec4(-up * s, 0.f);
  m[2] = glm::vec4(glm::cross(right, up), 0.f);
  m[3] = glm::vec4(at - right * s * (ui::canvas_width * 0.5f) + up * s * (ui::canvas_height * 0.5f), 1.f);
  return m;
}

}  // namespace

// Stage timing for the benchmark: waits for the GPU so the time lands on the right stage.
class StageClock {
 public:
  explicit StageClock(bool on) : on_(on) { start_ = std::chrono::steady_clock::now(); }
  // With the clock off this returns before glFinish(), so a normal frame is not made to wait for
  // the GPU. Times add up, so a stage can be lapped in several places: world_ms takes the opaque
  // pass and later the see-through one.
  void lap(double& into) {
    if (!on_) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    into += std::chrono::duration<double, std::milli>(now - start_).count();
    start_ = now;
  }

 private:
  bool on_;
  std::chrono::steady_clock::time_point start_;
};

// world_ and ui_ are built from *textures_ and *text_, so those two must be declared earlier in
// the class: members initialise in declaration order, not in the order written here.
Renderer::Renderer()
    : textures_(std::make_unique<TextureCache>()),
      text_(std::make_unique<TextCache>()),
      world_(std::make_unique<WorldRenderer>(*textures_)),
      ui_(std::make_unique<UiRenderer>(*textures_, *text_)) {}

Renderer::~Renderer() {
  if (fxaa_vao_) glDeleteVertexArrays(1, &fxaa_vao_);
  if (smooth_.framebuffer) glDeleteFramebuffers(1, &smooth_.framebuffer);
  if (smooth_.color) glDeleteRenderbuffers(1, &smooth_.color);
  if (smooth_.depth) glDeleteRenderbuffers(1, &smooth_.depth);
  if (smooth_.texture) glDeleteTextures(1, &smooth_.texture);
  if (cover_vao_) glDeleteVertexArrays(1, &cover_vao_);
  if (cover_vbo_) glDeleteBuffers(1, &cover_vbo_);
  if (layer_.framebuffer) glDeleteFramebuffers(1, &layer_.framebuffer);
  if (layer_.color) glDeleteTextures(1, &layer_.color);
  if (offscreen_.framebuffer) glDeleteFramebuffers(1, &offscreen_.framebuffer);
  if (offscreen_.color) glDeleteTextures(1, &offscreen_.color);
  if (offscreen_.depth) glDeleteRenderbuffers(1, &offscreen_.depth);
  if (samples_query_) glDeleteQueries(1, &samples_query_);
}

bool Renderer::prepare_offscreen(int width, int height) {
  Offscreen& o = offscreen_;
  if (o.framebuffer && o.width == width && o.height == height) return true;
  if (!o.framebuffer) {
    glGenFramebuffers(1, &o.framebuffer);
    glGenTextures(1, &o.color);
    glGenRenderbuffers(1, &o.depth);
  }
  o.width = width;
  o.height = height;
  if (!attach_color_depth(o.framebuffer, o.color, o.depth, width, height)) {
    log_error("render: the scaled world target is incomplete; drawing at full size");
    world_scale_ = 1.f;
    world_pixel_cap_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

float Renderer::world_scale_for(glm::ivec2 fb) const {
  float s = world_scale_;
  const double pixels = double(std::max(fb.x, 1)) * double(std::max(fb.y, 1)) * double(s) * double(s);
  if (world_pixel_cap_ > 0 && pixels > double(world_pixel_cap_))
    s *= float(std::sqrt(double(world_pixel_cap_) / pixels));
  return std::clamp(s, 0.25f, 1.f);
}

bool Renderer::prepare_smoothed(int width, int height) {
  Smoothed& t = smooth_;
  if (t.framebuffer && t.width == width && t.height == height) return true;
  if (t.tried && !t.framebuffer) return false;
  t.tried = true;
  if (!t.framebuffer) {
    glGenFramebuffers(1, &t.framebuffer);
    glGenRenderbuffers(1, &t.color);
    glGenRenderbuffers(1, &t.depth);
    int most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    t.samples = std::min(most, 4);
  }
  t.width = width;
  t.height = height;
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  bool ok = false;
  if (t.samples >= 2) {
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) t.samples = 0;
  }
  if (!ok) {
    // No multisampling: a plain picture that FXAA smooths on its way to the screen.
    if (!t.texture) glGenTextures(1, &t.texture);
    ok = attach_color_depth(t.framebuffer, t.texture, t.depth, width, height);
    if (ok && !fxaa_) {
      fxaa_ = std::make_unique<Shader>(fullscreen_vertex, shaders::fxaa_frag);
      if (!fxaa_vao_) glGenVertexArrays(1, &fxaa_vao_);
      ok = fxaa_->ok();
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  msaa_samples_ = ok ? t.samples : 0;
  fxaa_on_ = ok && t.samples == 0;
  if (!ok) {
    log_error("render: no smoothed target for the high quality; drawing its edges as they are");
    glDeleteFramebuffers(1, &t.framebuffer);
    t.framebuffer = 0;
  } else {
    log(std::string("render: high quality edges by ") +
        (t.samples ? std::to_string(t.samples) + "x MSAA" : std::string("FXAA")));
  }
  return ok;
}

bool Renderer::prepare_upscale() {
  if (upscale_) return upscale_->ok();
  upscale_ = std::make_unique<Shader>(fullscreen_vertex, shaders::upscale_frag);
  if (!fxaa_vao_) glGenVertexArrays(1, &fxaa_vao_);
  return upscale_->ok();
}

bool Renderer::prepare_cover() {
  if (cover_[0]) return cover_[0]->ok() && cover_[1]->ok() && cover_[2]->ok();
  // Drawn over tiles of the screen: the kept UI picture alone (premultiplied, blended over a
  // world drawn at full size), the UI over the scaled world in one go, or the world alone.
  constexpr const char* vs = shaders::cover_vert;
  constexpr const char* fs = shaders::cover_frag;
  cover_[0] = std::make_unique<Shader>(vs, fs, "#define UI\n");
  cover_[1] = std::make_unique<Shader>(vs, fs, "#define UI\n#define WORLD\n");
  cover_[2] = std::make_unique<Shader>(vs, fs, "#define WORLD\n");
  if (!cover_[0]->ok() || !cover_[1]->ok() || !cover_[2]->ok()) {
    log_error("render: the UI picture's pass did not build; drawing the UI every frame");
    return false;
  }
  glGenVertexArrays(1, &cover_vao_);
  glGenBuffers(1, &cover_vbo_);
  glBindVertexArray(cover_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, cover_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  glBindVertexArray(0);
  return true;
}

void Renderer::draw_cover(const std::vector<ui::Box>& boxes, float px, const Viewport& vp, bool over_scaled_world) {
  // Tiles touched by a box, merged into runs along each row: no pixel is covered twice, and
  // the untouched screen (most of it in play) costs nothing, or only the world's upscale.
  constexpr int tile = 8;
  const int cols = (vp.width + tile - 1) / tile, rows = (vp.height + tile - 1) / tile;
  std::vector<unsigned char> used(std::size_t(cols) * std::size_t(rows), 0);
  for (const ui::Box& b : boxes) {
    // Canvas units (y down) to pixels (y up), with a pixel of edge smoothing round them.
    const int x0 = std::max(0, int(std::floor(b.min.x * px - 2.f)) / tile);
    const int x1 = std::min(cols - 1, int(std::ceil(b.max.x * px + 2.f)) / tile);
    const int y0 = std::max(0, int(std::floor(float(vp.height) - b.max.y * px - 2.f)) / tile);
    const int y1 = std::min(rows - 1, int(std::ceil(float(vp.height) - b.min.y * px + 2.f)) / tile);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) used[std::size_t(y) * std::size_t(cols) + std::size_t(x)] = 1;
  }
  const auto clip_x = [&](int x) { return float(std::min(x * tile, vp.width)) / float(vp.width) * 2.f - 1.f; };
  const auto clip_y = [&](int y) { return float(std::min(y * tile, vp.height)) / float(vp.height) * 2.f - 1.f; };
  // Covered runs first, then (over a scaled world) the open ones.
  cover_vertices_.clear();
  std::size_t covered_vertices = 0;
  for (int want : {1, 0}) {
    if (want == 0) {
      covered_vertices = cover_vertices_.size();
      if (!over_scaled_world) break;
    }
    // A run the same as the one below it grows that one upwards: fewer, taller rectangles,
    // so fewer of the rasterizer's blocks are cut by an edge.
    struct Run {
      int x0, x1, y0;
    };
    std::vector<Run> open, next;
    const auto emit = [&](const Run& r, int y1) {
      const float l = clip_x(r.x0), rt = clip_x(r.x1), bt = clip_y(r.y0), tp = clip_y(y1);
      cover_vertices_.insert(cover_vertices_.end(), {{l, bt}, {rt, bt}, {rt, tp}, {l, bt}, {rt, tp}, {l, tp}});
    };
    for (int y = 0; y <= rows; ++y) {
      next.clear();
      for (int x = 0; y < rows && x < cols;) {
        if (used[std::size_t(y) * std::size_t(cols) + std::size_t(x)] != want) {
          ++x;
          continue;
        }
        int end = x;
        while (end < cols && used[std::size_t(y) * std::size_t(cols) + std::size_t(end)] == want) ++end;
        next.push_back({x, end, y});
        x = end;
      }
      // Both lists run left to right.
      std::size_t j = 0;
      for (const Run& r : open) {
        while (j < next.size() && next[j].x0 < r.x0) ++j;
        if (j < next.size() && next[j].x0 == r.x0 && next[j].x1 == r.x1) next[j].y0 = r.y0;
        else emit(r, y);
      }
      open.swap(next);
    }
  }
  stats_.ui_covered = float(std::count(used.begin(), used.end(), 1)) / float(used.size());
  if (cover_vertices_.empty()) return;
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(cover_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, cover_vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cover_vertices_.size() * sizeof(glm::vec2)), cover_vertices_.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, layer_.color);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, offscreen_.color);
  if (over_scaled_world) {
    // Every pixel written once: no blending, nothing under it to read.
    glDisable(GL_BLEND);
    Shader& both = *cover_[1];
    both.use();
    glUniform1i(both.uniform("u_world"), 0);
    glUniform1i(both.uniform("u_ui"), 1);
    if (covered_vertices) glDrawArrays(GL_TRIANGLES, 0, GLsizei(covered_vertices));
    Shader& world = *cover_[2];
    world.use();
    glUniform1i(world.uniform("u_world"), 0);
    if (cover_vertices_.size() > covered_vertices)
      glDrawArrays(GL_TRIANGLES, GLint(covered_vertices), GLsizei(cover_vertices_.size() - covered_vertices));
    glEnable(GL_BLEND);
  } else if (covered_vertices) {
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Shader& ui = *cover_[0];
    ui.use();
    glUniform1i(ui.uniform("u_ui"), 1);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(covered_vertices));
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glBindVertexArray(0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
}

// Makes or resizes the texture that holds the kept UI picture. It has no depth buffer, as the
// screen canvases are drawn in order with depth testing off.
bool Renderer::prepare_layer(int width, int height) {
  UiLayer& l = layer_;
  if (l.framebuffer && l.width == width && l.height == height) return true;
  if (!l.framebuffer) {
    glGenFramebuffers(1, &l.framebuffer);
    glGenTextures(1, &l.color);
  }
  l.width = width;
  l.height = height;
  // New storage holds no picture yet, so the layer may not be reused until render() has drawn the
  // UI into it.
  l.valid = false;
  glBindTexture(GL_TEXTURE_2D, l.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // One texel a pixel: drawn back exactly where it was made.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, l.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.color, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    log_error("render: the UI layer's target is incomplete; drawing the UI every frame");
    glDeleteFramebuffers(1, &l.framebuffer);
    glDeleteTextures(1, &l.color);
    // Back to the empty state, so that no deleted name is used again and a later call starts
    // afresh.
    l = {};
  }
  return ok;
}

// Leaves a black screen. The scissor test goes off first because a clear reaches only the scissor
// rectangle.
void Renderer::render_empty(glm::ivec2 fb) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, fb.x, fb.y);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The screen canvases' widgets of this frame, sorted into those kept in the UI layer (`still`)
// and those drawn over it (`live`), with a hash of the kept set.
struct Renderer::UiFrame {
  std::vector<UiRenderer::Piece> pieces;
  std::vector<std::size_t> firsts;  // each canvas's first piece
  std::vector<unsigned char> live, still;
  std::uint64_t hash = 0;
  bool any_still = false;
};

void Renderer::render(const Engine& e, glm::ivec2 fb, double time) {
  stats_ = {};
  const Viewport vp{0, 0, std::max(fb.x, 1), std::max(fb.y, 1)};
  const glm::vec2 canvas = Screen::canvas_size();
  StageClock clock(profiling_);
  world_->set_quality(quality_);
  world_->collect(e, time);
  clock.lap(stats_.gather_ms);

  const auto cameras = e.components<Camera>();
  draw_texture_cameras(e, cameras);
  clock.lap(stats_.texture_cameras_ms);

  const Camera* main = nullptr;
  for (Camera* cam : cameras)
    if (!cam->to_texture && cam->active_and_enabled() && (!main || cam->depth > main->depth)) main = cam;
  Targets t{vp, vp};
  const float scale = world_scale_for(fb);
  t.scaled = main && scale < 0.999f;
  if (t.scaled) {
    t.world = {0, 0, std::max(16, int(float(vp.width) * scale)), std::max(9, int(float(vp.height) * scale))};
    // Full size after all when the target cannot be made.
    t.scaled = prepare_offscreen(t.world.width, t.world.height);
    if (!t.scaled) t.world = vp;
  }
  t.smooth = main && !t.scaled && quality_ == Quality::high && prepare_smoothed(vp.width, vp.height);

  const auto canvases = ui::UiSystem::canvases(e);
  const float px = float(vp.height) / canvas.y;
  UiFrame ui;
  sort_ui(canvases, px, time, fb, ui);
  const bool reuse = ui.any_still && layer_.valid && layer_.hash == ui.hash && layer_.width == vp.width &&
                     layer_.height == vp.height && prepare_cover();
  const bool keep = ui.any_still && !reuse && ui.hash == last_hash_ && prepare_layer(vp.width, vp.height) &&
                    prepare_cover();
  if (ui_layer_on_) last_hash_ = ui.any_still ? ui.hash : 0;

  if (main) {
    draw_world(e, *main, t, reuse || keep, time, clock);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fb.x, fb.y);
    glClearColor(0.03f, 0.05f, 0.09f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  draw_screen_ui(canvases, ui, screen_canvas_to_clip(canvas), px, t, reuse, keep, time);
  clock.lap(stats_.ui_ms);

  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  text_->end_frame();
  textures_->end_frame();
  const WorldStats& ws = world_->stats();
  stats_.items = ws.items;
  stats_.drawn = ws.drawn;
  stats_.draw_calls = ws.draw_calls;
  stats_.triangles = ws.triangles;
  stats_.state_changes = ws.state_changes;
  stats_.particles = ws.particles;
}

void Renderer::draw_texture_cameras(const Engine& e, const std::vector<Camera*>& cameras) {
  // Cameras that draw into textures (the minimap): only while an image on screen shows them.
  std::vector<const std::string*> shown;
  for (ui::Image* img : e.components<ui::Image>())
    if (!img->texture.empty() && img->active_and_enabled()) shown.push_back(&img->texture);
  // At half the frame rate: a map that moves 30 times a second reads as smooth.
  const bool map_frame = (++frame_count_ & 1u) != 0;
  for (Camera* cam : cameras) {
    if (!cam->to_texture || !cam->active_and_enabled() || cam->texture_name.empty()) continue;
    if (!map_frame && textures_->is_target(cam->texture_name)) continue;
    if (std::none_of(shown.begin(), shown.end(), [&](const std::string* n) { return *n == cam->texture_name; }))
      continue;
    const int size = std::clamp(cam->texture_size, 16, 2048);
    RenderTarget& target = textures_->target(cam->texture_name, size);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(cam->clear_color.r, cam->clear_color.g, cam->clear_color.b, cam->clear_color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Drawn squeezed into the square, so a picture of another shape shows it unstretched.
    const float aspect = std::isfinite(cam->texture_aspect) ? std::clamp(cam->texture_aspect, 0.1f, 10.f) : 1.f;
    View v = WorldRenderer::view_of(*cam, aspect, size);
    v.point_lights = false;
    v.map = true;
    world_->draw_opaque(v);
    world_->draw_transparent(v);
  }
}

void Renderer::sort_ui(const std::vector<ui::Canvas*>& canvases, float px, double time, glm::ivec2 fb, UiFrame& f) {
  // The widgets whose look stayed as it was the frame before are kept in the layer, drawn into
  // it once the same set has stood two frames, and from then on the layer is put back where it
  // has something; the others, and whatever lies over one of them, are drawn over it each frame.
  f.firsts.assign(canvases.size(), 0);
  f.hash = 0xcbf29ce484222325ull ^ (std::uint64_t(fb.x) << 32 | std::uint32_t(fb.y));
  const auto mix = [&f](std::uint64_t v) { f.hash ^= v + 0x9e3779b97f4a7c15ull + (f.hash << 6) + (f.hash >> 2); };
  if (!ui_layer_on_) return;
  ++ui_frame_;
  for (std::size_t k = 0; k < canvases.size(); ++k) {
    f.firsts[k] = f.pieces.size();
    if (!canvases[k]->above_ads) ui_->pieces(*canvases[k], px, time, f.pieces);
  }
  f.live.assign(f.pieces.size(), 0);
  f.still.assign(f.pieces.size(), 0);
  std::vector<ui::Box> live_boxes;
  const float edge = 2.f / px;  // a pixel of edge smoothing round each, and one for rounding
  for (std::size_t i = 0; i < f.pieces.size(); ++i) {
    const UiRenderer::Piece& pc = f.pieces[i];
    Look& l = looks_[pc.object];
    const bool was_there = l.seen != 0 && l.seen + 1 == ui_frame_;
    if (!was_there || l.look != pc.look) {
      l.interval = was_there ? ui_frame_ - l.changed : 0;
      l.changed = ui_frame_;
      l.look = pc.look;
    }
    l.seen = ui_frame_;
    if (!pc.paints) continue;
    // One that changed once is kept from the next frame; one that keeps changing (the speed,
    // the clock, a moving pin) stays drawn over the layer a while after its last change.
    const unsigned hold = l.interval == 0 || l.interval > 150 ? 1u : std::clamp(l.interval * 4u, 30u, 600u);
    bool on = !pc.steady || ui_frame_ - l.changed < hold;
    // Drawn after a changing one and over it: drawn after it over the layer too.
    for (std::size_t j = 0; !on && j < live_boxes.size(); ++j) {
      const ui::Box& b = live_boxes[j];
      on = pc.box.min.x < b.max.x + edge && b.min.x < pc.box.max.x + edge && pc.box.min.y < b.max.y + edge &&
           b.min.y < pc.box.max.y + edge;
    }
    if (on) {
      f.live[i] = 1;
      live_boxes.push_back(pc.box);
    } else {
      f.still[i] = 1;
      f.any_still = true;
      mix(std::uint64_t(reinterpret_cast<std::uintptr_t>(pc.object)));
      mix(pc.look);
    }
  }
  for (auto it = looks_.begin(); it != looks_.end();)
    it = it->second.seen != ui_frame_ ? looks_.erase(it) : std::next(it);
}

void Renderer::draw_world(const Engine& e, const Camera& main, const Targets& t, bool ui_covers, double time,
                          StageClock& clock) {
  const Viewport& wv = t.world;
  const View v = WorldRenderer::view_of(main, float(t.screen.width) / float(t.screen.height), wv.height);
  if (world_->draw_shadow_map(v)) ++stats_.passes;
  clock.lap(stats_.shadows_ms);
  glBindFramebuffer(GL_FRAMEBUFFER, t.scaled ? offscreen_.framebuffer : t.smooth ? smooth_.framebuffer : 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, wv.width, wv.height);
  // The sky's haze, in case the sky itself cannot be drawn.
  const glm::vec3 haze = v.fog_color;
  glClearColor(haze.r, haze.g, haze.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
#ifndef __EMSCRIPTEN__
  // The overdraw, counted only while profiling: waiting for the count would stall the frame.
  const bool count_samples = profiling_ && desktop_gl();
  if (count_samples) {
    if (!samples_query_) glGenQueries(1, &samples_query_);
    glBeginQuery(GL_SAMPLES_PASSED, samples_query_);
  }
#endif
  world_->draw_opaque(v);
  // Handed to the rasterizer now, and again before the UI: llvmpipe's threads shade what is
  // queued while this thread goes on with the rest of the frame, instead of all at the swap.
  glFlush();
  world_->draw_sky(v);
  clock.lap(stats_.world_ms);

  draw_world_canvases(e, main, v, wv, time);
  clock.lap(stats_.world_canvases_ms);
  world_->draw_transparent(v);
  clock.lap(stats_.world_ms);
  world_->draw_particles(v);
  glFlush();
  clock.lap(stats_.particles_ms);
#ifndef __EMSCRIPTEN__
  if (count_samples) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 passed = 0;
    glGetQueryObjectui64v(samples_query_, GL_QUERY_RESULT, &passed);
    const int per_pixel = t.smooth && smooth_.samples ? smooth_.samples : 1;
    stats_.samples_per_pixel = double(passed) / (double(wv.width) * double(wv.height) * double(per_pixel));
  }
#endif
  // Under a kept UI picture the scaled world is put on the screen with it, by the cover pass.
  present_world(t, t.scaled && !ui_covers);
  clock.lap(stats_.upscale_ms);
}

void Renderer::draw_world_canvases(const Engine& e, const Camera& main, const View& v, const Viewport& wv, double time) {
  // Health bars and other world-space canvases: depth-tested, not depth-written.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const float focal = float(wv.height) * 0.5f / std::tan(glm::radians(std::max(main.field_of_view, 1.f)) * 0.5f);
  for (ui::Canvas* c : e.components<ui::Canvas>()) {
    if (!c->world_space || !c->active_and_enabled()) continue;
    const glm::mat4 m = world_canvas_to_world(*c, v);
    const float dist = std::max(glm::length(c->transform().draw_position() - v.position), 0.1f);
    // In steps of a fifth of an octave, so text over a moving car is not rasterized anew
    // every frame at a slightly different size.
    const float unit_px = std::exp2(std::round(std::log2(focal / dist * (c->world_size / ui::canvas_width)) * 5.f) / 5.f);
    ui_->draw_canvas(*c, v.view_proj * m, unit_px, time);
    ++stats_.canvases;
  }
  glDepthMask(GL_TRUE);
}

void Renderer::present_world(const Targets& t, bool upscale) {
  const Viewport &vp = t.screen, &wv = t.world;
  if (upscale) {
    // A textured triangle over the screen, filtered: llvmpipe's scaled blit is no faster, and
    // unfiltered (half the time) the 3D pass's pixels would show as uneven blocks.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDisable(GL_SCISSOR_TEST);  // the world canvases may have left one set
    glDisable(GL_CULL_FACE);     // and the see-through items their culling
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (prepare_upscale()) {
      upscale_->use();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, offscreen_.color);
      glUniform1i(upscale_->uniform("u_src"), 0);
      glBindVertexArray(fxaa_vao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_.framebuffer);
      glBlitFramebuffer(0, 0, wv.width, wv.height, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ++stats_.passes;
  } else if (t.smooth && smooth_.samples) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, smooth_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, vp.width, vp.height, 0, 0, vp.width, vp.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++stats_.passes;
  } else if (t.smooth) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, vp.width, vp.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    fxaa_->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, smooth_.texture);
    glUniform1i(fxaa_->uniform("u_src"), 0);
    glUniform2f(fxaa_->uniform("u_texel"), 1.f / float(vp.width), 1.f / float(vp.height));
    glBindVertexArray(fxaa_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.passes;
  }
}

void Renderer::draw_screen_ui(const std::vector<ui::Canvas*>& canvases, const UiFrame& f, const glm::mat4& to_clip,
                              float px, const Targets& t, bool reuse, bool keep, double time) {
  const Viewport& vp = t.screen;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (keep) {
    glBindFramebuffer(GL_FRAMEBUFFER, layer_.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, vp.width, vp.height);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (!reuse) {
    for (std::size_t k = 0; k < canvases.size(); ++k) {
      if (canvases[k]->above_ads) continue;
      ui_->draw_canvas(*canvases[k], to_clip, px, time, keep ? &f.still : nullptr, f.firsts[k]);
      ++stats_.canvases;
    }
  }
  if (keep) {
    layer_.hash = f.hash;
    layer_.valid = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
  }
  if (reuse || keep) {
    cover_boxes_.clear();
    for (std::size_t i = 0; i < f.pieces.size(); ++i)
      if (f.still[i]) cover_boxes_.push_back(f.pieces[i].box);
    draw_cover(cover_boxes_, px, vp, t.scaled);
    if (t.scaled) ++stats_.passes;
    stats_.ui_cached = reuse;
    // The changing ones over it, in their order: nothing kept lies over them.
    for (std::size_t k = 0; k < canvases.size(); ++k)
      if (!canvases[k]->above_ads) ui_->draw_canvas(*canvases[k], to_clip, px, time, &f.live, f.firsts[k]);
    stats_.ui_kept = int(std::count(f.still.begin(), f.still.end(), 1));
    stats_.ui_live = int(std::count(f.live.begin(), f.live.end(), 1));
  }
  ui_->begin(to_clip, px);
  AdOverlay::draw(*ui_, time, look_);
  ui_->painter().end();
  for (ui::Canvas* c : canvases) {
    if (!c->above_ads) continue;
    ui_->draw_canvas(*c, to_clip, px, time);
    ++stats_.canvases;
  }
}

}  // namespace engine::render
