#pragma once
// Window mode: the game in an SDL window, run with real time.
//
// Each loop: SDL events into engine::Input, one engine frame with the real time passed (a stall
// longer than 0.1 s counts as 0.1 s; the engine caps physics at 8 steps), then the picture.
// F11 switches full screen on the desktop's resolution; the picture, the UI canvas and the ads
// follow the drawable at every resize (engine::Screen); closing the window (or engine::quit)
// ends the loop, and the session's destructor writes the saved data; closing it during a scripted
// run stops the script after the line playing (exit 1 with that line's number). SIGTERM, SIGINT
// and SIGHUP end the game by the signal once the frame's changes are written (ExitSignals).
//
// Pacing: vsync is asked for; where the driver gives none, frames are capped at the frame cap
// (--frame-cap, else the saved "FrameCap", else 60; 0 is unlimited) and the loop sleeps the rest
// of each frame. Menus, paused play and full-screen ads draw at most 30 a second.
//
// Focus: when the window loses focus every held input is released, and if the play scene is
// running (its time scale above 0) the loop presses and releases "Escape" for one frame, just
// as the pause key would; a paused game is left paused.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/picture_quality.h"

namespace engine {
class Engine;
}

namespace siren {

struct WindowOptions {
  std::optional<std::filesystem::path> data_dir;  // none: the default place of saved data
  std::optional<std::filesystem::path> config;    // none: data/config.json
  std::uint32_t seed = 1;
  std::string scene;                                // empty: the build's first scene
  std::optional<std::filesystem::path> screenshot;  // write a PNG and quit ...
  double screenshot_after = 3.0;                    // ... after this many seconds of real time
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::optional<int> frame_cap;        // none: the saved "FrameCap", else 60
  bool pace_menus = true;              // false: menus draw at the frame cap too (the benches' way)
  std::optional<std::string> quality;  // "low" or "high"; none: the saved "Quality", else by the GPU
  // The tier follows what the first frames of play cost (engine::render::TierProbe), starting
  // low, and the 3D pass draws within web_pixel_budget on either tier, scaled up under the
  // full-size UI: the page's way, where the renderer's name tells nothing and a phone's drawable
  // is its screen's pixels. A chosen tier (above, or saved) stays.
  bool measure_tier = false;
  static constexpr long web_pixel_budget = 1280L * 720L;
  double quit_after = 0.0;  // > 0: close by itself after this many seconds (tests, demos)
  // A scenario played in the window at fixed frames, each one drawn and none earlier than its
  // moment of real time (so it sounds as it plays); its screenshot lines write PNGs.
  // Full-screen ads close by themselves, as headless, and losing the focus does not pause it.
  std::optional<std::filesystem::path> script;
  int fps = 60;
  // The game's own files are damaged (Session::damaged_files, already logged): the window shows
  // only the message and a Quit button, and the run ends with Session::damaged_files_exit.
  bool damaged_files = false;
  // Runs after the game's scenes are registered, before the first frame (extra scenes).
  std::function<void(engine::Engine&)> setup;
  // Runs after each frame is drawn and shown, with the seconds since the loop began (tests and
  // benchmarks look at what was drawn).
  std::function<void(engine::Engine&, double)> after_frame;
};

// The saved key of the frame cap.
inline constexpr const char* frame_cap_key = "FrameCap";
// The saved key of the quality tier: 0 low, 1 high; absent, the GPU's own (low on software). The
// settings' choice (engine::PictureQuality) is taken at the next frame.
inline constexpr const char* quality_key = engine::PictureQuality::saved_key;

// Returned, before the saved data is touched, when no window the player can see opens: the
// display cannot be reached (SDL would fall back to an invisible off-screen window), the video
// driver fails, or there is no OpenGL. `why` gets the reason; without it an error line does.
// A screenshot run takes an off-screen window, since the picture is all it needs.
inline constexpr int no_window = -1;

// 0 when the player quit (or the screenshot was written); 1 when the screenshot could not be
// written; 2 for an unknown scene; Session::damaged_files_exit after the damaged files' message;
// no_window. A scripted run returns the runner's code (1 when the window closed before the
// script's end).
int run_window(const WindowOptions& options, std::string* why = nullptr);

// Whether a full-screen ad or the play scene should take the focus-loss pause (see above).
bool pauses_on_focus_loss(const engine::Engine& e);
// The control that losing the focus presses to pause: pause's first key or pad button.
std::string focus_loss_pause_control(const std::vector<std::string>& pause_bindings);
// Whether the frame is a menu's, paused play's or a full-screen ad's (at most 30 a second).
bool menu_pace(const engine::Engine& e);

}  // namespace siren
