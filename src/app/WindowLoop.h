#pragma once
// The window mode's frame loop as an object: it owns the window, the session and the pacing, and
// runs one pass of the loop at a time. On the desktop run_window() turns it in a loop of its own
// and sleeps between passes; in the browser the page's animation frames turn it (BrowserLoop),
// so nothing it needs may live on a stack that returns between frames.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/WindowMode.h"
#include "platform/render/tier_probe.h"

namespace engine::render {
class FramePacer;
class GameWindow;
}

namespace siren {

class Session;

class WindowLoop {
 public:
  // Opens the window, then the session, and loads the first scene. Null when it cannot, with
  // `rc` set as run_window() returns it (no_window, or 2 for an unknown scene).
  static std::unique_ptr<WindowLoop> open(const WindowOptions& options, std::string* why, int& rc);
  // Sound and window go before SDL does; the session then writes the saved data.
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // One frame: input, the engine, the picture. False once the loop is over (rc() says how).
  bool step();
  // Seconds the next step() should wait, from the frame cap and the menus' rates.
  double rest() const { return rest_; }
  int rc() const;
  // Writes what the session has not saved yet (saves are batched), as leaving the window does.
  void save_now();
  const engine::render::GameWindow& window() const { return *window_; }
  // The game the loop plays (what the page's probe reads).
  Session& session() { return *session_; }
  // The scripted run in the window (WindowOptions::script): plays it through, returns its code.
  int run_script();

 private:
  WindowLoop();
  // The parts of open() once the window and the session are there.
  void start_pacer();
  void choose_quality();
  void watch_focus();
  void follow_quality();
  void follow_probe(std::optional<engine::render::Quality> q);

  WindowOptions options_;
  std::unique_ptr<engine::render::GameWindow> window_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<engine::render::FramePacer> pacer_;
  std::unique_ptr<engine::render::TierProbe> probe_;  // measure_tier: the first frames' cost
  double start_ = 0.0;
  double last_ = 0.0;
  double rest_ = 0.0;
  bool shot_taken_ = false;
  int rc_ = 0;
};

}  // namespace siren
