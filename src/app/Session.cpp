#include "app/Session.h"

#include "app/Autopilot.h"
#include "app/ExitSignals.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/ads_sdk/network_config.h"
#include "platform/audio/audio_backend.h"
#include "platform/controls/controls.h"
#include "platform/core/config.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/touch/touch_input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/save_schedule.h"
#include "platform/layout/layout_loader.h"
#include "platform/ui/notice.h"
#include "platform/ui/ui_system.h"
#include "scenes/GameScenes.h"
#include "scenes/UiKit.h"
#include "state/CrossSceneStatics.h"
#include "state/GameSettings.h"
#include "state/SavedKeys.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/save_folder.h"
#endif

namespace siren {

std::filesystem::path Session::default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "siren-city";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "siren-city";
  return std::filesystem::current_path() / "siren-city-data";
}

void Session::declare_settings(engine::Config& config) {
  config.declare<state::GameSettings>();
  config.declare<engine::ads::NetworkConfig>();
}

namespace {

namespace fs = std::filesystem;

fs::path running_binary() {
#ifdef __EMSCRIPTEN__
  return {};  // the page, or node itself: no install layout around either
#endif
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

bool inside(const fs::path& file, const fs::path& dir) {
  std::error_code ec;
  fs::path d = fs::weakly_canonical(dir, ec);
  if (ec) d = dir;
  fs::path rel = file.lexically_normal().lexically_relative(d);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::vector<fs::path> Session::config_search_path(const fs::path& exe) {
  const fs::path source = fs::path(SIREN_SOURCE_DIR) / "data" / "config.json";
  std::vector<fs::path> found;
  if (!exe.empty()) {
    if (inside(exe, SIREN_BUILD_TREE)) found.push_back(source);
    const fs::path bindir = exe.parent_path();
    found.push_back((bindir / SIREN_BIN_TO_DATA_DIR / "config.json").lexically_normal());
    found.push_back(bindir / "data" / "config.json");
  }
  found.push_back(fs::path(SIREN_INSTALL_DATA_DIR) / "config.json");
  if (found.front() != source) found.push_back(source);
  return found;
}

fs::path Session::find_config(const fs::path& exe) {
  auto candidates = config_search_path(exe);
  for (const auto& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c, ec)) return c;
  }
  return candidates.front();
}

fs::path Session::default_config() { return find_config(running_binary()); }

std::filesystem::path Session::ui_folder(const std::filesystem::path& config) {
  std::error_code ec;
  if (const auto beside = config.parent_path() / "ui"; std::filesystem::is_directory(beside, ec)) return beside;
  return default_config().parent_path() / "ui";
}

std::vector<std::string> Session::damaged_files(const std::optional<std::filesystem::path>& config) {
  std::vector<std::string> lines;
  for (const std::string& problem : scenes::kit::damaged_screens(ui_folder(config ? *config : default_config())))
    lines.push_back(scenes::kit::damaged_line(problem));
  return lines;
}

Session::Session(const SessionOptions& o) : fps_(o.fps > 0 ? o.fps : 60) {
#if defined(__GLIBC__)
  // Big blocks (textures, vertex data, a scene's lists) mapped on their own and unmapped when
  // freed. glibc otherwise raises this threshold each time such a block is freed, after which
  // they come from the heap and leave holes it keeps: resident memory grew scene by scene.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  frame_ticks_ = engine::ticks_per_second / fps_;
  // The engine first: the saved data, the configuration and the log lines of reading them are
  // its own, and nothing of an engine before it carries over.
  engine_ = std::make_unique<engine::Engine>();
  engine_->seed(o.seed);
  engine::Engine* e = engine_.get();
  if (o.data_dir) engine::set_prefs(std::make_unique<engine::PrefStore>(*o.data_dir));
  else engine::set_prefs(std::make_unique<engine::PrefStore>());
  // Coins change seldom and are what a player minds losing most: written at the end of their
  // frame, with whatever they bought.
  engine::prefs(*e).mark_precious(keys::TotalCash);
#ifdef __EMSCRIPTEN__
  engine::web::SaveFolder::watch(engine::prefs());  // each save reaches the browser's store
#endif
  engine::Config& config = engine::Config::of(*e);
  declare_settings(config);
  // Named in the log so a moved or installed game shows which file it found.
  const fs::path config_file = o.config ? *o.config : default_config();
  if (config.load(config_file)) engine::log("config: " + config_file.string());
  engine::ui::LayoutLoader::set_folder(ui_folder(config_file));
  state::register_statics();
  engine::Controls::load();  // the player's bindings, saved apart from the game's keys

  e->add_hook(engine::Engine::Hook::input, [e](float) {
    engine::Input::begin_frame();
    engine::ui::UiSystem::process_pointer(*e);
  });
  engine::Controls::install(*e);      // the sticks' edges, once the frame's input is in
  engine::TouchInput::install(*e);    // on-screen controls, after the pointer is read
  engine::PhysicsWorld::install(*e);  // the Bullet world, stepped in the physics stage
  e->add_hook(engine::Engine::Hook::frame_end, [this, e](float) {
    engine::Audio::backend().update();
    // A scene change and a pause are where a player may stop, for a while or for good; a signal
    // ends the game once this frame's changes are written.
    const bool new_scene = e->scenes_loaded() != scenes_seen_;
    const bool stop = new_scene || (e->time_scale() == 0.f && scale_seen_ > 0.f);
    scenes_seen_ = e->scenes_loaded();
#if defined(__GLIBC__)
    // The scene before is gone: give its freed memory back to the system, which glibc otherwise
    // keeps in its heaps, so that the resident size does not grow scene by scene.
    if (new_scene) malloc_trim(0);
#endif
    scale_seen_ = e->time_scale();
    const int sig = ExitSignals::caught();
    if (stop || sig) saves_.save_now(engine::prefs(*e), e->real_time());
    else saves_.end_frame(engine::prefs(*e), e->real_time());
    tell_saving_state();
    if (sig) {
      // Said on stderr whatever the log's sinks: a scripted run ended so did not pass.
      std::fprintf(stderr, "siren: %s: the saved data is written; ending\n", ExitSignals::name(sig));
      ExitSignals::end();
    }
  });
  e->add_hook(engine::Engine::Hook::shutdown, [](float) {
    if (engine::prefs().dirty()) engine::prefs().flush();
  });
  if (o.register_game) scenes::register_game(*e);
  register_autopilot_commands(*this);  // the runner's drive and autopilot commands
}

void Session::save_now() {
  engine::Engine::Scope use(*engine_);
  saves_.save_now(engine::prefs(*engine_), engine_->real_time());
  tell_saving_state();
}

// The player hears once that progress is not being saved, and once that it is again; the
// retries in between stay quiet.
void Session::tell_saving_state() {
  const engine::PrefStore* store = &engine::prefs();
  std::string problem = store->save_problem();
#ifdef __EMSCRIPTEN__
  // In a page a save is kept only once the browser's store has it too.
  if (problem.empty() && engine::web::SaveFolder::covers(store->file())) problem = engine::web::SaveFolder::problem();
#endif
  const bool failing = !problem.empty();
  if (store != watched_store_) {
    watched_store_ = store;
    saving_failed_ = false;
  }
  if (failing == saving_failed_) return;
  saving_failed_ = failing;
  if (failing) engine::ui::Notice::show(*engine_, "Progress cannot be saved: " + problem, cannot_save_seconds);
  else engine::ui::Notice::show(*engine_, "Progress is being saved again", saved_again_seconds);
}

// The shutdown hook writes the store once the objects have had their last say.
Session::~Session() { engine_.reset(); }

void Session::frame() {
  engine_->frame(frame_ticks_);
  if (observer_) observer_();
}

void Session::frames(int n) {
  for (int i = 0; i < n && !engine_->quit_requested(); ++i) frame();
}

void Session::advance(double seconds) { frames(int(std::llround(seconds * fps_))); }

}  // namespace siren
