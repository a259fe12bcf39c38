#include "app/WindowMode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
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
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/game_window.h"
#include "platform/render/quality.h"
#include "scenes/UiKit.h"

namespace siren {
namespace {

constexpr double max_frame_seconds = 0.1;

bool safe_url(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

void install_sound() {
#ifdef SIREN_HAS_MIXER
  if (auto mixer = engine::render::MixerAudio::open()) {
    engine::Audio::set_backend(std::move(mixer));
    return;
  }
#endif
  // No sound device: the game plays on silently with the null backend.
}

}  // namespace

bool pauses_on_focus_loss(const engine::Engine& e) { return e.active_scene() == "PCGamePlay" && e.time_scale() > 0.f; }

bool menu_pace(const engine::Engine& e) {
  return e.active_scene() != "PCGamePlay" || e.time_scale() <= 0.f || engine::render::AdOverlay::full_screen_showing();
}

int run_window(const WindowOptions& o, std::string* why) {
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
    return no_window;
  }

  SessionOptions so;
  so.data_dir = o.data_dir ? *o.data_dir : Session::default_data_dir();
  so.fps = o.fps;
  so.seed = o.seed;
  so.config = o.config;
  Session session(so);
  engine::Engine& e = session.engine();
  if (o.setup) o.setup(e);

  const std::string scene = !o.scene.empty() ? o.scene : (e.scene_names().empty() ? "" : e.scene_names().front());
  if (scene.empty() || !e.has_scene(scene)) {
    engine::log_error("window: no scene " + (scene.empty() ? std::string("to start") : scene));
    window.reset();
    engine::render::GameWindow::shut_down();
    return 2;
  }
  engine::log("window: " + window->window().gl_renderer());
  engine::render::FramePacer pacer;
  pacer.set_vsync(window->window().vsync());
  pacer.set_cap(o.frame_cap ? *o.frame_cap : engine::prefs().get_int(frame_cap_key, engine::render::FramePacer::default_cap));
  if (pacer.vsync()) engine::log("window: vsync on");
  else if (pacer.cap() == engine::render::FramePacer::unlimited) engine::log("window: no vsync; frames unlimited");
  else engine::log("window: no vsync; frames capped at " + std::to_string(pacer.cap()) + " a second");
  window->renderer().set_look(scenes::kit::look(scenes::kit::theme()));
  {
    // The command line's choice, else the saved one, else what the GPU starts on.
    std::optional<engine::render::Quality> q;
    if (o.quality) q = engine::render::parse_quality(*o.quality);
    if (const int saved = engine::prefs().get_int(quality_key, -1); !q && saved != -1) {
      q = engine::render::quality_from_saved(saved);
      if (!q)
        engine::log_error("window: a saved Quality of " + std::to_string(saved) +
                          " is not 0 (low) or 1 (high): using the renderer's own");
    }
    if (q) window->set_quality(*q);
    engine::log(std::string("window: ") + engine::render::quality_name(window->quality()) + " quality");
  }
  auto tier_of = [](engine::render::Quality q) {
    return q == engine::render::Quality::high ? engine::PictureQuality::high : engine::PictureQuality::low;
  };
  engine::PictureQuality::set_drawn(tier_of(window->quality()));
  // The settings' choice of tier, taken before the next frame is drawn.
  auto follow_quality = [&] {
    const int wanted = engine::PictureQuality::take_wanted();
    if (wanted == engine::PictureQuality::none || wanted == tier_of(window->quality())) return;
    window->set_quality(wanted == engine::PictureQuality::high ? engine::render::Quality::high : engine::render::Quality::low);
    engine::PictureQuality::set_drawn(tier_of(window->quality()));
    engine::log(std::string("window: ") + engine::render::quality_name(window->quality()) + " quality");
  };
  window->on_focus_lost = [scripted = bool(o.script)](engine::Engine& eng) {
    // A scripted run's input is the script's: a click into the terminal must not pause it.
    if (scripted || !pauses_on_focus_loss(eng)) return;
    engine::Input::set_key("Escape", true);
    engine::Input::set_key("Escape", false);
  };
  e.set_url_opener([](const std::string& url) {
    if (!safe_url(url)) {
      engine::log_error("window: not opening " + url + " (only http and https addresses)");
      return;
    }
    if (std::string error; !engine::render::GameWindow::open_url(url, error))
      engine::log_error("window: cannot open " + url + ": " + error);
  });
  install_sound();

  e.load_scene(scene);
  int rc = 0;
  if (o.script) {
    // Each fixed frame waits for its moment of real time: the sound plays in real time, and a
    // run raced through at the renderer's speed (no vsync, a fast GPU) would be over before
    // the device had sounded it. A renderer slower than that sets the pace itself.
    const double frame_seconds = 1.0 / double(session.fps());
    double due = engine::render::GameWindow::clock_seconds();
    ScenarioRunner runner(session, o.script->string());
    session.set_frame_observer([&] {
      // Closed, or told to stop (SIGTERM and SIGINT reach the window as a close): the run ends
      // here, as a plain run does, and the session saves as it goes.
      if (!window->pump(e) && !e.quit_requested()) {
        runner.stop("the window was closed, or SIGTERM or SIGINT asked it to quit");
        e.quit();
      }
      follow_quality();
      window->draw(e);
      window->present();
      due += frame_seconds;
      const double now = engine::render::GameWindow::clock_seconds();
      if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
      else if (now - due > max_frame_seconds) due = now;  // behind: do not rush to catch up
    });
    runner.set_screenshot([&](const std::string& file) -> std::string {
      window->draw(e);
      const bool ok = window->screenshot(file);
      window->present();
      return ok ? "" : "no picture written";
    });
    rc = runner.run_file(o.script->string());
    session.set_frame_observer({});
    engine::Audio::set_backend(std::make_unique<engine::NullAudio>());
    window.reset();
    engine::render::GameWindow::shut_down();
    return rc;
  }
  double last = engine::render::GameWindow::clock_seconds();
  const double start = last;
  bool shot_taken = false;
  while (!e.quit_requested()) {
    if (!window->pump(e)) break;
    const double now = engine::render::GameWindow::clock_seconds();
    const double dt = std::min(now - last, max_frame_seconds);
    last = now;
    // The window shows full-screen ads until the player closes them.
    engine::ads::TestNetwork::settings().auto_close = false;
    e.frame_seconds(dt);
    const bool menu = menu_pace(e);
    follow_quality();
    window->set_menu(menu);
    window->draw(e);
    const double elapsed = now - start;
    if (o.screenshot && !shot_taken && elapsed >= o.screenshot_after) {
      shot_taken = true;
      if (!window->screenshot(*o.screenshot)) rc = 1;
      window->present();
      break;
    }
    window->present();
    if (o.after_frame) o.after_frame(e, elapsed);
    if (o.quit_after > 0.0 && elapsed >= o.quit_after) break;
    const double after = engine::render::GameWindow::clock_seconds();
    const bool idle = after - std::max(window->last_input(), start) >= engine::render::FramePacer::idle_after;
    const double rest = pacer.wait(after, menu, idle);
    if (rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
  }
  // Sound and window go before SDL does; the session then writes the saved data.
  engine::Audio::set_backend(std::make_unique<engine::NullAudio>());
  window.reset();
  engine::render::GameWindow::shut_down();
  return rc;
}

}  // namespace siren
