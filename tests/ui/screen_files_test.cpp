// The game's screen files: where the game finds them, that each reads cleanly, and that a missing
// or broken one leaves its scene empty with one error line instead of stopping the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/layout/layout_loader.h"
#include "platform/ui/ui_system.h"
#include "scenes/UiKit.h"
#include "state/CrossSceneStatics.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::ui::LayoutLoader;

struct Screen {
  const char* scene;
  const char* file;
  const char* canvas;  // one of the canvases its file builds
};
const Screen screens[] = {
    {"Splash", "splash", "SplashCanvas"},
    {"PCMainMenu", "main_menu", "MenuCanvas"},
    {"PCLevelEnd", "level_end", "LevelEndCanvas"},
    {"PCGamePlay", "play_hud", "PlayHud"},
};

std::vector<std::string> errors_since(std::size_t mark) {
  std::vector<std::string> out;
  for (const auto& l : Log::since(mark))
    if (l.level == LogLevel::error) out.push_back(l.text);
  return out;
}

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("siren-screens-test-" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
};

// The ui folder beside the configuration in use; a configuration kept elsewhere, without one,
// uses the default's, where every screen file is.
TEST(ScreenFiles, TheUiFolderIsBesideTheConfiguration) {
  TempDir dir;
  fs::create_directories(dir.path / "with" / "ui");
  fs::create_directories(dir.path / "without");
  EXPECT_EQ(siren::Session::ui_folder(dir.path / "with" / "config.json"), dir.path / "with" / "ui");
  const fs::path shipped = siren::Session::default_config().parent_path() / "ui";
  EXPECT_EQ(siren::Session::ui_folder(dir.path / "without" / "config.json"), shipped);
  EXPECT_EQ(siren::Session::ui_folder(siren::Session::default_config()), shipped);
  for (const Screen& s : screens) EXPECT_TRUE(fs::is_regular_file(shipped / (std::string(s.file) + ".json"))) << s.file;

  siren::SessionOptions o;
  o.config = dir.path / "with" / "config.json";
  std::ofstream(*o.config) << "{}";
  siren::Session session(o);
  EXPECT_EQ(LayoutLoader::folder(), dir.path / "with" / "ui");
}

// Every scene's screen reads without a single error line, and its canvases are there.
TEST(ScreenFiles, EachScreenReadsCleanly) {
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.scene);
    state::reset_statics();
    siren::Session session;
    const std::size_t mark = Log::mark();
    session.engine().load_scene(s.scene);
    session.frame();
    EXPECT_EQ(errors_since(mark), std::vector<std::string>{});
    engine::Object* canvas = session.engine().find(s.canvas);
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->get<engine::ui::Canvas>());
    state::reset_statics();
  }
}

// A screen file that is missing, or is not JSON: one error line naming it, the scene plays on
// with nothing of that screen on the canvases.
TEST(ScreenFiles, AMissingOrBrokenFileLeavesAnEmptyScreen) {
  for (const bool broken : {false, true}) {
    for (const Screen& s : screens) {
      SCOPED_TRACE(std::string(s.scene) + (broken ? " broken" : " missing"));
      TempDir dir;
      const fs::path file = dir.path / (std::string(s.file) + ".json");
      if (broken)
        for (const Screen& each : screens)
          std::ofstream(dir.path / (std::string(each.file) + ".json")) << "{\"nodes\": [";
      state::reset_statics();
      siren::Session session;
      LayoutLoader::set_folder(dir.path);
      const std::size_t mark = Log::mark();
      session.engine().load_scene(s.scene);
      session.frame();
      const std::string line = "layout " + file.string() + (broken ? ": not JSON" : ": no such file") +
                               ": the screen stays empty";
      EXPECT_EQ(errors_since(mark), std::vector<std::string>{line});
      EXPECT_EQ(session.engine().find(s.canvas), nullptr);
      // Seconds of play over the empty screen, into whatever the scene goes on to.
      session.advance(8.0);
      for (const auto& l : Log::since(mark)) {
        if (l.level != LogLevel::error) continue;
        EXPECT_EQ(l.text.rfind("layout ", 0), 0u) << l.text;
      }
      state::reset_statics();
    }
  }
}

// At start every screen file, and each file it includes, is read and checked: each one that
// cannot be built is named once, in order, with why; a sound copy of the files has none.
TEST(ScreenFiles, TheStartCheckNamesEachDamagedFileOnce) {
  TempDir dir;
  const fs::path shipped = siren::Session::default_config().parent_path() / "ui";
  const fs::path ui = dir.path / "ui";
  fs::copy(shipped, ui);
  EXPECT_EQ(scenes::kit::damaged_screens(ui), std::vector<std::string>{});

  // Cut short, gone, and whole JSON that is no screen; the theme every screen includes, once.
  auto cut = [](const fs::path& f) {
    const auto size = fs::file_size(f);
    fs::resize_file(f, size / 2);
  };
  cut(ui / "theme.json");
  fs::remove(ui / "main_menu.json");
  std::ofstream(ui / "level_end.json") << R"({"include": ["theme.json"]})";
  cut(ui / "play_hud.json");
  EXPECT_EQ(scenes::kit::damaged_screens(ui),
            (std::vector<std::string>{(ui / "theme.json").string() + ": not JSON",
                                      (ui / "main_menu.json").string() + ": no such file",
                                      (ui / "level_end.json").string() + ": no list of \"nodes\"",
                                      (ui / "play_hud.json").string() + ": not JSON"}));
  // What the start logs for each, through the configuration beside the copy.
  const auto lines = siren::Session::damaged_files(dir.path / "config.json");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1],
            "the game's files are damaged: " + (ui / "main_menu.json").string() + ": no such file: reinstall the game");
}

}  // namespace
