#include "app/WindowMode.h"

#include <chrono>
#include <memory>
#include <thread>

#include "app/WindowLoop.h"
#include "platform/core/engine.h"
#include "platform/controls/control.h"
#include "platform/render/ad_overlay.h"

namespace siren {

bool pauses_on_focus_loss(const engine::Engine& e) { return e.active_scene() == "PCGamePlay" && e.time_scale() > 0.f; }

std::string focus_loss_pause_control(const std::vector<std::string>& pause_bindings) {
  for (const std::string& n : pause_bindings)
    if (!engine::Control::is_axis(n) && !n.starts_with("Mouse")) return n;
  return {};
}

bool menu_pace(const engine::Engine& e) {
  return e.active_scene() != "PCGamePlay" || e.time_scale() <= 0.f || engine::render::AdOverlay::full_screen_showing();
}

int run_window(const WindowOptions& o, std::string* why) {
  int rc = 0;
  auto loop = WindowLoop::open(o, why, rc);
  if (!loop) return rc;
  if (o.script) return loop->run_script();
  while (loop->step())
    if (const double rest = loop->rest(); rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
  return loop->rc();
}

}  // namespace siren
