/*
 * Joins the GL window, the renderer and the SDL input into the object a frame loop drives. open()
 * makes the window first, because the software check and the starting tier both come from its GL
 * renderer's name. pump() turns SDL events into engine input and then carries out the actions they
 * asked for; draw() renders at the drawable's current size and present() swaps. The tier, the menu
 * state and the pixel budget together decide how large the 3D pass is.
 */
#include "platform/render/game_window.h"

#include "platform/controls/rumble.h"

#include <SDL.h>
#include "platform/render/gl.h"
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/ad_overlay.h"
#include "platform/ui/button.h"

namespace engine::render {

float GameWindow::default_world_scale() {
  if (const char* env = std::getenv("SIREN_WORLD_SCALE"); env && *env) {
    // Text that is not a number gives 0 here, so it falls through to 1 just as zero and negative
    // scales do.
    const float s = std::strtof(env, nullptr);
    if (s > 0.f) return s;
  }
  return 1.f;
}

bool GameWindow::software_renderer(const std::string& gl_renderer) {
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    if (gl_renderer.find(soft) != std::string::npos) return true;
  return false;
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowSettings& s, std::string& error) {
  auto w = std::unique_ptr<GameWindow>(new GameWindow());
  w->window_ = GlWindow::open(s, error);
  if (!w->window_) return nullptr;
  w->renderer_ = std::make_unique<Renderer>();
  // Must come before set_quality(), which reads software_: otherwise a software renderer on the
  // low tier would start without its pixel cap.
  w->software_ = software_renderer(w->window_->gl_renderer());
  w->set_quality(default_quality(w->window_->gl_renderer()));
  w->input_ = std::make_shared<SdlInput>();
  return w;
}

void GameWindow::set_quality(Quality q) {
  renderer_->set_quality(q);
  world_scale_ = default_world_scale();
  // The minimum only ever lowers the scale: in a software renderer's menu 1 becomes 0.5, while 0.4
  // stays 0.4.
  renderer_->set_world_scale(menu_ && software_ ? std::min(world_scale_, software_menu_world_scale) : world_scale_);
  // A software renderer's low tier shades no more 3D pixels than a 1280x720 window has; its
  // high tier is asked for and drawn whole.
  renderer_->set_world_pixel_cap(pixel_budget_ > 0                ? pixel_budget_
                                 : software_ && q == Quality::low ? software_world_pixels
                                                                  : 0);
}

void GameWindow::set_pixel_budget(long pixels) {
  pixel_budget_ = std::max(0L, pixels);
  // Setting the same tier again passes the new budget to the renderer; a budget of 0 brings back
  // the tier's own cap.
  set_quality(quality());
}

void GameWindow::finish_gpu() {
  // A browser's glFinish need not wait (WebGL's does not in Chromium); reading a pixel back must.
  unsigned char px[4];
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

void GameWindow::set_menu(bool menu) {
  if (menu == menu_) return;
  menu_ = menu;
  renderer_->set_world_scale(menu && software_ ? std::min(world_scale_, software_menu_world_scale) : world_scale_);
}

GameWindow::~GameWindow() {
  Screen::reset();
  // GL objects go before their context.
  renderer_.reset();
  input_.reset();
  window_.reset();
}

bool GameWindow::pump(Engine& e) {
  // The rumble output is installed once for each change of engine, not every frame. It holds the
  // input weakly, so a request made after the window is gone is dropped.
  if (rumble_engine_ != &e) {
    rumble_engine_ = &e;
    Rumble::set_output(e, [in = std::weak_ptr<SdlInput>(input_)](const Rumble::Request& r) {
      if (auto i = in.lock()) i->rumble(r.strength, r.seconds);
    });
  }
  SdlInput::Actions a;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      // Other events, such as a resize, do not count as the player's touch and leave this time
      // alone.
      case SDL_CONTROLLERAXISMOTION: last_input_ = clock_seconds(); break;
      default: break;
    }
    input_->handle(ev, *window_, a);
  }
  if (a.toggle_fullscreen) window_->toggle_fullscreen();
  // The frame's layout and presses follow the drawable's size now, resized or not.
  Screen::set_pixels(window_->drawable_size());
  if (a.focus_lost) {
    input_->release_all();
    Input::reset();
    if (on_focus_lost) on_focus_lost(e);
  }
  // The ad is asked first: a confirm that closes it goes no further, so it cannot also click a
  // button of the game.
  if (a.confirm && !AdOverlay::close()) {
    // A confirms: the only button there is to press, else the Return key.
    ui::Button* only = nullptr;
    int count = 0;
    for (ui::Button* b : e.components<ui::Button>())
      if (b->reachable()) {
        only = b;
        ++count;
      }
    // With no reachable button, or with several, there is no single choice to click, so the
    // confirm becomes a whole press of Return, down and up.
    if (count == 1) {
      only->click();
    } else {
      Input::set_key("Return", true);
      Input::set_key("Return", false);
    }
  }
  input_->end_events();
  return !a.quit;
}

void GameWindow::draw(const Engine& e) {
  const double t = double(SDL_GetTicks64()) / 1000.0;
  const glm::ivec2 size = window_->drawable_size();
  Screen::set_pixels(size);
  renderer_->render(e, size, t);
}

void GameWindow::draw_empty() { renderer_->render_empty(window_->drawable_size()); }

bool GameWindow::screenshot(const std::filesystem::path& file) {
  int w = 0, h = 0;
  std::vector<unsigned char> px = window_->read_pixels(w, h);
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the picture is opaque
  // An error making the folder is not checked above; it shows here as a failed write. The size is
  // tested first, so an empty picture never reaches the PNG writer.
  if (w <= 0 || h <= 0 || !stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4)) {
    log_error("render: cannot write the screenshot " + file.string());
    return false;
  }
  return true;
}

void GameWindow::present() { window_->swap(); }

double GameWindow::clock_seconds() {
  // The counter's frequency is fixed while the program runs, so its period is worked out once:
  // 5,000,000 counts at 1,000,000 a second are 5 seconds.
  static const double period = 1.0 / double(SDL_GetPerformanceFrequency());
  return double(SDL_GetPerformanceCounter()) * period;
}

bool GameWindow::open_url(const std::string& url, std::string& error) {
  // Zero means that the system took the request, not that the page has loaded.
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

void GameWindow::shut_down() { SDL_Quit(); }

}  // namespace engine::render
