#pragma once
// What a test in the browser may read of the game (the web build's page only): the page gets
// `Module.siren_ui()`, the on-screen widgets as the runner's `ui-dump` writes them plus the
// scene, the player's vehicle, the policeman and a full-screen ad's close button, and `Module.sirenFirstFrame`, the page's clock
// (performance.now()) when the first frame was drawn. Read-only: nothing here changes the game.
namespace siren {

class WindowLoop;

class PageProbe {
 public:
  // Points the probe at the loop's game (null when there is none yet).
  static void attach(WindowLoop* loop);
  // Called once a frame was drawn; the first one stamps Module.sirenFirstFrame.
  static void drew();
};

}  // namespace siren
