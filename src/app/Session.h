#pragma once
// One running game: the engine with the preference store, input, UI, audio and physics wired in,
// and the game's scenes registered. The window, the headless demo, the scenario runner and the
// tests all stand the game up through this.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/prefs/save_schedule.h"

namespace engine {
class Config;
class PrefStore;
}

namespace siren {

struct SessionOptions {
  std::optional<std::filesystem::path> data_dir;  // none: an in-memory store (tests)
  std::uint32_t seed = 1;
  int fps = 60;                                 // headless frame rate
  bool register_game = true;                    // the game's scenes and templates
  std::optional<std::filesystem::path> config;  // none: default_config()
};

class Session {
 public:
  explicit Session(const SessionOptions& options = {});
  ~Session();  // writes the preference store one last time
  // The store is written when engine::SaveSchedule says: a change within a few tenths of a
  // second, the coins at the end of their frame, and at once on a scene change, a pause (time
  // scale to 0), save_now(), a caught signal and exit.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  engine::Engine& engine() { return *engine_; }
  int fps() const { return fps_; }

  // One fixed headless frame of 1/fps real seconds.
  void frame();
  // Runs after every frame() (a window draws the frame there during a scripted run).
  void set_frame_observer(std::function<void()> observer) { observer_ = std::move(observer); }
  void frames(int n);
  void advance(double real_seconds);  // whole frames covering the time
  // Writes what the store has unsaved now, not when the schedule would (the window lost focus).
  void save_now();

  // The default place of saved data: $XDG_DATA_HOME/siren-city or ~/.local/share/siren-city.
  static std::filesystem::path default_data_dir();
  // The configuration read without --config: find_config() for the running binary.
  static std::filesystem::path default_config();
  // Declares every group of settings the game reads (its own and the packages'), before the file
  // is read, so each key of the file is known.
  static void declare_settings(engine::Config& config);
  // Where config.json is looked for by a binary at `exe` (empty: unknown), in order: the install
  // layout around the binary (<bindir>/../share/siren-city/, then <bindir>/data/), the install
  // prefix it was built for, the source tree. A binary inside its own build tree reads the
  // source tree first, so an older installed copy never shadows the file being edited.
  static std::vector<std::filesystem::path> config_search_path(const std::filesystem::path& exe);
  // The first of those that exists; the first of them when none does (its load reports it).
  static std::filesystem::path find_config(const std::filesystem::path& exe);
  // The screens' layouts: the ui folder beside the configuration file in use, or, when that has
  // none (a --config kept elsewhere), the one beside the default configuration.
  static std::filesystem::path ui_folder(const std::filesystem::path& config);
  // The game's screen files beside that configuration (default_config() when none is given) that
  // cannot be built, each as the error line the start logs for it; empty for a sound install.
  static std::vector<std::string> damaged_files(const std::optional<std::filesystem::path>& config);
  // The exit code of a start that found the game's files damaged, in every mode.
  static constexpr int damaged_files_exit = 3;

  // How long the notices about saving stay on screen, in real seconds.
  static constexpr double cannot_save_seconds = 8.0;
  static constexpr double saved_again_seconds = 4.0;

 private:
  void tell_saving_state();

  std::unique_ptr<engine::Engine> engine_;
  int fps_;
  engine::Ticks frame_ticks_;
  engine::SaveSchedule saves_;
  std::uint64_t scenes_seen_ = 0;
  float scale_seen_ = 1.f;
  const engine::PrefStore* watched_store_ = nullptr;
  bool saving_failed_ = false;
  std::function<void()> observer_;
};

}  // namespace siren
