#pragma once
// The SDL window and its GL context: OpenGL 3.3 core (GLES 3.0 when that is all there is),
// resizable; the picture fills the drawable at whatever shape it has (engine::Screen).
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
  bool vsync = true;        // asked for; vsync() says whether the driver gave it
  // The player must see it: SDL's off-screen and dummy drivers, which it falls back to when the
  // display cannot be reached, will not do unless SDL_VIDEODRIVER asks for them.
  bool needs_screen = false;
};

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
  // A point in window coordinates to the screen canvas of the window's present size.
  glm::vec2 to_canvas(glm::vec2 window_point) const;
  static glm::vec2 to_canvas(glm::vec2 window_point, glm::ivec2 window_size);

  void toggle_fullscreen();
  bool fullscreen() const { return fullscreen_; }
  bool gles() const { return gles_; }
  // Whether swaps wait for the display's refresh (the driver said yes to a swap interval).
  bool vsync() const { return vsync_; }
  const std::string& gl_renderer() const { return renderer_name_; }

  // The whole back buffer, top row first, RGBA; call before swap().
  std::vector<unsigned char> read_pixels(int& width, int& height) const;
  void swap();

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool gles_ = false;
  bool vsync_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // where the window was before it went full screen
  std::string renderer_name_;
};

}  // namespace engine::render
