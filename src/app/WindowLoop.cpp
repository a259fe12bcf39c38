#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#if __has_include("platform/render/mixer_audio.h")
#include "platform/render/mixer_audio.h"
#define SIREN_HAS_MIXER 1
#endif

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/picture_quality.h"
#include "platform/controls/control.h"
#include "platform/controls/controls.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/game_window.h"
#include "platform/render/quality.h"
#include "platform/render/tier_probe.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"

namespace siren {
namespace {

constexpr double max_frame_seconds = 0.1;

bool safe_url(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

void install_sound() {
#ifdef SIREN_HAS_MIXER
  if (auto mixer = engine::render::MixerAudio::open()) {
    engine::Audio::set_backend(std::move(mixer));
    return;
  }
#endif
  // No sound device: the game plays on silently with the null backend.
}

int tier_of(engine::render::Quality q) {
  return q == engine::render::Quality::high ? engine::PictureQuality::high : engine::PictureQuality::low;
}

}  // namespace

void WindowLoop::start_pacer() {
  const WindowOptions& o = options_;
  auto& window_ref = *window_;
  pacer_ = std::make_unique<engine::render::FramePacer>();
  auto& pacer = *pacer_;
  pacer.set_vsync(window_ref.window().vsync());
  pacer.set_cap(o.frame_cap ? *o.frame_cap
                            : engine::prefs().get_int(frame_cap_key, engine::render::FramePacer::default_cap));
  if (pacer.vsync()) engine::log("window: vsync on");
  else if (pacer.cap() == engine::render::FramePacer::unlimited) engine::log("window: no vsync; frames unlimited");
  else engine::log("window: no vsync; frames capped at " + std::to_string(pacer.cap()) + " a second");
}

// The command line's choice, else the saved one, else what the GPU starts on.
void WindowLoop::choose_quality() {
  const WindowOptions& o = options_;
  auto& window_ref = *window_;
  std::optional<engine::render::Quality> q;
  if (o.quality) q = engine::render::parse_quality(*o.quality);
  if (const int saved = engine::prefs().get_int(quality_key, -1); !q && saved != -1) {
    q = engine::render::quality_from_saved(saved);
    if (!q)
      engine::log_error("window: a saved Quality of " + std::to_string(saved) +
                        " is not 0 (low) or 1 (high): using the renderer's own");
  }
  if (o.measure_tier) {
    window_ref.set_pixel_budget(WindowOptions::web_pixel_budget);
    probe_ = std::make_unique<engine::render::TierProbe>(q.value_or(engine::render::Quality::low), q.has_value());
    if (!q) q = engine::render::Quality::low;
  }
  if (q) window_ref.set_quality(*q);
  engine::log(std::string("window: ") + engine::render::quality_name(window_ref.quality()) + " quality");
}

void WindowLoop::watch_focus() {
  const WindowOptions& o = options_;
  window_->on_focus_lost = [scripted = bool(o.script), session = session_.get()](engine::Engine& eng) {
    // A player who leaves the window may not come back to it.
    session->save_now();
    // A scripted run's input is the script's: a click into the terminal must not pause it.
    if (scripted || !pauses_on_focus_loss(eng)) return;
    // Whatever pause is bound to now: Escape may have been given to another action.
    const std::string press = focus_loss_pause_control(engine::Controls::bindings(engine::Action::pause));
    if (press.empty()) return;
    engine::Input::set_key(press, true);
    engine::Input::set_key(press, false);
  };
}

std::unique_ptr<WindowLoop> WindowLoop::open(const WindowOptions& o, std::string* why, int& rc) {
  // The window first: when none can be seen the caller plays headless instead, and the saved
  // data must not have been read and written for nothing.
  engine::render::WindowSettings ws;
  ws.width = o.width;
  ws.height = o.height;
  ws.fullscreen = o.fullscreen;
  ws.vsync = o.vsync;
  ws.needs_screen = !o.screenshot;  // a picture is all a screenshot run needs
  ws.title = scenes::kit::game_title;
  std::string error;
  auto window = engine::render::GameWindow::open(ws, error);
  if (!window) {
    if (why) *why = error;
    else engine::log_error("window: " + error);
    engine::render::GameWindow::shut_down();
    rc = no_window;
    return nullptr;
  }

  std::unique_ptr<WindowLoop> loop(new WindowLoop());
  loop->options_ = o;
  loop->window_ = std::move(window);
  SessionOptions so;
  so.data_dir = o.data_dir ? *o.data_dir : Session::default_data_dir();
  so.fps = o.fps;
  so.seed = o.seed;
  so.config = o.config;
  loop->session_ = std::make_unique<Session>(so);
  engine::Engine& e = loop->session_->engine();
  if (o.setup) o.setup(e);
  if (o.damaged_files) e.register_scene(scenes::damaged_files_scene, scenes::build_damaged_files);

  const std::string scene = o.damaged_files    ? scenes::damaged_files_scene
                            : !o.scene.empty() ? o.scene
                                               : (e.scene_names().empty() ? "" : e.scene_names().front());
  if (scene.empty() || !e.has_scene(scene)) {
    engine::log_error("window: no scene " + (scene.empty() ? std::string("to start") : scene));
    rc = 2;
    return nullptr;
  }
  auto& window_ref = *loop->window_;
  engine::log("window: " + window_ref.window().gl_renderer());
  loop->start_pacer();
  // A damaged theme would only say so again: the renderer's own look serves the message.
  if (!o.damaged_files) window_ref.renderer().set_look(scenes::kit::look(scenes::kit::theme()));
  loop->choose_quality();
  engine::PictureQuality::set_drawn(tier_of(window_ref.quality()));
  loop->watch_focus();
  e.set_url_opener([](const std::string& url) {
    if (!safe_url(url)) {
      engine::log_error("window: not opening " + url + " (only http and https addresses)");
      return;
    }
    if (std::string failure; !engine::render::GameWindow::open_url(url, failure))
      engine::log_error("window: cannot open " + url + ": " + failure);
  });
  install_sound();

  e.load_scene(scene);
  loop->last_ = loop->start_ = engine::render::GameWindow::clock_seconds();
  return loop;
}

WindowLoop::WindowLoop() = default;

WindowLoop::~WindowLoop() {
  engine::Audio::set_backend(std::make_unique<engine::NullAudio>());
  window_.reset();
  engine::render::GameWindow::shut_down();
}

// The settings' choice of tier, taken before the next frame is drawn.
void WindowLoop::follow_quality() {
  const int wanted = engine::PictureQuality::take_wanted();
  if (wanted == engine::PictureQuality::none) return;
  if (probe_) probe_->fix_tier();  // the player's choice: measuring keeps only to the budget
  if (wanted == tier_of(window_->quality())) return;
  window_->set_quality(wanted == engine::PictureQuality::high ? engine::render::Quality::high
                                                              : engine::render::Quality::low);
  engine::PictureQuality::set_drawn(tier_of(window_->quality()));
  engine::log(std::string("window: ") + engine::render::quality_name(window_->quality()) + " quality");
}

void WindowLoop::follow_probe(std::optional<engine::render::Quality> q) {
  if (!q || *q == window_->quality()) return;
  window_->set_quality(*q);
  engine::PictureQuality::set_drawn(tier_of(window_->quality()));
  engine::log(std::string("window: ") + engine::render::quality_name(window_->quality()) +
              " quality, from the first frames' cost");
}

bool WindowLoop::step() {
  engine::Engine& e = session_->engine();
  rest_ = 0.0;
  if (e.quit_requested() || !window_->pump(e)) return false;
  const double now = engine::render::GameWindow::clock_seconds();
  const double dt = std::min(now - last_, max_frame_seconds);
  last_ = now;
  // The window shows full-screen ads until the player closes them.
  engine::ads::TestNetwork::settings().auto_close = false;
  e.frame_seconds(dt);
  const bool menu = menu_pace(e);
  follow_quality();
  window_->set_menu(menu);
  const bool measure = probe_ && probe_->measuring() && !menu && !options_.screenshot;
  window_->draw(e);
  if (measure) {
    window_->finish_gpu();
    follow_probe(probe_->add(engine::render::GameWindow::clock_seconds() - now));
  }
  const double elapsed = now - start_;
  if (options_.screenshot && !shot_taken_ && elapsed >= options_.screenshot_after) {
    shot_taken_ = true;
    if (!window_->screenshot(*options_.screenshot)) rc_ = 1;
    window_->present();
    return false;
  }
  window_->present();
  if (options_.after_frame) options_.after_frame(e, elapsed);
  if (options_.quit_after > 0.0 && elapsed >= options_.quit_after) return false;
  const double after = engine::render::GameWindow::clock_seconds();
  const bool idle = after - std::max(window_->last_input(), start_) >= engine::render::FramePacer::idle_after;
  rest_ = pacer_->wait(after, menu && options_.pace_menus, idle);
  return !e.quit_requested();
}

void WindowLoop::save_now() { session_->save_now(); }

int WindowLoop::rc() const { return options_.damaged_files && rc_ == 0 ? Session::damaged_files_exit : rc_; }

int WindowLoop::run_script() {
  // Each fixed frame waits for its moment of real time: the sound plays in real time, and a
  // run raced through at the renderer's speed (no vsync, a fast GPU) would be over before
  // the device had sounded it. A renderer slower than that sets the pace itself.
  Session& session = *session_;
  engine::Engine& e = session.engine();
  const double frame_seconds = 1.0 / double(session.fps());
  double due = engine::render::GameWindow::clock_seconds();
  ScenarioRunner runner(session, options_.script->string());
  session.set_frame_observer([&] {
    // Closed: the run ends here, as a plain run does, and the session saves as it goes.
    if (!window_->pump(e) && !e.quit_requested()) {
      runner.stop("the window was closed");
      e.quit();
    }
    follow_quality();
    window_->draw(e);
    window_->present();
    due += frame_seconds;
    const double now = engine::render::GameWindow::clock_seconds();
    if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
    else if (now - due > max_frame_seconds) due = now;  // behind: do not rush to catch up
  });
  runner.set_screenshot([&](const std::string& file) -> std::string {
    window_->draw(e);
    const bool ok = window_->screenshot(file);
    window_->present();
    return ok ? "" : "no picture written";
  });
  rc_ = runner.run_file(options_.script->string());
  session.set_frame_observer({});
  return rc_;
}

}  // namespace siren
