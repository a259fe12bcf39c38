#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>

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
#include "platform/ui/ui_system.h"

namespace engine::render {
namespace {

// Stage timing for the benchmark: waits for the GPU so the time lands on the right stage.
class StageClock {
 public:
  explicit StageClock(bool on) : on_(on) { start_ = std::chrono::steady_clock::now(); }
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

// Screen canvas units (y down) to clip space.
glm::mat4 screen_canvas_to_clip(glm::vec2 canvas) {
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
  const float s = std::max(c.world_size, 0.001f) / ui::canvas_width;
  const glm::vec3 right = c.face_camera ? v.right : turn * glm::vec3(1.f, 0.f, 0.f);
  const glm::vec3 up = c.face_camera ? v.up : turn * glm::vec3(0.f, 1.f, 0.f);
  glm::mat4 m(1.f);
  m[0] = glm::vec4(right * s, 0.f);
  m[1] = glm::vec4(-up * s, 0.f);
  m[2] = glm::vec4(glm::cross(right, up), 0.f);
  m[3] = glm::vec4(at - right * s * (ui::canvas_width * 0.5f) + up * s * (ui::canvas_height * 0.5f), 1.f);
  return m;
}

}  // namespace

Renderer::Renderer()
    : textures_(std::make_unique<TextureCache>()),
      text_(std::make_unique<TextCache>()),
      world_(std::make_unique<WorldRenderer>(*textures_)),
      ui_(std::make_unique<UiRenderer>(*textures_, *text_)) {}

Renderer::~Renderer() {
  if (combine_vao_) glDeleteVertexArrays(1, &combine_vao_);
  if (layer_.framebuffer) glDeleteFramebuffers(1, &layer_.framebuffer);
  if (layer_.color) glDeleteTextures(1, &layer_.color);
  if (offscreen_.framebuffer) glDeleteFramebuffers(1, &offscreen_.framebuffer);
  if (offscreen_.color) glDeleteTextures(1, &offscreen_.color);
  if (offscreen_.depth) glDeleteRenderbuffers(1, &offscreen_.depth);
}

void Renderer::prepare_offscreen(int width, int height) {
  Offscreen& o = offscreen_;
  if (o.framebuffer && o.width == width && o.height == height) return;
  if (!o.framebuffer) {
    glGenFramebuffers(1, &o.framebuffer);
    glGenTextures(1, &o.color);
    glGenRenderbuffers(1, &o.depth);
  }
  o.width = width;
  o.height = height;
  glBindTexture(GL_TEXTURE_2D, o.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, o.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_error("render: the scaled world target is incomplete; drawing at full size");
    world_scale_ = 1.f;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::prepare_combine() {
  if (combine_) return combine_->ok();
  // One triangle over the whole screen; the world is sampled smoothly, the layer texel for pixel.
  combine_ = std::make_unique<Shader>(R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)",
                                      R"(
in vec2 v_uv;
uniform sampler2D u_world;
uniform sampler2D u_ui;
layout(location = 0) out vec4 frag;
void main() {
  vec4 ui = texture(u_ui, v_uv);
  frag = vec4(ui.rgb + texture(u_world, v_uv).rgb * (1.0 - ui.a), 1.0);
}
)");
  if (!combine_->ok()) {
    log_error("render: the combined world and UI pass did not build; drawing them one after the other");
    return false;
  }
  glGenVertexArrays(1, &combine_vao_);
  return true;
}

bool Renderer::prepare_layer(int width, int height) {
  UiLayer& l = layer_;
  if (l.framebuffer && l.width == width && l.height == height) return true;
  if (!l.framebuffer) {
    glGenFramebuffers(1, &l.framebuffer);
    glGenTextures(1, &l.color);
  }
  l.width = width;
  l.height = height;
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
    l = {};
  }
  return ok;
}

void Renderer::render_empty(glm::ivec2 fb) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, fb.x, fb.y);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::render(const Engine& e, glm::ivec2 fb, double time) {
  stats_ = {};
  const Viewport vp{0, 0, std::max(fb.x, 1), std::max(fb.y, 1)};
  const glm::vec2 canvas = Screen::canvas_size();
  StageClock clock(profiling_);
  world_->collect(e);

  const auto cameras = e.components<Camera>();
  // Cameras that draw into textures: the minimap is a top-down render that an image names.
  for (Camera* cam : cameras) {
    if (!cam->to_texture || !cam->active_and_enabled() || cam->texture_name.empty()) continue;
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
    world_->draw_opaque(v);
    world_->draw_transparent(v);
  }
  clock.lap(stats_.texture_cameras_ms);

  const Camera* main = nullptr;
  for (Camera* cam : cameras)
    if (!cam->to_texture && cam->active_and_enabled() && (!main || cam->depth > main->depth)) main = cam;
  bool scaled = main && world_scale_ < 0.999f;
  Viewport wv = vp;  // the 3D pass's own size
  if (scaled) {
    wv = {0, 0, std::max(16, int(float(vp.width) * world_scale_)), std::max(9, int(float(vp.height) * world_scale_))};
    prepare_offscreen(wv.width, wv.height);
    scaled = world_scale_ < 0.999f;  // full size after all when the target cannot be made
    if (!scaled) wv = vp;
  }

  const auto canvases = ui::UiSystem::canvases(e);
  // The same canvases two frames running are drawn once more into the layer, and from then on
  // the layer is drawn until they change.
  std::uint64_t hash = 0xcbf29ce484222325ull ^ (std::uint64_t(fb.x) << 32 | std::uint32_t(fb.y));
  bool cacheable = true;
  for (ui::Canvas* c : canvases)
    if (!c->above_ads && cacheable) cacheable = ui_->signature(*c, hash);
  const bool reuse = cacheable && layer_.valid && layer_.hash == hash && layer_.width == vp.width && layer_.height == vp.height;
  const bool keep = cacheable && !reuse && hash == last_hash_ && prepare_layer(vp.width, vp.height);
  // A scaled world and a kept UI meet in one full-screen pass instead of a blit and a blend.
  const bool combine = scaled && (reuse || keep) && prepare_combine();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, fb.x, fb.y);
  // A scaled world covers the whole picture when it is put on it: nothing to clear then.
  if (!scaled) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);

  const float px = float(vp.height) / canvas.y;
  if (main) {
    if (scaled) {
      glBindFramebuffer(GL_FRAMEBUFFER, offscreen_.framebuffer);
      glDisable(GL_SCISSOR_TEST);
      glViewport(0, 0, wv.width, wv.height);
      glClearColor(main->clear_color.r, main->clear_color.g, main->clear_color.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClearColor(main->clear_color.r, main->clear_color.g, main->clear_color.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    const View v = WorldRenderer::view_of(*main, float(vp.width) / float(vp.height), wv.height);
    world_->draw_opaque(v);
    clock.lap(stats_.world_ms);

    // Health bars and other world-space canvases: depth-tested, not depth-written.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const float focal = float(wv.height) * 0.5f / std::tan(glm::radians(std::max(main->field_of_view, 1.f)) * 0.5f);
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
    clock.lap(stats_.world_canvases_ms);
    world_->draw_transparent(v);
    if (scaled && !combine) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_.framebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glDisable(GL_SCISSOR_TEST);
      glBlitFramebuffer(0, 0, wv.width, wv.height, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(vp.x, vp.y, vp.width, vp.height);
      glEnable(GL_SCISSOR_TEST);
    }
    clock.lap(stats_.world_ms);
  } else {
    glClearColor(0.03f, 0.05f, 0.09f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const glm::mat4 to_clip = screen_canvas_to_clip(canvas);
  if (keep) {
    glBindFramebuffer(GL_FRAMEBUFFER, layer_.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, vp.width, vp.height);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (!reuse) {
    for (ui::Canvas* c : canvases) {
      if (c->above_ads) continue;
      ui_->draw_canvas(*c, to_clip, px, time);
      ++stats_.canvases;
    }
  }
  if (keep) {
    layer_.hash = hash;
    layer_.valid = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
  }
  if (combine) {
    // The world scaled up under the layer, every pixel of the screen written once.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    combine_->use();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, layer_.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, offscreen_.color);
    glUniform1i(combine_->uniform("u_world"), 0);
    glUniform1i(combine_->uniform("u_ui"), 1);
    glBindVertexArray(combine_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    stats_.ui_cached = reuse;
  } else if (reuse || keep) {
    // Premultiplied by how it was drawn: over the world as the widgets themselves would be.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_->begin(to_clip, px);
    Paint whole;
    whole.texture = layer_.color;
    whole.uv = {0.f, 1.f, 1.f, 0.f};  // render targets are stored bottom row first
    ui_->painter().draw({{0.f, 0.f}, canvas}, whole);
    ui_->painter().end();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stats_.ui_cached = reuse;
  }
  if (!reuse) last_hash_ = cacheable ? hash : 0;
  if (!cacheable) layer_.valid = false;
  ui_->begin(to_clip, px);
  AdOverlay::draw(*ui_, time, look_);
  ui_->painter().end();
  for (ui::Canvas* c : canvases) {
    if (!c->above_ads) continue;
    ui_->draw_canvas(*c, to_clip, px, time);
    ++stats_.canvases;
  }
  clock.lap(stats_.ui_ms);

  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  text_->end_frame();
  const WorldStats& ws = world_->stats();
  stats_.items = ws.items;
  stats_.drawn = ws.drawn;
  stats_.draw_calls = ws.draw_calls;
  stats_.triangles = ws.triangles;
}

}  // namespace engine::render
