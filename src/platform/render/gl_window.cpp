#include "platform/render/gl_window.h"

#include <SDL.h>
#include "platform/render/gl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser.h"
#endif

namespace engine::render {

namespace {

// Why the driver SDL chose shows nothing to anyone; empty when it shows a window.
std::string unseen_driver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (name != "offscreen" && name != "dummy") return "";
  if (const char* forced = std::getenv("SDL_VIDEODRIVER"); forced && *forced) return "";
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  std::string which;
  if (x && *x) which = std::string("DISPLAY=") + x;
  if (wl && *wl) which += (which.empty() ? "" : " nor ") + std::string("WAYLAND_DISPLAY=") + wl;
  return which.empty() ? "no display to open a window on" : "cannot reach " + which;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowSettings& s, std::string& error) {
  // With only an X display named, SDL's Wayland probe finds nothing and libwayland prints a line
  // of its own about XDG_RUNTIME_DIR; asking for X11 first keeps a failure to our one line.
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if (x && *x && !(wl && *wl)) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,offscreen,dummy", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlWindow> w(new GlWindow());  // quits the subsystem again if it goes unused
  if (s.needs_screen) {
    if (std::string why = unseen_driver(); !why.empty()) {
      error = why;
      return nullptr;
    }
  }
  // Full screen is switched on once the window is up, the way F11 does it (see there).
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
#ifdef __EMSCRIPTEN__
  // The browser has WebGL 2, GLES 3.0 to SDL.
  std::vector<Attempt> attempts{{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
#else
  std::vector<Attempt> attempts{{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  // SIREN_GLES=1 tries GLES 3.0 first: the phones' path, checked on the desktop.
  if (const char* es = std::getenv("SIREN_GLES"); es && std::string(es) == "1") std::swap(attempts[0], attempts[1]);
#endif
  for (Attempt a : attempts) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifdef __EMSCRIPTEN__
    // WebGL 2 refuses the multisampled picture's resolve into a canvas without alpha.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#endif
    w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(s.width, 64), std::max(s.height, 36), flags);
    if (!w->window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->gles_ = a.gles;
      break;
    }
    error = std::string("no OpenGL context: ") + SDL_GetError();
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) return nullptr;
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (s.fullscreen) w->toggle_fullscreen();
    // Under Xvfb a swap interval cannot be set: the frame loop then paces itself. In the browser
    // the page's animation frames are the display's, and the loop skips them to its cap.
#ifndef __EMSCRIPTEN__
  if (s.vsync) w->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
  else SDL_GL_SetSwapInterval(0);
#endif
  if (const GLubyte* r = glGetString(GL_RENDERER)) w->renderer_name_ = reinterpret_cast<const char*>(r);
  if (const GLubyte* v = glGetString(GL_VERSION))
    w->renderer_name_ += std::string(", ") + reinterpret_cast<const char*>(v);
#ifdef __EMSCRIPTEN__
  // WebGL names the browser only; the chip decides the tier a phone starts on.
  if (const std::string gpu = web::Browser::gpu_renderer(); !gpu.empty()) w->renderer_name_ += " on " + gpu;
#endif
  int samples = 0, depth = 0, stencil = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
  w->renderer_name_ += " (depth " + std::to_string(depth) + ", stencil " + std::to_string(stencil) + ", samples " +
                       std::to_string(samples) + ")";
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 GlWindow::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 GlWindow::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::vec2 GlWindow::to_canvas(glm::vec2 p) const { return to_canvas(p, window_size()); }

glm::vec2 GlWindow::to_canvas(glm::vec2 p, glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return p;
  return p * Screen::fit(size) / glm::vec2(size);
}

void GlWindow::toggle_fullscreen() {
  const bool on = !fullscreen_;
  if (on) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    // Without a window manager (Xvfb, a bare X server) nobody answers the full-screen request
    // and the window would keep its size while SDL reports the desktop's: the window is put over
    // the whole desktop first, which a window manager then takes over.
    SDL_Rect desk{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &desk) == 0) {
      SDL_SetWindowPosition(window_, desk.x, desk.y);
      SDL_SetWindowSize(window_, desk.w, desk.h);
    }
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_error(std::string("render: cannot switch full screen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  if (!on && windowed_.w > 0 && windowed_.h > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

std::vector<unsigned char> GlWindow::read_pixels(int& width, int& height) const {
  const glm::ivec2 size = drawable_size();
  width = size.x;
  height = size.y;
  std::vector<unsigned char> rows(std::size_t(width) * std::size_t(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!gles_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows run bottom up.
  std::vector<unsigned char> out(rows.size());
  const std::size_t stride = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + std::size_t(y) * stride, rows.data() + std::size_t(height - 1 - y) * stride, stride);
  return out;
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine::render
