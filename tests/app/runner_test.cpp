/*
 * Runs scenario scripts at two levels: in process, with ScenarioRunner over a Session that holds a
 * small hand-built scene, and through the real binary started by a shell. In process, a script's
 * clicks, taps and calls reach the operations of one behaviour, which write log lines and hide a
 * panel, and later script lines expect those effects. A second fixture puts a full-screen test ad
 * over the same scene before the script starts. The exit codes checked are 0 for a pass, 1 for a
 * step that failed in play, 2 for input refused before play and 3 for damaged game files.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/ads_sdk/full_screen_touch.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/CrossSceneStatics.h"

namespace {

using siren::ScenarioRunner;
using siren::Session;
using siren::SessionOptions;

// A small scene with one of everything the runner can look at.
struct Panel : engine::Behaviour {
  // Set by build_test_scene once the panel exists, which is after this behaviour is added;
  // press_ok tests it before use.
  engine::Ref<engine::Object> panel;
  int presses = 0, last_arg = -1;
  // Logging the pref here shows when a script's first lines take effect: "set pref Boot 7" before
  // any frame must give "panel start 7", not 0.
  void on_start() override { engine::log("panel start " + std::to_string(engine::prefs().get_int("Boot"))); }
  // The names given here are what buttons bind to and what a script's `click` and `call` look up.
  // modeSelection takes a whole number, so `call Controller modeSelection` without one is reported
  // as a mismatch.
  void publish(engine::Operations& ops) override {
    ops.add("press_ok", [this] {
      ++presses;
      if (panel) panel->set_active(false);
      engine::log("OK pressed");
    });
    ops.add_int("modeSelection", [this](int m) {
      last_arg = m;
      engine::log("mode " + std::to_string(m));
    });
    ops.add("Later", [] { engine::log("later ran"); });
  }
};

// Scripts find these objects by name, so renaming one breaks the scripts and the expected messages
// below. The names and positions are part of the tests.
void build_test_scene(engine::Engine& e) {
  auto& canvas = e.create("Canvas");
  canvas.add<engine::ui::Canvas>();
  auto& ctl = e.create("Controller");
  auto& behaviour = ctl.add<Panel>();
  auto& panel = e.create("PCInstructionPannel", &canvas);
  panel.add<engine::ui::Rect>(glm::vec2(0.5f), glm::vec2(0.f), glm::vec2(600.f, 400.f));
  panel.add<engine::ui::Image>();
  behaviour.panel = &panel;
  auto& ok = e.create("PCOkButton", &panel);
  ok.add<engine::ui::Rect>(glm::vec2(0.5f), glm::vec2(0.f, 100.f), glm::vec2(200.f, 80.f));
  ok.add<engine::ui::Button>().bind(behaviour, "press_ok");
  auto& text = e.create("PCInstructionText", &panel);
  // The quotes and the line break make the runner handle escapes both ways: when it reads the
  // expected text and when it prints the actual text in a failure.
  text.add<engine::ui::Text>("Hello \"there\"\nline two");
  for (int m = 1; m <= 2; ++m) {
    auto& b = e.create("Mode" + std::to_string(m), &canvas);
    // The anchors fix where scripts must tap. On a 1280 by 720 screen Mode1 is at 0.1 * 1280 = 128
    // and 0.9 * 720 = 648, the point used by `tap 128 648`.
    b.add<engine::ui::Rect>(glm::vec2(0.1f * float(m), 0.9f), glm::vec2(0.f), glm::vec2(100.f, 80.f));
    b.add<engine::ui::Button>().bind(behaviour, "modeSelection", m);
  }
  // Two active buttons share one operation, so `click Later` cannot choose and fails with "got 2".
  // `call Controller Later` names the object instead and works.
  auto& twin1 = e.create("Twin1", &canvas);
  twin1.add<engine::ui::Button>().bind(behaviour, "Later");
  auto& twin2 = e.create("Twin2", &canvas);
  twin2.add<engine::ui::Button>().bind(behaviour, "Later");
  auto& slider = e.create("VolumeSlider", &canvas);
  slider.add<engine::ui::Slider>().set_value_silently(0.25f);
  auto& music = e.create("mainMenuBgMusic");
  music.add<engine::AudioSource>("music", true).play();
}

struct Runner : ::testing::Test {
  std::unique_ptr<Session> session;
  void SetUp() override {
    // The statics outlive a session, so they are put back first; otherwise a value left by one
    // test could reach the `expect static` lines of the next.
    state::reset_statics();
    SessionOptions o;
    // The tests register their own scenes: Test is the one played, Other the target of `load`.
    o.register_game = false;
    session = std::make_unique<Session>(o);
    session->engine().register_scene("Test", build_test_scene);
    session->engine().register_scene("Other", [](engine::Engine& e) { e.create("OtherThing"); });
    // Loading plays no frame. AMalformedLineRunsNothing relies on the frame count still being 0
    // when its script begins.
    session->engine().load_scene("Test");
  }
  // Each call makes a new runner over the same session, so a second script goes on from the state
  // the first one left. "t.scn" is only the name shown in messages; no such file is opened.
  int run(const std::string& script) {
    std::istringstream in(script);
    ScenarioRunner r(*session, "t.scn");
    return r.run(in);
  }
};

TEST_F(Runner, EveryCommandAndExpectationPasses) {
  testing::internal::CaptureStdout();
  // The order of the lines matters. `expect no-log "OK pressed"` passes right after `expect log`
  // found that text, so a matched line is not seen again. The mouse goes from 600 to 650 with a
  // frame between, and those 50 pixels read as 5 on the "Mouse X" axis.
  int rc = run(R"(# prefs set before the first frame are what the scene's start reads
set pref Boot 7
set pref Ratio 0.5
frames 1
expect log "panel start 7"
expect scene Test
expect active PCInstructionPannel
expect text PCInstructionText "Hello \"there\"\nline two"
expect interactable PCOkButton
expect value VolumeSlider 0.25
expect pref Boot 7
expect pref Ratio 0.5
expect pref Missing 0
expect static GameManager.PCLevelTime 0
expect static PCMainUI.isShowOpenAd 1
expect playing mainMenuBgMusic
expect time-scale 1
expect listener-volume 1
click press_ok
expect inactive PCInstructionPannel
expect log "OK pressed"
expect no-log "OK pressed"
tap 128 648
expect log "mode 1"
call Controller Later
expect log "later ran"
hold Horizontal 0.5
release Horizontal
key Space down
key Space up
mouse 600 400
mouse right down
wheel -2
frames 1
mouse 650 400
frames 1
expect axis "Mouse X" 5
mouse right up
wait 0.5
load Other
frames 1
expect scene Other
screenshot /tmp/never.png
quit
expect scene Nowhere
)");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, 0);
  // There are 21 `expect` lines before `quit`. The one after it names a scene that does not exist,
  // so the run would fail if `quit` did not end it.
  EXPECT_NE(out.find("scenario passed: 21 expectations"), std::string::npos) << out;
}

// One script that must not pass, the exit code it gives, and a piece of the message that must
// appear on stderr. A piece is enough, so some cases leave out the file and line.
struct Failing {
  const char* script;
  int code;
  const char* message;
};

// Runner already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RunnerFailures : public Runner, public ::testing::WithParamInterface<Failing> {};

TEST_P(RunnerFailures, ReportFileLineAndExitCode) {
  testing::internal::CaptureStderr();
  int rc = run(GetParam().script);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, GetParam().code);
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// Code 1 means the script was well formed and a step failed in play; code 2 means a line was
// refused first. The limits are tried from both sides: 86400 seconds at 60 frames each is 5184000
// frames, which is accepted, and 5184001 is not. A pref value with a decimal point is taken as a
// float, so 1.0e39 is "beyond a float", while 1e10 and 5e-1 have no point and are refused as whole
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerFailures,
    ::testing::Values(
        Failing{"frames 1\nexpect text PCInstructionText \"Bye\"\n", 1,
                "t.scn:2: expected text \"Bye\" on PCInstructionText, got \"Hello \\\"there\\\"\\nline two\""},
        Failing{"frames 1\nexpect scene Other\n", 1, "t.scn:2: expected scene Other, got Test"},
        Failing{"frames 1\nclick Later\n", 1, "t.scn:2: expected one active interactable button bound to Later, got 2"},
        Failing{"frames 1\nclick nothing\n", 1, "got 0"},
        Failing{"frames 1\nexpect active Ghost\n", 1, "got no object named Ghost"},
        Failing{"frames 1\nexpect log \"never said\"\n", 1, "t.scn:2: expected log \"never said\", got no such line"},
        Failing{"frames 1\nexpect static Nobody.value 1\n", 1, "got no such static"},
        Failing{"frames 1\ncall Controller nothing\n", 1, "expected an operation nothing on Controller"},
        Failing{"frames 1\ncall Controller modeSelection\n", 1, "got a mismatch"},
        Failing{"frames 1\nload Nowhere\n", 1, "expected a scene named Nowhere"},
        Failing{"frames 1\nlift 3\n", 1, "t.scn:2: expected finger 3 down, got it up"},
        Failing{"frames 1\ntouch 0 Ghost\n", 1, "expected an object named Ghost to touch, got none"},
        // malformed lines stop the run before anything plays
        Failing{"frames 1\nfly away\n", 2, "t.scn:2: unknown command \"fly\""},
        Failing{"wait soon\n", 2, "t.scn:1: wait needs seconds"},
        Failing{"expect text A \"open\n", 2, "t.scn:1: unterminated quoted text"},
        Failing{"expect value A\n", 2, "t.scn:1: wrong number of arguments for expect value"},
        Failing{"key Space sideways\n", 2, "t.scn:1: key needs down or up"},
        Failing{"set pref A lots\n", 2, "t.scn:1: set pref KEY VALUE"},
        Failing{"touch 10 5 5\n", 2, "t.scn:1: touch needs a finger from 0 to 9"},
        Failing{"touch 0 5 near\n", 2, "t.scn:1: touch ID X Y, or touch ID OBJECT"},
        Failing{"expect camera-clear now\n", 2, "t.scn:1: wrong number of arguments for expect camera-clear"},
        Failing{"frames 1\nexpect camera-clear\n", 1, "t.scn:2: expected camera-clear, got no camera drawing the world"},
        Failing{"expect car-turning sideways\n", 2, "t.scn:1: expect car-turning left, right or straight"},
        // flags read as 1 and 0, so a wrong one fails like any number
        Failing{"frames 1\nexpect static PCMainUI.isShowOpenAd false\n", 1,
                "t.scn:2: expected static PCMainUI.isShowOpenAd false, got 1"},
        // waits and frame counts: none negative, non-finite, or beyond a day of play a line
        Failing{"wait -1\n", 2, "t.scn:1: wait takes 0 to 86400 seconds, got -1"},
        Failing{"wait -0.01\n", 2, "t.scn:1: wait takes 0 to 86400 seconds"},
        Failing{"wait 86400.5\n", 2, "t.scn:1: wait takes 0 to 86400 seconds"},
        Failing{"wait 1e12\n", 2, "t.scn:1: wait takes 0 to 86400 seconds"},
        Failing{"wait inf\n", 2, "t.scn:1: wait needs seconds"}, Failing{"wait nan\n", 2, "t.scn:1: wait needs seconds"},
        Failing{"frames -1\n", 2, "t.scn:1: frames takes 0 to 5184000 frames (a day at 60 per second), got -1"},
        Failing{"frames 5184001\n", 2, "t.scn:1: frames takes 0 to 5184000 frames"},
        // the largest of each is a line like any other: the run stops at the next one
        Failing{"wait 86400\nframes 5184000\nwait 0\nframes 0\nfly\n", 2, "t.scn:5: unknown command \"fly\""},
        // an int pref must fit in 32 bits; a float one in a float
        Failing{"set pref A 2147483648\n", 2, "t.scn:1: set pref 2147483648 is not a 32-bit whole number"},
        Failing{"set pref A -2147483649\n", 2, "t.scn:1: set pref -2147483649 is not a 32-bit whole number"},
        Failing{"set pref A 1e10\n", 2, "t.scn:1: set pref 1e10 is not a 32-bit whole number"},
        Failing{"set pref A 5e-1\n", 2, "t.scn:1: set pref 5e-1 is not a 32-bit whole number"},
        Failing{"set pref A 1.0e39\n", 2, "t.scn:1: set pref 1.0e39 is beyond a float"},
        Failing{"tap 1e39 5\n", 2, "t.scn:1: tap needs two numbers"},
        Failing{"hold Horizontal -1e39\n", 2, "t.scn:1: hold needs a value"},
        Failing{"mouse left sideways\n", 2, "t.scn:1: mouse left|right|middle needs down or up"},
        Failing{"mouse 5 near\n", 2, "t.scn:1: mouse X Y, or mouse left|right|middle down|up"},
        Failing{"mouse 5\n", 2, "t.scn:1: wrong number of arguments for mouse"},
        Failing{"wheel lots\n", 2, "t.scn:1: wheel needs a number of notches"}));

TEST_F(Runner, PrefsAtTheEdgesOf32BitsAndFlagsAsNumbers) {
  testing::internal::CaptureStderr();
  // Low and High are the two ends of the 32-bit range, one step inside the values refused above.
  // 1e5 has no decimal point and still counts as a whole number, 100000. true and false compare as
  // 1 and 0, so a pref that was never set, which reads as 0, matches false.
  int rc = run(R"(set pref Low -2147483648
set pref High 2147483647
set pref Round 1e5
frames 1
expect pref Low -2147483648
expect pref High 2147483647
expect pref Round 100000
expect static PCMainUI.isShowOpenAd true
expect static GameManager.ISPCLevelCompleted false
expect pref Missing false
expect value VolumeSlider 0.25
)");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 0) << err;
  // Read straight from the store, so the check does not depend on how the runner reads or compares
  // numbers.
  EXPECT_EQ(engine::prefs().get_int("Low"), INT32_MIN);
  EXPECT_EQ(engine::prefs().get_int("High"), INT32_MAX);
}

// A full-screen test interstitial on screen until something closes it.
struct RunnerUnderAd : Runner {
  // Filled by the load callback, and held here so that the ad and its event handlers last for the
  // whole test.
  std::shared_ptr<engine::ads::InterstitialAd> ad;
  int ad_clicks = 0;
  void SetUp() override {
    Runner::SetUp();
    // A reference to the test network's own settings, changed before the load that depends on
    // them. With auto_close off the ad stays until a script closes it; no latency and a fill rate
    // of 1 let the load answer within the two frames played below.
    auto& net = engine::ads::TestNetwork::settings();
    net.auto_close = false;
    net.load_latency = 0.0;
    net.fill_rate = 1.0;
    // An error leaves `ad` empty, and the ASSERT after the frames then stops the test before its
    // body runs.
    engine::ads::InterstitialAd::load("unit", {}, [&](auto a, auto err) {
      if (!err) ad = a;
    });
    session->frames(2);
    ASSERT_TRUE(ad);
    // The handlers are in place before show(), so no event is missed. Clicks are counted in a
    // member, while closing is written to the log, where scripts can expect it.
    ad->events.clicked = [this] { ++ad_clicks; };
    ad->events.closed = [] { engine::log("test ad closed"); };
    ad->show();
    session->frames(1);
    ASSERT_TRUE(engine::ads::FullScreenTouch::covering());
  }
};

TEST_F(RunnerUnderAd, AClickOnAButtonBeneathFailsAndPressesNothing) {
  // The check below then looks only at lines logged from here on.
  const std::size_t mark = engine::Log::mark();
  testing::internal::CaptureStderr();
  int rc = run("frames 1\nexpect active PCInstructionPannel\nclick press_ok\nexpect scene Test\n");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 1);
  EXPECT_NE(err.find("t.scn:3: expected to click press_ok, got a full-screen ad over the screen"), std::string::npos)
      << err;
  EXPECT_FALSE(engine::Log::contains_since(mark, "OK pressed"));
  EXPECT_TRUE(engine::ads::FullScreenTouch::covering());
}

TEST_F(RunnerUnderAd, TapsAndFingersLandOnTheAd) {
  // The centres are read while the ad is up and put into the scripts as plain coordinates.
  const glm::vec2 close = engine::ads::FullScreenTouch::close_area().center();
  const glm::vec2 visit = engine::ads::FullScreenTouch::visit_area().center();
  testing::internal::CaptureStdout();
  // On the ad away from its buttons, then on its visit button: the mode button beneath the first
  // tap and the finger never hear of either.
  int rc = run(fmt::format(R"(tap 128 648
touch 0 128 648
touch 1 128 648
lift 1
lift 0
frames 1
expect no-log "mode 1"
tap {} {}
frames 1
expect no-log "mode 1"
)",
                           visit.x, visit.y));
  EXPECT_EQ(rc, 0);
  // Only the tap on the visit button counts. The first tap and the two fingers landed on the ad
  // but on neither button, and a visit does not close the ad.
  EXPECT_EQ(ad_clicks, 1);
  EXPECT_TRUE(engine::ads::FullScreenTouch::covering());
  // A tap on the close button closes it; the next tap reaches the game again.
  rc = run(fmt::format("tap {} {}\nframes 1\ntap 128 648\nexpect log \"mode 1\"\n", close.x, close.y));
  // The same `tap 128 648` that did nothing under the ad now reaches Mode1, in the same session.
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(engine::ads::FullScreenTouch::covering());
  // One capture spans both runs; it has to be ended, though its text is not needed.
  testing::internal::GetCapturedStdout();
}

TEST_F(RunnerUnderAd, AFingerLiftedOnTheCloseButtonClosesTheAd) {
  const glm::vec2 close = engine::ads::FullScreenTouch::close_area().center();
  testing::internal::CaptureStdout();
  // The first finger down holds the ad; a second one presses nothing; the first slides onto the
  // close button and lifts there.
  int rc = run(fmt::format(R"(touch 0 300 300
touch 1 {0} {1}
lift 1
frames 2
expect no-log "test ad closed"
touch 0 {0} {1}
frames 1
expect no-log "test ad closed"
lift 0
frames 1
expect log "test ad closed"
)",
                           close.x, close.y));
  // The script sends the second finger to the close button first, where lifting it does nothing.
  // Then it slides the first finger there and plays a frame before lifting it, to show that the
  // lift closes the ad and not the arrival.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(engine::ads::FullScreenTouch::covering());
  EXPECT_EQ(ad_clicks, 0);
}

TEST_F(Runner, AMalformedLineRunsNothing) {
  testing::internal::CaptureStderr();
  // The first two lines are valid and would leave their marks if played, Boot at 3 and one frame
  // counted. Both staying at 0 shows that the whole script is checked before its first line runs.
  int rc = run("set pref Boot 3\nframes 1\nfly\n");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, 2);
  EXPECT_EQ(engine::prefs().get_int("Boot"), 0);
  EXPECT_EQ(session->engine().frame_count(), 0u);
}

// The command line, through the real binary.
int siren(const std::string& args) {
  // The shell splits `args` at spaces, so a path passed in must not contain any.
  std::string cmd = std::string(SIREN_BINARY) + " " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  // The exit code sits inside the wait status and must be taken out. -1 stands for a shell that
  // did not exit normally and equals no code expected below.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, ExitCodes) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("siren-cli-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  std::string pass = write("pass.scn", "set pref TotalCash 5\nframes 2\nexpect pref TotalCash 5\n");
  // The same expectation as in pass.scn without the line that sets the pref, so it fails only when
  // no saved data already holds TotalCash 5.
  std::string fail = write("fail.scn", "frames 1\nexpect pref TotalCash 5\n");
  std::string bad = write("bad.scn", "frames many\n");
  std::string data = (dir / "data").string();
  EXPECT_EQ(siren("--help"), 0);
  EXPECT_EQ(siren("--version"), 0);
  EXPECT_EQ(siren("--no-such-option"), 2);
  EXPECT_EQ(siren("--headless --script " + pass + " --data-dir " + data), 0);
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.json")) << "the run's saved data lands in --data-dir";
  // The "-2" gives this run a data folder of its own. The first run saved TotalCash 5 in `data`,
  // and with that folder this script would pass.
  EXPECT_EQ(siren("--headless --script " + fail + " --data-dir " + data + "-2"), 1);
  EXPECT_EQ(siren("--headless --script " + bad), 2);
  // The script is the one that passed above, so the 2 comes from the scene's name alone.
  EXPECT_EQ(siren("--headless --script " + pass + " --scene NoSuchScene"), 2);
  EXPECT_EQ(siren("--headless --fps 0"), 2);
  fs::remove_all(dir);
}

// A --config that cannot be read stops before anything runs; a readable one with bad values
// plays on the defaults and says so on stderr, one line a value.
TEST(CommandLine, ConfigFileProblems) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("siren-cli-config-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "pass.scn") << "frames 2\n";
  const std::string script = " --headless --script " + (dir / "pass.scn").string() + " --data-dir " +
                             (dir / "data").string();
  const std::string err = (dir / "stderr.txt").string();
  // Returns the exit code and all of stderr. The shell empties the file at each run, so no text
  // carries over, and comparing the whole text makes an extra line fail too.
  auto run = [&](const std::string& config) {
    const std::string cmd = std::string(SIREN_BINARY) + script + " --config " + config + " >/dev/null 2>" + err;
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  };

  auto [folder_rc, folder_err] = run(dir.string());
  EXPECT_EQ(folder_rc, 2);
  EXPECT_EQ(folder_err, "siren: --config " + dir.string() + ": is a folder, not a file\n");
  auto [missing_rc, missing_err] = run((dir / "none.json").string());
  EXPECT_EQ(missing_rc, 2);
  EXPECT_EQ(missing_err, "siren: --config " + (dir / "none.json").string() + ": no such file\n");

  const fs::path locked = dir / "locked.json";
  std::ofstream(locked) << "{}";
  fs::permissions(locked, fs::perms::none);
  if (::access(locked.c_str(), R_OK) != 0) {  // root reads it anyway
    auto [locked_rc, locked_err] = run(locked.string());
    EXPECT_EQ(locked_rc, 2);
    EXPECT_EQ(locked_err, "siren: --config " + locked.string() + ": Permission denied\n");
  }

  // One misspelt key and one value out of range. The garage entry comes first in the file but the
  // ads line is expected first on stderr, so the order of the messages is checked as well.
  std::ofstream(dir / "bad.json") << R"({"garage": {"truck_upgrade_price": -5}, "ads": {"fil_rate": 0}})";
  auto [bad_rc, bad_err] = run((dir / "bad.json").string());
  EXPECT_EQ(bad_rc, 0);
  EXPECT_EQ(bad_err,
            "warning: config /ads/fil_rate: no such setting, ignored\n"
            "error: config /garage/truck_upgrade_price (coins for one truck capacity upgrade): -5 is not a whole "
            "number of coins from 0 to 2147483647: using the default 400\n");
  fs::remove_all(dir);
}

// A damaged install (a screen file cut short or gone) stops every headless mode before it plays:
// one error line naming the file on stderr, and exit 3. The same files whole play as usual.
TEST(CommandLine, DamagedScreenFilesStopBeforeAnythingPlays) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("siren-cli-damaged-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path data = dir / "data";
  // The files are damaged in a copy, so the real data folder stays as it is. The whole folder is
  // copied because the screen files are read from `ui` beside the config file passed in.
  fs::copy(Session::default_config().parent_path(), data, fs::copy_options::recursive);
  std::ofstream(dir / "pass.scn") << "frames 2\n";
  const std::string err = (dir / "stderr.txt").string();
  auto run = [&](const std::string& mode) {
    const std::string cmd = std::string(SIREN_BINARY) + " " + mode + " --config " + (data / "config.json").string() +
                            " --data-dir " + (dir / "save").string() + " >/dev/null 2>" + err;
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  };
  const std::string script = "--headless --script " + (dir / "pass.scn").string();
  // The untouched copy must play first; only then does a 3 below come from the damage.
  EXPECT_EQ(run(script).first, 0);

  for (const char* screen : {"main_menu", "play_hud", "level_end"}) {
    for (const bool gone : {false, true}) {
      SCOPED_TRACE(std::string(screen) + (gone ? " gone" : " cut"));
      const fs::path file = data / "ui" / (std::string(screen) + ".json");
      const fs::path whole = dir / "whole.json";
      // Keeps the whole file aside; each round overwrites the copy from the round before.
      fs::copy_file(file, whole, fs::copy_options::overwrite_existing);
      if (gone) fs::remove(file);
      else fs::resize_file(file, fs::file_size(file) / 3);
      const std::string line = "error: the game's files are damaged: " + file.string() +
                               (gone ? ": no such file" : ": not JSON") + ": reinstall the game\n";
      // Compares the code and all of stderr together, so a second error line would fail the test.
      EXPECT_EQ(run(script), std::pair(3, line));
      if (!gone) {
        EXPECT_EQ(run("--headless"), std::pair(3, line)) << "the demo";
        EXPECT_EQ(run("--headless --monkey 20"), std::pair(3, line));
      }
      // Put back before the next round, so that each run has one damaged file and the error can
      // name only that one.
      fs::copy_file(whole, file, fs::copy_options::overwrite_existing);
    }
  }
  // Plays again once all three files are restored, so the refusals left nothing behind in the save
  // folder that stops a later run.
  EXPECT_EQ(run(script).first, 0);
  fs::remove_all(dir);
}

}  // namespace
