#include "app/App.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/ExitSignals.h"
#include "app/HeadlessDemo.h"
#include "app/Monkey.h"
#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "platform/core/config.h"
#include "platform/core/log.h"
#include "scenes/AppIcon.h"
#if __has_include("app/WindowMode.h") && defined(SIREN_HAS_WINDOW)
#include "app/WindowMode.h"
#include "platform/render/png_file.h"
#define SIREN_WINDOW_MODE 1
#endif
#ifdef __EMSCRIPTEN__
#include "app/BrowserLoop.h"
#include "platform/web/browser.h"
#endif

namespace siren {
namespace {

struct Options {
  bool headless = false;
  std::string script;
  std::string data_dir;
  std::string seed = "1";
  bool seed_given = false;
  int fps = 60;
  std::string log_file;
  std::string scene;
  std::string config;
  std::string screenshot;
  double screenshot_after = 3.0;
  std::string window;  // WxH
  bool fullscreen = false;
  std::optional<int> frame_cap;
  bool no_menu_pace = false;
  std::string quality;
  std::string monkey;  // events of random player input; none when empty
  std::string icon;    // the game's icon to write as a PNG; none when empty
  int icon_size = 512;
  bool icon_maskable = false;
};

// A whole number written in decimal digits alone, from 0 to `most`: no sign, no 0x or leading-0
// base, no empty text (which would otherwise read as 0) and nothing past the type's range.
template <class T>
std::optional<T> decimal(const std::string& s, T most) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v > most) return std::nullopt;
  return v;
}

template <class T>
CLI::Validator decimal_check(const char* what, T most) {
  const std::string wanted = fmt::format("{} is a whole number from 0 to {}", what, most);
  return CLI::Validator(
      [wanted, most](std::string& v) { return decimal(v, most) ? std::string() : wanted + ", got \"" + v + "\""; }, "");
}

// "WxH" as a window size, each side 64 to 16384 pixels.
std::optional<std::pair<int, int>> window_size(const std::string& s) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // The fourth conversion is there to catch trailing text: "1280x720" converts three items and
  // passes, "1280x720p" converts four and is refused. An empty string converts none, so an absent
  // --window also ends as nullopt.
  if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return std::nullopt;
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
  return std::pair{w, h};
}

bool has_display() {
#ifdef __EMSCRIPTEN__
  // The page is the display; under node there is none.
  return engine::web::Browser::present();
#endif
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// A folder of its own for a run that must not touch the player's saved game.
std::filesystem::path fresh_data_dir(const char* what) {
  std::random_device rd;
  // create_directories does not complain about a folder that already exists, so it is the two
  // random numbers in the name that keep runs apart.
  auto dir = std::filesystem::temp_directory_path() /
             ("siren-city-" + std::string(what) + "-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

// The command line's options and flags, read into `o`.
void add_options(CLI::App& app, Options& o) {
  app.set_version_flag("--version", std::string("siren ") + SIREN_VERSION);
  app.add_flag("--headless", o.headless, "No window: the scenario runner, or the built-in demo");
  auto* script_opt = app.add_option("--script", o.script, "Scenario file to play headless")->check(CLI::ExistingFile);
  app.add_option("--data-dir", o.data_dir, "Folder of the saved data");
  app.add_option("--seed", o.seed, "Seed of the game's random numbers, 0 to 4294967295")
      ->type_name("SEED")
      ->check(decimal_check("SEED", std::numeric_limits<std::uint32_t>::max()))
      ->each([&](const std::string&) { o.seed_given = true; });
  app.add_option("--fps", o.fps, "Headless frames per second")->check(CLI::Range(1, 1000));
  app.add_option("--log", o.log_file, "Also write the game log to this file");
  auto* scene_opt = app.add_option("--scene", o.scene, "Scene to start in (default: the first scene)");
  app.add_option("--config", o.config, "Configuration file (default: " + Session::default_config().string() + ")");
  auto* shot_opt = app.add_option("--screenshot", o.screenshot, "Window mode: write a PNG of the window and quit");
  app.add_option("--screenshot-after", o.screenshot_after, "Seconds of play before the screenshot");
  app.add_option("--window", o.window, "Window mode: the window's size, WxH (default 1280x720)")
      ->check(CLI::Validator(
          [](std::string& v) { return window_size(v) ? std::string() : "not WxH with each side 64 to 16384: " + v; },
          "WxH"));
  app.add_flag("--fullscreen", o.fullscreen, "Window mode: start full screen at the desktop's resolution (F11 toggles)");
  app.add_option("--frame-cap", o.frame_cap, "Window mode without vsync: frames a second, 30, 60 or 120; 0 for unlimited")
      ->check(CLI::IsMember({0, 30, 60, 120}));
  app.add_flag("--no-menu-pace", o.no_menu_pace,
               "Window mode: menus draw at the frame cap, not at 30 (15 when idle) a second; for measuring");
  app.add_option("--quality", o.quality,
                 "Window mode: low or high (default: the saved Quality, else low on a software renderer)")
      ->check(CLI::IsMember({"low", "high"}));
  app.add_option("--monkey", o.monkey,
                 "Headless: EVENTS of random player input across every scene, 0 to 9223372036854775807 (--seed "
                 "picks them)")
      ->type_name("EVENTS")
      ->check(decimal_check("EVENTS", std::numeric_limits<std::int64_t>::max()))
      ->excludes(script_opt)
      ->excludes(scene_opt)
      ->excludes(shot_opt);
  auto* icon_opt = app.add_option("--icon", o.icon,
                                  "Write the game's icon as a PNG FILE and quit (the web build's page uses it)")
                       ->type_name("FILE");
  app.add_option("--icon-size", o.icon_size, "--icon's width and height in pixels, 16 to 4096 (default 512)")
      ->check(CLI::Range(16, 4096))
      ->needs(icon_opt);
  app.add_flag("--icon-maskable", o.icon_maskable,
               "--icon fills the whole square, its drawing inside the circle a home screen may cut it to")
      ->needs(icon_opt);
}

// The exit code of a command line that is only asking (help, version) or is wrong; none to go on.
std::optional<int> parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app.help().c_str());
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::printf("siren %s\n", SIREN_VERSION);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "siren: %s\n%s", e.what(), app.help().c_str());
    return 2;
  }
  return std::nullopt;
}

int write_icon(const Options& o) {
#ifdef SIREN_WINDOW_MODE
  std::string why;
  if (!engine::render::write_png(o.icon, scenes::app_icon(o.icon_size, o.icon_maskable), why)) {
    std::fprintf(stderr, "siren: --icon: %s\n", why.c_str());
    return 1;
  }
  return 0;
#else
  (void)o;
  std::fprintf(stderr, "siren: this build has no window: --icon needs its PNG writer\n");
  return 2;
#endif
}

// The monkey plays headless, from the game's first scene, on data of its own unless named.
int play_monkey(const Options& o, const SessionOptions& so, std::int64_t events, std::uint32_t seed) {
  MonkeyOptions mo;
  mo.events = events;
  mo.seed = seed;
  mo.session = so;
  const bool own_dir = o.data_dir.empty();
  mo.session.data_dir = own_dir ? fresh_data_dir("monkey") : std::filesystem::path(o.data_dir);
  const int rc = run_monkey(mo);
  if (own_dir) {
    std::error_code ec;
    std::filesystem::remove_all(*mo.session.data_dir, ec);
  }
  return rc;
}

#ifdef SIREN_WINDOW_MODE
WindowOptions window_options(const Options& o, const SessionOptions& so, std::uint32_t seed, bool files_damaged) {
  WindowOptions wo;
  wo.damaged_files = files_damaged;
  wo.data_dir = o.data_dir.empty() ? Session::default_data_dir() : std::filesystem::path(o.data_dir);
  wo.seed = o.seed_given ? seed : std::random_device{}();
  wo.scene = o.scene;
  wo.config = so.config;
  wo.fps = o.fps;
  if (auto size = window_size(o.window)) std::tie(wo.width, wo.height) = *size;
  wo.fullscreen = o.fullscreen;
  wo.frame_cap = o.frame_cap;
  wo.pace_menus = !o.no_menu_pace;
  if (!o.quality.empty()) wo.quality = o.quality;
  if (!o.script.empty()) {
    // A scripted run in the window: the same contract as headless, with pictures.
    wo.script = o.script;
    wo.seed = seed;
    wo.data_dir = o.data_dir.empty() ? fresh_data_dir("script") : std::filesystem::path(o.data_dir);
  }
  if (!o.screenshot.empty()) {
    wo.screenshot = o.screenshot;
    wo.screenshot_after = o.screenshot_after;
  }
  return wo;
}

// The window's exit code; none where there is no usable window and the run goes on headless.
std::optional<int> play_in_window(const Options& o, const SessionOptions& so, std::uint32_t seed, bool files_damaged) {
  WindowOptions wo = window_options(o, so, seed, files_damaged);
#ifdef __EMSCRIPTEN__
  // The console's log and error levels tell the lines apart. The page's animation frames run
  // the game from here on; nothing on this stack is needed.
  engine::Log::set_stdout(true);
  BrowserLoop::start(wo);
  return 0;
#endif
  engine::Log::set_stderr(true);
  std::string why;
  const int rc = run_window(wo, &why);
  if (rc != no_window) return rc;
  engine::Log::set_stderr(false);
  if (files_damaged) {
    std::fprintf(stderr, "siren: no usable window: %s\n", why.c_str());
    return Session::damaged_files_exit;
  }
  if (!o.screenshot.empty()) {
    std::fprintf(stderr, "siren: no window for the screenshot: %s\n", why.c_str());
    return 1;
  }
  // As without a display: the same run, headless.
  std::fprintf(stderr, "siren: no usable window: %s; %s headless\n", why.c_str(),
               o.script.empty() ? "playing the demo" : "running the scenario");
  return std::nullopt;
}
#endif

int play_script(const Options& o, SessionOptions so) {
  so.data_dir = o.data_dir.empty() ? fresh_data_dir("script") : std::filesystem::path(o.data_dir);
  Session session(so);
  if (!o.scene.empty() && !session.engine().has_scene(o.scene)) {
    std::fprintf(stderr, "siren: no scene named \"%s\"\n", o.scene.c_str());
    return 2;
  }
  auto names = session.engine().scene_names();
  if (!o.scene.empty()) session.engine().load_scene(o.scene);
  else if (!names.empty()) session.engine().load_scene(names.front());
  ScenarioRunner runner(session, o.script);
  return runner.run_file(o.script);
}

}  // namespace

int run_app(int argc, char** argv) {
  Options o;
  CLI::App app{"Siren City: drive the police car through the city, ram the criminals, clear the calls."};
  add_options(app, o);
  if (auto rc = parse(app, argc, argv)) return *rc;

  if (!o.icon.empty()) return write_icon(o);

  // A named file that cannot be read is the user's mistake to fix, not a game on defaults.
  if (!o.config.empty()) {
    if (auto why = engine::Config::unreadable(o.config)) {
      std::fprintf(stderr, "siren: --config %s: %s\n", o.config.c_str(), why->c_str());
      return 2;
    }
  }

  // Ctrl-C, a logout or a kill ends the game after its data is written.
  ExitSignals::install();

  // Whatever else the mode prints, its error and warning lines reach stderr.
  engine::Log::set_errors_to_stderr(true);
  if (!o.log_file.empty()) engine::Log::open_file(o.log_file);
  // Both were checked as they were read.
  const std::uint32_t seed = *decimal(o.seed, std::numeric_limits<std::uint32_t>::max());
  const std::int64_t monkey = o.monkey.empty() ? -1 : *decimal(o.monkey, std::numeric_limits<std::int64_t>::max());
  SessionOptions so;
  so.seed = seed;
  so.fps = o.fps;
  if (!o.config.empty()) so.config = o.config;

  // A broken install says so before anything plays on screens that would stay empty: one line a
  // damaged file, then only the window shows anything more (the message, and a way to quit).
  const std::vector<std::string> damaged = Session::damaged_files(so.config);
  for (const std::string& line : damaged) engine::log_error(line);
  const bool files_damaged = !damaged.empty();
#ifdef __EMSCRIPTEN__
  // A page has no headless mode to fall back to, and a scripted run there would block the
  // page it draws in: the scenario runner is the node build's.
  if (has_display()) {
    if (o.headless || !o.script.empty() || !o.screenshot.empty() || monkey >= 0) {
      std::fprintf(stderr, "siren: the page plays the game only; --headless, --script, --screenshot and "
                           "--monkey are the node build's\n");
      return 2;
    }
  } else if (!o.screenshot.empty()) {
    std::fprintf(stderr, "siren: no window under node: --screenshot needs a page\n");
    return 2;
  }
#endif

  if (monkey >= 0) {
    if (files_damaged) return Session::damaged_files_exit;
    return play_monkey(o, so, monkey, seed);
  }

#ifdef SIREN_WINDOW_MODE
  if (!o.headless && (has_display() || !o.screenshot.empty()) && !(files_damaged && !o.script.empty()))
    if (auto rc = play_in_window(o, so, seed, files_damaged)) return *rc;
#else
  if (!o.screenshot.empty()) {
    std::fprintf(stderr, "siren: this build has no window: --screenshot needs one\n");
    return 2;
  }
  if (!o.headless && has_display())
    std::fprintf(stderr, "siren: this build has no window (built with SIREN_WINDOW=OFF): playing headless\n");
#endif

  if (files_damaged) return Session::damaged_files_exit;

  if (!o.script.empty()) return play_script(o, so);

  engine::Log::set_stdout(true);
  so.data_dir = o.data_dir.empty() ? fresh_data_dir("demo") : std::filesystem::path(o.data_dir);
  Session session(so);
  return run_headless_demo(session, o.scene);
}

}  // namespace siren
