#pragma once
// The SDL window and its GL context: OpenGL 3.3 core (GLES 3.0 when that is all there is),
// resizable, with the 16:9 canvas letterboxed inside whatever size the window has.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/renderer.h"

struct SDL_Window;

namespace engine::render {

struct WindowSettings {
  std::string title;  // the game gives its name
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // on the desktop's own resolution
  bool vsync = true;
  // The player must see it: SDL's off-screen and dummy drivers, which it falls back to when the
  // display cannot be reached, will not do unless SDL_VIDEODRIVER asks for them.
  bool needs_screen = false;
};

// The largest 16:9 area centred in a `size` area.
Viewport letterbox(glm::ivec2 size);

class GlWindow {
 public:
  // Null and a reason when there is no display or no usable GL.
  static std::unique_ptr<GlWindow> open(const WindowSettings& s, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  glm::ivec2 window_size() const;    // in window coordinates (pointer events)
  glm::ivec2 drawable_size() const;  // in pixels (GL)
  Viewport canvas_viewport() const { return letterbox(drawable_size()); }
  // A point in window coordinates to the 1280x720 canvas.
  glm::vec2 to_canvas(glm::vec2 window_point) const;

  void toggle_fullscreen();
  bool fullscreen() const { return fullscreen_; }
  bool gles() const { return gles_; }
  const std::string& gl_renderer() const { return renderer_name_; }

  // The canvas area of the back buffer, top row first, RGBA; call before swap().
  std::vector<unsigned char> read_canvas(int& width, int& height) const;
  void swap();

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool gles_ = false;
  std::string renderer_name_;
};

}  // namespace engine::render
