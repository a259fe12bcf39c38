#include "platform/render/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"

namespace engine::render {

Viewport letterbox(glm::ivec2 size) {
  const double sx = double(size.x) / ui::canvas_width, sy = double(size.y) / ui::canvas_height;
  const double s = std::min(sx, sy);
  Viewport v;
  v.width = std::max(1, int(std::lround(ui::canvas_width * s)));
  v.height = std::max(1, int(std::lround(ui::canvas_height * s)));
  v.x = (size.x - v.width) / 2;
  v.y = (size.y - v.height) / 2;
  return v;
}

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
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  std::vector<Attempt> attempts{{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  // SIREN_GLES=1 tries GLES 3.0 first: the phones' path, checked on the desktop.
  if (const char* es = std::getenv("SIREN_GLES"); es && std::string(es) == "1") std::swap(attempts[0], attempts[1]);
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
  w->fullscreen_ = s.fullscreen;
  // Under Xvfb a swap interval cannot be set; that is fine.
  SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
  if (const GLubyte* r = glGetString(GL_RENDERER)) w->renderer_name_ = reinterpret_cast<const char*>(r);
  if (const GLubyte* v = glGetString(GL_VERSION)) w->renderer_name_ += std::string(", ") + reinterpret_cast<const char*>(v);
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

glm::vec2 GlWindow::to_canvas(glm::vec2 p) const {
  const Viewport v = letterbox(window_size());
  // letterbox() measures y from the bottom; window points run from the top: the bars are even,
  // so the top bar is as tall as the bottom one.
  const float top = float(v.y);
  return {(p.x - float(v.x)) * ui::canvas_width / float(v.width), (p.y - top) * ui::canvas_height / float(v.height)};
}

void GlWindow::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_error(std::string("render: cannot switch full screen: ") + SDL_GetError());
    fullscreen_ = !fullscreen_;
  }
}

std::vector<unsigned char> GlWindow::read_canvas(int& width, int& height) const {
  const Viewport v = canvas_viewport();
  width = v.width;
  height = v.height;
  std::vector<unsigned char> rows(std::size_t(width) * std::size_t(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!gles_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(v.x, v.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows run bottom up.
  std::vector<unsigned char> out(rows.size());
  const std::size_t stride = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + std::size_t(y) * stride, rows.data() + std::size_t(height - 1 - y) * stride, stride);
  return out;
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine::render
