// When the game writes its saved data: a burst of changes is one write, not one a frame; the
// coins at the end of their frame; everything at once where a player may stop (a scene change,
// a pause, leaving the window, a signal); and never by a second copy of the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "app/ExitSignals.h"
#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/save_schedule.h"
#include "platform/ui/notice.h"

namespace fs = std::filesystem;

namespace {

class SavingTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("siren-saves-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  }
  void TearDown() override {
    session.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void start() {
    siren::SessionOptions o;
    o.register_game = false;
    o.data_dir = dir;
    session = std::make_unique<siren::Session>(o);
    session->engine().register_scene("Menu", [](engine::Engine& e) { e.create("Panel"); });
    session->engine().register_scene("Play", [](engine::Engine& e) { e.create("Car"); });
    session->engine().load_scene("Menu");
    session->frame();
  }

  engine::Engine& e() { return session->engine(); }
  // A write replaces the file: a new inode each time.
  ino_t inode() const {
    struct stat st {};
    return ::stat((dir / "prefs.json").c_str(), &st) == 0 ? st.st_ino : 0;
  }
  float volume_on_disk() const { return engine::PrefStore(dir).get_float("Volume", -1.f); }
  int frames_per_batch() const { return int(engine::SaveSchedule::batch_seconds * session->fps()); }

  // Frames, each after `change`, and the writes they made.
  int writes_over(int frames, const std::function<void(int)>& change) {
    int writes = 0;
    for (int i = 0; i < frames; ++i) {
      const ino_t before = inode();
      change(i);
      session->frame();
      writes += inode() != before ? 1 : 0;
    }
    return writes;
  }

  fs::path dir;
  std::unique_ptr<siren::Session> session;
};

// Dragging the volume slider wrote the whole file every frame: 120 renames and 240 fsyncs in two
// seconds, 21 s of them with a 10 MB file.
TEST_F(SavingTimes, ASliderDraggedOrABurstOfChangesIsAFewWritesNotOneAFrame) {
  start();
  const int drag = 120;
  const int writes = writes_over(drag, [](int i) { engine::prefs().set_float("Volume", float(i) / 120.f); });
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, drag / frames_per_batch() + 1) << "at most one write a batch";
  session->advance(engine::SaveSchedule::batch_seconds + 0.05);
  EXPECT_EQ(volume_on_disk(), float(drag - 1) / 120.f) << "the last value is written once the drag ends";

  // A burst shorter than a batch: one write.
  const int burst = writes_over(frames_per_batch() / 2, [](int i) { engine::prefs().set_int("SelectIem", i); });
  const ino_t before = inode();
  session->advance(1.0);
  EXPECT_EQ(burst + (inode() != before ? 1 : 0), 1);
  EXPECT_EQ(engine::PrefStore(dir).get_int("SelectIem"), frames_per_batch() / 2 - 1);
}

TEST_F(SavingTimes, CoinsAreWrittenAtTheEndOfTheirFrameWithEverythingElse) {
  start();
  engine::prefs().set_float("Volume", 0.25f);
  session->frame();
  ASSERT_NE(volume_on_disk(), 0.25f) << "a setting waits for its batch";
  // A purchase: the coins go and the car is owned in one frame, and so in one write.
  engine::prefs().set_int("TotalCash", 3700);
  engine::prefs().set_int("BuyItem2", 1);
  session->frame();
  engine::PrefStore saved(dir);
  EXPECT_EQ(saved.get_int("TotalCash"), 3700);
  EXPECT_EQ(saved.get_int("BuyItem2"), 1);
  EXPECT_EQ(saved.get_float("Volume"), 0.25f);
}

TEST_F(SavingTimes, WhereAPlayerMayStopEverythingIsWrittenAtOnce) {
  start();
  const std::pair<const char*, std::function<void(siren::Session&)>> moments[] = {
      {"a scene change",
       [](siren::Session& s) {
         s.engine().load_scene("Play");
         s.frame();
       }},
      {"the same scene again",
       [](siren::Session& s) {
         s.engine().load_scene("Play");
         s.frame();
       }},
      {"a pause",
       [](siren::Session& s) {
         s.engine().set_time_scale(0.f);
         s.frame();
       }},
      {"leaving the window", [](siren::Session& s) { s.save_now(); }},
  };
  float v = 0.1f;
  for (const auto& [what, moment] : moments) {
    SCOPED_TRACE(what);
    e().set_time_scale(1.f);
    session->advance(1.0);
    v += 0.1f;
    engine::prefs().set_float("Volume", v);
    session->frame();
    ASSERT_NE(volume_on_disk(), v) << "not yet: the batch is not over";
    moment(*session);
    EXPECT_EQ(volume_on_disk(), v);
  }
}

// SIGTERM (or Ctrl-C) ends the game as before, with its last changes written.
TEST_F(SavingTimes, ASignalEndsTheGameOnceItsChangesAreWritten) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::error_code ec;
    fs::remove_all(dir, ec);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      siren::ExitSignals::install();
      start();
      engine::prefs().set_float("Volume", 0.75f);
      session->frame();
      if (volume_on_disk() == 0.75f) ::_exit(4);  // written already: this would prove nothing
      ::raise(sig);
      session->frame();
      ::_exit(5);  // the frame should not have returned
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(volume_on_disk(), 0.75f);
  }
}

// A second copy of the game on the same saved data said nothing and wrote its own balance over
// the first one's.
TEST_F(SavingTimes, ASecondCopyOfTheGameSaysSoOnScreenAndWritesNothing) {
  {
    engine::PrefStore first(dir);
    first.set_int("TotalCash", 500);
    ASSERT_TRUE(first.flush());
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  struct Other {
    pid_t pid = ::fork();
    ~Other() {
      if (pid <= 0) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } other;
  ASSERT_GE(other.pid, 0);
  if (other.pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::PrefStore held(dir);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  start();
  const engine::ui::Notice* n = engine::ui::Notice::showing(e());
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->text(), "Progress cannot be saved: Another copy of the game is using this saved data");
  EXPECT_EQ(engine::prefs().get_int("TotalCash"), 500);
  engine::prefs().set_int("TotalCash", 100);
  e().load_scene("Play");
  session->advance(engine::SaveSchedule::retry_seconds + 1.0);
  session.reset();  // its exit writes nothing either
  EXPECT_EQ(engine::PrefStore(dir).get_int("TotalCash"), 500);
}

}  // namespace
