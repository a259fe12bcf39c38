#pragma once
// One picture of the engine's scene: cameras that draw into textures first (the minimap), then
// the enabled screen camera with the highest depth, world-space canvases facing it, the screen
// canvases by sort order, the test-ad overlay, and over it the canvases marked above_ads (the
// notice). Drawing never changes game state.
#include <memory>

#include <glm/glm.hpp>

#include "platform/ui/look.h"

namespace engine {
class Engine;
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
  int canvases = 0;
  // Milliseconds per stage, measured only while profiling (each stage then waits for the GPU,
  // which makes the frame itself a little slower).
  double texture_cameras_ms = 0, world_ms = 0, world_canvases_ms = 0, ui_ms = 0;
};

class TextureCache;
class TextCache;
class WorldRenderer;
class UiRenderer;

class Renderer {
 public:
  Renderer();  // needs a current GL context
  ~Renderer();  // needs the same context current
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // `framebuffer`: the whole drawable (cleared black around the 16:9 `canvas` area).
  void render(const Engine& e, glm::ivec2 framebuffer, const Viewport& canvas, double real_time);
  // A clear and nothing else (what a frame costs with no scene).
  void render_empty(glm::ivec2 framebuffer, const Viewport& canvas);
  const FrameStats& stats() const { return stats_; }
  void set_profiling(bool on) { profiling_ = on; }
  // The 3D pass can draw at a fraction of the canvas resolution and be scaled up under the
  // full-resolution UI: text stays sharp while a software renderer shades far fewer pixels.
  void set_world_scale(float s) { world_scale_ = s < 0.25f ? 0.25f : s > 1.f ? 1.f : s; }
  float world_scale() const { return world_scale_; }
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
  ui::Look look_;
  struct Offscreen {
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  } offscreen_;
  void prepare_offscreen(int width, int height);
};

}  // namespace engine::render
