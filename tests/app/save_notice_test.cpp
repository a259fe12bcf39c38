// The player is told on screen, in whatever scene is up, when progress stops being saved and
// when it is saved again; the retries in between stay quiet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/notice.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::ui::Notice;

namespace {

struct Presses : engine::Behaviour {
  int count = 0;
  void publish(engine::Operations& ops) override {
    ops.add("press", [this] { ++count; });
  }
};

// A menu whose button lies right under where the notice shows.
void build_menu(engine::Engine& e) {
  auto& canvas = e.create("MenuCanvas");
  canvas.add<engine::ui::Canvas>();
  auto& presses = e.create("Presses").add<Presses>();
  auto& button = e.create("TopButton", &canvas);
  button.add<engine::ui::Rect>(glm::vec2(0.5f, 0.f), glm::vec2(0.f, 124.f), glm::vec2(1000.f, 100.f));
  button.add<engine::ui::Button>().bind(presses, "press");
}

class SaveNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("siren-notice-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    siren::SessionOptions o;
    o.register_game = false;
    o.data_dir = dir;
    session = std::make_unique<siren::Session>(o);
    session->engine().register_scene("Play", [](engine::Engine& e) { e.create("Car"); });
    session->engine().register_scene("Menu", build_menu);
    session->engine().load_scene("Play");
    session->frame();
  }
  void TearDown() override {
    mend();
    session.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The data folder becomes a regular file: nothing can be saved in it.
  void break_folder() {
    fs::rename(dir, moved());
    std::ofstream(dir) << "x";
  }
  void mend() {
    std::error_code ec;
    if (!fs::exists(moved(), ec)) return;
    fs::remove(dir, ec);
    fs::rename(moved(), dir, ec);
  }
  fs::path moved() const { return dir.string() + "-moved"; }

  std::vector<engine::LogLine> lines_since(std::size_t mark, LogLevel level) const {
    std::vector<engine::LogLine> out;
    for (const auto& l : Log::since(mark))
      if (l.level == level && l.text.rfind("prefs:", 0) == 0) out.push_back(l);
    return out;
  }

  std::string saved_file() const {
    std::ifstream in(dir / "prefs.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  engine::Engine& e() { return session->engine(); }
  std::string shown() {
    const Notice* n = Notice::showing(e());
    return n ? n->text() : "(none)";
  }

  fs::path dir;
  std::unique_ptr<siren::Session> session;
};

TEST_F(SaveNotice, TellsOnceThatProgressIsNotSavedAndOnceThatItIsAgainInEveryScene) {
  engine::prefs().set_int("TotalCash", 1);
  session->frame();
  ASSERT_FALSE(engine::prefs().dirty());
  EXPECT_EQ(shown(), "(none)") << "nothing to tell while saving works";
  EXPECT_EQ(e().find(Notice::object_name), nullptr);
  const std::string before = saved_file();

  break_folder();
  const std::size_t mark = Log::mark();
  engine::prefs().set_int("TotalCash", 200000);
  session->frame();
  EXPECT_EQ(shown(), "Progress cannot be saved: Not a directory");
  engine::Object* notice = e().find(Notice::object_name);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->active());

  // Over the next scene too, where it takes no press from the button under it.
  e().load_scene("Menu");
  session->frames(2);
  ASSERT_EQ(e().active_scene(), "Menu");
  EXPECT_EQ(shown(), "Progress cannot be saved: Not a directory");
  EXPECT_TRUE(engine::ui::UiSystem::tap(e(), {640.f, 124.f}));
  EXPECT_EQ(e().find("Presses")->get<Presses>()->count, 1);

  // It goes after its time, and the retries of the next seconds neither bring it back nor log.
  session->advance(siren::Session::cannot_save_seconds + 4.0);
  EXPECT_EQ(shown(), "(none)");
  EXPECT_TRUE(e().find(Notice::object_name) != nullptr && !e().find(Notice::object_name)->active());
  EXPECT_TRUE(engine::prefs().dirty()) << "still unsaved";
  EXPECT_EQ(lines_since(mark, LogLevel::error).size(), 1u);

  mend();
  EXPECT_EQ(saved_file(), before) << "the previous save stays intact";
  session->advance(6.0);  // the next retry
  EXPECT_FALSE(engine::prefs().dirty());
  EXPECT_EQ(shown(), "Progress is being saved again");
  EXPECT_EQ(engine::PrefStore(dir).get_int("TotalCash"), 200000);
  const auto info = lines_since(mark, LogLevel::info);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].text, "prefs: saving " + (dir / "prefs.json").string() + " again");

  session->advance(siren::Session::saved_again_seconds + 0.5);
  EXPECT_EQ(shown(), "(none)");
  engine::prefs().set_int("TotalCash", 200001);
  session->advance(1.0);
  EXPECT_EQ(shown(), "(none)") << "a good save after a good save tells nothing";
  EXPECT_EQ(lines_since(mark, LogLevel::error).size(), 1u);
  EXPECT_EQ(lines_since(mark, LogLevel::info).size(), 1u);
}

// A paused game (time scale 0) still sees the notice go: its time is real time.
TEST_F(SaveNotice, GoesAfterItsRealTimeWhileTheGameIsPaused) {
  e().set_time_scale(0.f);
  Notice::show(e(), "Hello", 1.0);
  session->frame();
  EXPECT_EQ(shown(), "Hello");
  Notice::show(e(), "Replaced", 2.0);
  EXPECT_EQ(shown(), "Replaced");
  EXPECT_EQ(e().find_all(Notice::object_name).size(), 1u) << "one notice, its text replaced";
  session->advance(1.5);
  EXPECT_EQ(shown(), "Replaced");
  session->advance(1.0);
  EXPECT_EQ(shown(), "(none)");
}

}  // namespace
