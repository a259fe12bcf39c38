/*
 * Turns the cap, vsync and menu state into a shortest frame time, then into a sleep, by moving one
 * due time on a step per frame.
 */
#include "platform/render/frame_pacer.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace engine::render {

bool FramePacer::valid_cap(int fps) { return fps == unlimited || fps == 30 || fps == 60 || fps == 120; }

void FramePacer::set_cap(int fps) {
  if (!valid_cap(fps)) {
    log_error("window: a frame cap of " + std::to_string(fps) +
              " a second is not 30, 60, 120 or 0 (unlimited): using " + std::to_string(default_cap));
    fps = default_cap;
  }
  cap_ = fps;
}

double FramePacer::interval(bool menu, bool idle) const {
  double step = 0.0;
  if (!vsync_ && cap_ != unlimited) step = 1.0 / double(cap_);
  if (menu) step = std::max(step, 1.0 / double(idle ? idle_menu_rate : menu_rate));
  return step;
}

double FramePacer::wait(double now, bool menu, bool idle) {
  const double step = interval(menu, idle);
  if (step <= 0.0) {
    due_ = now;
    return 0.0;
  }
  if (due_ < 0.0) due_ = now;
  double due = due_ + step;
  // With a step of 0.1, a due time 0.05 behind is kept, which shortens the next sleep; one 0.15
  // behind becomes `now`.
  if (due < now - step) due = now;
  due_ = due;
  return std::max(due - now, 0.0);
}

}  // namespace engine::render
