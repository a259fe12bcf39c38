#pragma once
// The window half of a running game: the GL window, the renderer and the input from SDL.
// A frame in window mode: pump() (events into engine::Input), Engine::frame, draw(),
// screenshot() if one is due (it reads the back buffer), present().
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/gl_window.h"
#include "platform/render/renderer.h"
#include "platform/render/sdl_input.h"

namespace engine {
class Engine;
}

namespace engine::render {

class GameWindow {
 public:
  static std::unique_ptr<GameWindow> open(const WindowSettings& s, std::string& error);
  ~GameWindow();

  // Feeds the waiting events to the engine's input; false once the player closed the window.
  bool pump(Engine& e);
  // When the player last touched anything (keys, mouse, fingers, a pad), on clock_seconds().
  double last_input() const { return last_input_; }
  void draw(const Engine& e);
  void draw_empty();
  // Writes the last drawn picture as a PNG; call between draw() and present().
  bool screenshot(const std::filesystem::path& file);
  void present();

  // Called when the window loses focus, after every held input is released.
  std::function<void(Engine&)> on_focus_lost;

  // The 3D pass's resolution: 1, SIREN_WORLD_SCALE overriding it. A software renderer (Mesa's
  // llvmpipe) draws its low tier's 3D pass at most at the pixels of a 1280x720 window: a bigger
  // window draws that many and scales them up, so the frame rate holds at any size.
  static constexpr long software_world_pixels = 1280L * 720L;
  static float default_world_scale();
  static bool software_renderer(const std::string& gl_renderer);
  // Behind a menu or a paused game the world is only scenery: a software renderer draws it at
  // half scale there, which keeps a still menu's processor use low. On a graphics card it stays
  // at full size.
  static constexpr float software_menu_world_scale = 0.5f;
  void set_menu(bool menu);
  // The tier this window's GL renderer starts on (default_quality), until set_quality changes
  // it; the low tier on a software renderer also draws the 3D pass smaller.
  void set_quality(Quality q);
  Quality quality() const { return renderer_->quality(); }
  // At most this many 3D pixels on either tier from now on (0: the tier's own rule above).
  void set_pixel_budget(long pixels);
  long pixel_budget() const { return pixel_budget_; }
  // Waits until the GPU has drawn what it was given: a frame's real cost, to measure it.
  void finish_gpu();

  GlWindow& window() { return *window_; }
  glm::ivec2 drawable_size() const { return window_->drawable_size(); }
  float world_scale_for(glm::ivec2 drawable) const { return renderer_->world_scale_for(drawable); }
  Renderer& renderer() { return *renderer_; }

  // The platform around the window, so that the frame loop needs nothing of SDL's own:
  // a monotonic clock in seconds, the system's web browser, and the last step once the window
  // and the sound are gone.
  static double clock_seconds();
  static bool open_url(const std::string& url, std::string& error);
  static void shut_down();

 private:
  GameWindow() = default;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<SdlInput> input_;  // shared: the engine's rumble output holds it weakly
  const Engine* rumble_engine_ = nullptr;
  double last_input_ = 0.0;
  float world_scale_ = 1.f;  // the 3D pass's scale in play
  long pixel_budget_ = 0;
  bool software_ = false;
  bool menu_ = false;
};

}  // namespace engine::render
