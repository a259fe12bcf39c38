#pragma once
// How long the window's loop sleeps after a frame. With vsync the swap already waits for the
// display; without it frames are capped at a setting (30, 60, 120 a second, or unlimited).
// Menus and paused screens draw at most 30 a second either way: a still screen needs no more,
// and the software renderer would otherwise spend a core or more on it.
namespace engine::render {

class FramePacer {
 public:
  static constexpr int unlimited = 0;
  static constexpr int default_cap = 60;
  static constexpr int menu_rate = 30;
  // A menu nobody has touched for `idle_after` seconds (its backdrop turning on its own) draws
  // at most this often; the next touch brings menu_rate back at once.
  static constexpr int idle_menu_rate = 15;
  static constexpr double idle_after = 3.0;
  // The caps a player can choose: 0 (unlimited), 30, 60, 120.
  static bool valid_cap(int frames_per_second);

  // An invalid cap is an error line and leaves the default.
  void set_cap(int frames_per_second);
  int cap() const { return cap_; }
  void set_vsync(bool on) { vsync_ = on; }
  bool vsync() const { return vsync_; }

  // The shortest time a frame may take: 0 when nothing holds it back.
  double interval(bool menu, bool idle = false) const;
  // After a frame shown at `now` (seconds of a monotonic clock): how long to sleep before the
  // next one. A frame that ran late starts the next at once and the ones after it make up the
  // lateness, so the rate holds on average; one more than a frame late starts the count afresh
  // rather than hurrying a burst of frames.
  double wait(double now, bool menu, bool idle = false);

 private:
  int cap_ = default_cap;
  bool vsync_ = false;
  double due_ = -1.0;  // when the last frame was due; < 0 before the first
};

}  // namespace engine::render
