#pragma once
// Window mode in a web page (the web build only): the page's animation frames drive the window
// loop. One object on the heap owns everything the frames use; it waits for the saved data to
// be read back from the browser's store, opens the game and then runs one WindowLoop step per
// frame the pacing allows. The animation frames come at the display's rate whatever the frame
// cap: a frame due later than this one is skipped.
#include <memory>

#include "app/WindowMode.h"

namespace siren {

class WindowLoop;

class BrowserLoop {
 public:
  // Starts the loop and returns at once: the page goes on calling it. The folder of saved data
  // is mounted on the browser's store first.
  static void start(const WindowOptions& options);

  // A frame whose due time is this close is drawn now: the animation frames jitter a little.
  static constexpr double slack_seconds = 0.003;

 private:
  explicit BrowserLoop(const WindowOptions& options);
  ~BrowserLoop();
  static void frame(void* self);
  void tick();
  void finish();

  WindowOptions options_;
  std::unique_ptr<WindowLoop> loop_;
  double due_ = 0.0;
};

}  // namespace siren
