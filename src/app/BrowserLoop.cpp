#include "app/BrowserLoop.h"

#include <emscripten.h>

#include <string>

#include "app/PageProbe.h"
#include "app/Session.h"
#include "app/WindowLoop.h"
#include "platform/core/log.h"
#include "platform/render/game_window.h"
#include "platform/render/quality.h"
#include "platform/web/browser.h"
#include "platform/web/save_folder.h"

namespace siren {

BrowserLoop::BrowserLoop(const WindowOptions& options) : options_(options) {}

BrowserLoop::~BrowserLoop() = default;

void BrowserLoop::start(const WindowOptions& options) {
  auto* self = new BrowserLoop(options);  // deleted by finish(), when the loop is over
  if (!self->options_.data_dir) self->options_.data_dir = Session::default_data_dir();
  self->options_.measure_tier = true;
  engine::web::SaveFolder::mount(*self->options_.data_dir);
  // 0 frames a second: the browser's animation frames; and no simulated endless loop, so the
  // caller returns and nothing is unwound under the loop.
  emscripten_set_main_loop_arg(&BrowserLoop::frame, self, 0, 0);
}

void BrowserLoop::frame(void* self) { static_cast<BrowserLoop*>(self)->tick(); }

void BrowserLoop::tick() {
  if (!loop_) {
    if (!engine::web::SaveFolder::loaded()) return;
    std::string why;
    int rc = 0;
    loop_ = WindowLoop::open(options_, &why, rc);
    if (!loop_) {
      engine::log_error("window: " + (why.empty() ? "the game did not start (" + std::to_string(rc) + ")" : why));
      finish();
      return;
    }
    // Hidden, the page's animation frames stop: what waits to be saved is written first.
    engine::web::SaveFolder::set_before_hide([this] {
      if (loop_) loop_->save_now();
    });
    due_ = engine::render::GameWindow::clock_seconds();
    PageProbe::attach(loop_.get());
  }
  if (engine::render::GameWindow::clock_seconds() + slack_seconds < due_) return;
  if (!loop_->step()) {
    finish();
    return;
  }
  PageProbe::drew();
  due_ = engine::render::GameWindow::clock_seconds() + loop_->rest();
  auto& w = loop_->window();
  const glm::ivec2 size = w.drawable_size();
  engine::web::Browser::frame_drawn(size.x, size.y, engine::render::quality_name(w.quality()), w.world_scale_for(size));
}

void BrowserLoop::finish() {
  emscripten_cancel_main_loop();
  engine::web::SaveFolder::set_before_hide({});
  PageProbe::attach(nullptr);
  loop_.reset();  // the session writes the saved data one last time
  engine::web::SaveFolder::sync();
  delete this;
}

}  // namespace siren
