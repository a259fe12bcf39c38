#pragma once
// One picture of the engine's scene: cameras that draw into textures first (the minimap), then
// the enabled screen camera with the highest depth, world-space canvases facing it, the screen
// canvases by sort order, the test-ad overlay, and over it the canvases marked above_ads (the
// notice). Drawing never changes game state.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/quality.h"
#include "platform/ui/look.h"
#include "platform/ui/rect.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace engine::ui {
class Canvas;
}

namespace engine::render {

// A rectangle of GL framebuffer pixels (origin bottom left).
struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

struct FrameStats {
  int items = 0;       // mesh parts gathered
  int drawn = 0;       // of them inside a view
  int draw_calls = 0;  // instanced world draws
  long triangles = 0;
  int state_changes = 0;  // program, texture and vertex-array binds of the world
  int particles = 0;
  int passes = 0;  // full passes beside the view's own: the sun's shadow map, the upscale
  int canvases = 0;
  bool ui_cached = false;  // the screen canvases were the same picture as before, not drawn again
  float ui_covered = 0.f;  // share of the screen the kept UI picture was put back on
  int ui_kept = 0;         // widgets in the kept picture put back this frame
  int ui_live = 0;         // widgets drawn over it, as they change
  // Milliseconds per stage, measured only while profiling (each stage then waits for the GPU,
  // which makes the frame itself a little slower).
  double gather_ms = 0, texture_cameras_ms = 0, shadows_ms = 0, world_ms = 0, world_canvases_ms = 0, particles_ms = 0,
         upscale_ms = 0, ui_ms = 0;
  // Samples that passed the depth test in the view's world passes (opaque, sky, marks,
  // see-through, particles) per pixel of the 3D pass, the window's own pixels when it draws at
  // full size, and per sample of its MSAA: 1 is no overdraw at all. Measured only while
  // profiling, on desktop GL (GLES 3 counts no samples); -1 when not measured.
  double samples_per_pixel = -1;
};

class Shader;
class StageClock;
class TextureCache;
class TextCache;
class WorldRenderer;
class UiRenderer;
struct View;

class Renderer {
 public:
  Renderer();   // needs a current GL context
  ~Renderer();  // needs the same context current
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // `framebuffer`: the whole drawable, which the 3D view fills at its own shape; the screen
  // canvases are laid out on engine::Screen's canvas, which the window keeps at that shape.
  void render(const Engine& e, glm::ivec2 framebuffer, double real_time);
  // A clear and nothing else (what a frame costs with no scene).
  void render_empty(glm::ivec2 framebuffer);
  const FrameStats& stats() const { return stats_; }
  void set_profiling(bool on) { profiling_ = on; }
  // The 3D pass can draw at a fraction of the canvas resolution and be scaled up under the
  // full-resolution UI: text stays sharp while a software renderer shades far fewer pixels.
  void set_world_scale(float s) { world_scale_ = s < 0.25f ? 0.25f : s > 1.f ? 1.f : s; }
  float world_scale() const { return world_scale_; }
  // At most this many 3D pixels (0: no limit): a big window's 3D pass scales down further.
  void set_world_pixel_cap(long pixels) { world_pixel_cap_ = pixels; }
  // The scale the 3D pass draws at in a drawable of this size.
  float world_scale_for(glm::ivec2 framebuffer) const;
  // The high tier's smoothing of edges: MSAA samples got (0: none), or FXAA in its place.
  int msaa_samples() const { return msaa_samples_; }
  bool fxaa() const { return fxaa_on_; }
  // Low: blob shadows, point lights per vertex, no anti-aliasing; high: the sun's shadow map,
  // point lights per pixel, clouds.
  void set_quality(Quality q) { quality_ = q; }
  Quality quality() const { return quality_; }
  // Off, the screen canvases are drawn widget by widget every frame: the picture the kept UI
  // layer must equal. Turning it off and on leaves the layer as it was.
  void set_ui_layer(bool on) { ui_layer_on_ = on; }
  // The game's colours and name, for what the renderer draws of its own (the test ads).
  void set_look(const ui::Look& look) { look_ = look; }

 private:
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<WorldRenderer> world_;
  std::unique_ptr<UiRenderer> ui_;
  FrameStats stats_;
  bool profiling_ = false;
  float world_scale_ = 1.f;
  long world_pixel_cap_ = 0;
  int msaa_samples_ = 0;
  bool fxaa_on_ = false;
  struct Smoothed {  // the high tier's world target: multisampled, or plain for FXAA
    unsigned framebuffer = 0, color = 0, depth = 0, texture = 0;
    int width = 0, height = 0, samples = 0;
    bool tried = false;
  } smooth_;
  bool prepare_smoothed(int width, int height);
  unsigned samples_query_ = 0;  // GL_SAMPLES_PASSED round the world passes, while profiling
  std::unique_ptr<Shader> fxaa_, upscale_;
  bool prepare_upscale();
  unsigned frame_count_ = 0;
  unsigned fxaa_vao_ = 0;
  ui::Look look_;
  struct Offscreen {
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  } offscreen_;
  bool prepare_offscreen(int width, int height);
  // The screen canvases' widgets under the ads that stay the same, kept as a picture
  // (premultiplied alpha): a still menu then costs one textured quad instead of every widget
  // again, and the play HUD only its changing dial, clock, counters and pin, drawn over it.
  struct UiLayer {
    unsigned framebuffer = 0, color = 0;
    int width = 0, height = 0;
    std::uint64_t hash = 0;  // of what the picture holds
    bool valid = false;
  } layer_;
  std::uint64_t last_hash_ = 0;  // of the kept set the frame before
  bool ui_layer_on_ = true;
  // When each widget's look last changed, and how long before that, so that one changing all
  // the time stays drawn over the picture instead of making it anew each time.
  struct Look {
    std::uint64_t look = 0;
    unsigned seen = 0, changed = 0, interval = 0;
  };
  std::unordered_map<const void*, Look> looks_;
  unsigned ui_frame_ = 0;
  bool prepare_layer(int width, int height);
  std::unique_ptr<Shader> cover_[3];
  unsigned cover_vao_ = 0, cover_vbo_ = 0;
  std::vector<ui::Box> cover_boxes_;
  std::vector<glm::vec2> cover_vertices_;
  bool prepare_cover();
  void draw_cover(const std::vector<ui::Box>& boxes, float px, const Viewport& vp, bool over_scaled_world);
  // The frame's stages, in the order render() runs them.
  struct Targets {        // where the 3D pass draws
    Viewport screen;      // the whole drawable
    Viewport world;       // the 3D pass's own size
    bool scaled = false;  // into the offscreen target, scaled up after
    bool smooth = false;  // into the high tier's smoothed target
  };
  struct UiFrame;
  void draw_texture_cameras(const Engine& e, const std::vector<Camera*>& cameras);
  void sort_ui(const std::vector<ui::Canvas*>& canvases, float px, double time, glm::ivec2 fb, UiFrame& f);
  // `ui_covers`: a kept UI picture goes on the screen this frame, and with it the scaled world.
  void draw_world(const Engine& e, const Camera& main, const Targets& t, bool ui_covers, double time, StageClock& clock);
  void draw_world_canvases(const Engine& e, const Camera& main, const View& v, const Viewport& wv, double time);
  void present_world(const Targets& t, bool upscale);
  void draw_screen_ui(const std::vector<ui::Canvas*>& canvases, const UiFrame& f, const glm::mat4& to_clip, float px,
                      const Targets& t, bool reuse, bool keep, double time);
  Quality quality_ = Quality::low;
};

}  // namespace engine::render
