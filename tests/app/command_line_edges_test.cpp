// The real binary where its surroundings fail: a display that cannot be reached, a video driver
// that does not work, saved data that is unreadable or cannot be written. Each run is bounded
// by `timeout`, so a run that hangs fails instead of holding up the suite.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/xvfb.h"

namespace fs = std::filesystem;

namespace {

// `code` stays -1 unless the command exits normally. `out` and `err` hold the full text of the two
// streams.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up in the
// caller's expectations and not here.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A newline at the end adds no empty line: "a\n" gives one line and "" gives none. The tests that
// expect exactly one error line rely on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Gives each test a scratch folder of its own for the script, the captured output and the saved
// data. siren() runs the binary through the shell and script() writes the scenario it is to play.
class CommandLineEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("siren-edges-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir / "runtime");
    // The XDG rules ask for a runtime directory that its owner alone can access, hence mode 0700.
    fs::permissions(dir / "runtime", fs::perms::owner_all);
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // `env` is put before the command (VAR=value ...); the display variables of the machine the
  // tests run on are cleared first.
  Outcome siren(const std::string& env, const std::string& args) const {
    // The order matters: `env` first drops the display variables, then applies the assignments, so
    // a test's own DISPLAY or SDL_VIDEODRIVER survives the clearing. `args` reaches the shell as
    // written, which lets one string carry several options and quoted paths.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
                            (dir / "runtime").string() + "' SDL_AUDIODRIVER=dummy " + env + " timeout 60 " +
                            SIREN_BINARY + " " + args + " >'" + (dir / "out").string() + "' 2>'" +
                            (dir / "err").string() + "'";
    Outcome r;
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code, so it has to be unpacked. A run
    // stopped by `timeout` comes back as 124.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Each run overwrites the same two files, so they are read before another run can start.
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    return r;
  }

  std::string script(const std::string& text) const {
    const fs::path p = dir / "run.scn";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before its path is handed out. The name is fixed: a second call in the same test replaces
    // the first script.
    std::ofstream(p) << text;
    return p.string();
  }

  fs::path dir;
};

// The window's options are checked before anything runs: a bad value prints why and exits 2.
TEST_F(CommandLineEdges, WindowOptionsRefuseBadValues) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {{"--window 1280", "WxH"},
               {"--window 1280x", "WxH"},
               {"--window 0x720", "64 to 16384"},
               {"--window 1280x720x2", "WxH"},
               {"--window 99999x720", "64 to 16384"},
               {"--frame-cap 59", "frame-cap"},
               {"--frame-cap -1", "frame-cap"},
               {"--frame-cap fast", "frame-cap"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = siren("", std::string("--headless ") + c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Good values pass the check (headless ignores them and plays the demo's first frames).
  const Outcome ok = siren("", "--headless --window 2340x1080 --fullscreen --frame-cap 0 --no-menu-pace --script " +
                                   script("frames 2\nquit\n"));
  EXPECT_EQ(ok.code, 0) << ok.err;
}

// A value or a script line that cannot be what was meant stops the run before anything plays:
// exit 2 and why, a script's line by its number. A script's third line comes after two that
// would play (exit 1 would mean they did).
TEST_F(CommandLineEdges, MalformedValuesAndScriptLinesStopBeforePlay) {
  struct Case {
    const char* args;  // before the script, when there is one
    const char* line;  // the script's third line; none: no script
    const char* says;
  } cases[] = {
      {"--monkey 99999999999999999999", nullptr,
       "--monkey: EVENTS is a whole number from 0 to 9223372036854775807, got \"99999999999999999999\""},
      {"--monkey 9223372036854775808", nullptr, "EVENTS is a whole number from 0 to 9223372036854775807"},
      {"--monkey ''", nullptr, "EVENTS is a whole number from 0 to 9223372036854775807, got \"\""},
      {"--seed ''", "quit", "--seed: SEED is a whole number from 0 to 4294967295, got \"\""},
      {"--seed 4294967296", "quit", "SEED is a whole number from 0 to 4294967295"},
      {"--seed 0x10", "quit", "SEED is a whole number from 0 to 4294967295"},
      {"", "key NoSuchKey down", "run.scn:3: key: no key named \"NoSuchKey\""},
      {"", "key MouseRight down", "run.scn:3: key: no key named \"MouseRight\""},
      {"", "drive nan nan", "run.scn:3: drive takes a throttle and a steer from -1 to 1, got nan nan"},
      {"", "drive 0.5 2", "run.scn:3: drive takes a throttle and a steer from -1 to 1, got 0.5 2"},
      {"", "place-car nan nan",
       "run.scn:3: place-car X Z [YAW], place-car chase D or place-car behind NAME D, got nan nan"},
      {"", "place-car 10 20 inf", "run.scn:3: place-car X Z [YAW]"},
      {"", "place-car chase 1", "run.scn:3: place-car chase D: D from 3 to 200 metres"},
      {"", "autopilot on sideways", "run.scn:3: autopilot on takes accept, decline, ignore or once, got sideways"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " / " + (c.line ? c.line : "no script"));
    std::string args = std::string("--headless ") + c.args;
    if (c.line) args += " --script " + script(std::string("set pref TotalCash 5\nframes 2\n") + c.line + "\n");
    const Outcome r = siren("", args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("scenario passed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("monkey:"), std::string::npos) << r.out;
  }
  // Their well-formed neighbours pass the same checks.
  const Outcome ok = siren("", "--headless --seed 4294967295 --script " +
                                   script("key Escape down\nframes 1\nkey Escape up\nkey PadA down\nframes 1\n"
                                          "autopilot on decline once\nautopilot off\nquit\n"));
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(siren("", "--headless --monkey 0 --seed 0").code, 0);
}

#ifdef SIREN_HAS_WINDOW
TEST_F(CommandLineEdges, NoUsableWindowSaysSoInOneLineAndPlaysTheHeadlessDemo) {
  struct Case {
    const char* env;
    const char* why;
  } cases[] = {
      {"DISPLAY=:4242", "cannot reach DISPLAY=:4242"},
      {"DISPLAY=:4242 WAYLAND_DISPLAY=siren-nowhere-0",
       "cannot reach DISPLAY=:4242 nor WAYLAND_DISPLAY=siren-nowhere-0"},
      {"DISPLAY=:4242 SDL_VIDEODRIVER=bogus", "bogus not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    const Outcome r = siren(c.env, "--data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    const auto err = lines_of(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    EXPECT_EQ(err[0].rfind("siren: no usable window: ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find(c.why), std::string::npos) << err[0];
    EXPECT_NE(err[0].find("; playing the demo headless"), std::string::npos) << err[0];
    const auto out = lines_of(r.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "demo: level end reached");
  }
}

// SIGTERM ends a window run, plain or scripted, once the saved data is written, by the signal
// itself (a scripted run never reads as passed). The signal comes as soon as the window shows,
// before the run has much to save.
TEST_F(CommandLineEdges, AWindowRunQuitsOnSigtermAndSavesFirst) {
  SIREN_NEEDS_XVFB();
  struct Case {
    const char* what;
    const char* script;  // none: a plain run
    int code;
    const char* says;   // on stderr
    const char* saved;  // in prefs.json
  } cases[] = {
      {"plain", nullptr, 128 + SIGTERM, "siren: SIGTERM: the saved data is written; ending", "\"TotalCash\": 1234"},
      {"scripted", "set pref TotalCash 77\nwait 600\n", 128 + SIGTERM,
       "siren: SIGTERM: the saved data is written; ending", "\"TotalCash\": 77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = dir / c.what;
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << "{\"version\":1,\"ints\":{\"TotalCash\":1234},\"floats\":{}}";
    for (const char* f : {"pid", "rc", "log", "err"}) fs::remove(dir / f);
    const std::string args = (c.script ? "--script '" + script(c.script) + "' " : std::string()) + "--data-dir '" +
                             data.string() + "' --log '" + (dir / "log").string() + "'";
    // The game in the background of a shell under Xvfb, its pid and its exit code in files.
    const std::string inner = std::string(SIREN_BINARY) + " " + args + " 2>'" + (dir / "err").string() +
                              "' & echo $! >'" + (dir / "pid").string() + "'; wait $!; echo $? >'" +
                              (dir / "rc").string() + "'";
    std::ofstream(dir / "run.sh") << inner << "\n";
    const std::string cmd = "(env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR='" +
                            (dir / "runtime").string() + "' xvfb-run -a -n " + std::to_string(100 + ::getpid() % 3000) +
                            " sh '" + (dir / "run.sh").string() + "' >/dev/null 2>&1 &)";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto wait_for = [](auto ready) {
      for (int i = 0; i < 1200 && !ready(); ++i) ::usleep(50 * 1000);  // at most a minute
      return ready();
    };
    ASSERT_TRUE(wait_for([&] { return slurp(dir / "log").find(" quality\n") != std::string::npos; }))
        << "the window never showed:\n"
        << slurp(dir / "err");
    const pid_t pid = pid_t(std::stol(slurp(dir / "pid")));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const bool ended = wait_for([&] { return fs::exists(dir / "rc") && !slurp(dir / "rc").empty(); });
    if (!ended) ::kill(pid, SIGKILL);  // so that the suite goes on
    ASSERT_TRUE(ended) << "SIGTERM did not end the run";
    EXPECT_EQ(std::stoi(slurp(dir / "rc")), c.code) << slurp(dir / "err");
    EXPECT_NE(slurp(dir / "err").find(c.says), std::string::npos) << slurp(dir / "err");
    EXPECT_EQ(slurp(dir / "err").find("error: prefs"), std::string::npos) << slurp(dir / "err");
    const std::string saved = slurp(data / "prefs.json");
    EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Volume\": 1.0"), std::string::npos) << "the game's own writes were saved:\n" << saved;
  }
}

TEST_F(CommandLineEdges, NoUsableWindowRunsAScenarioHeadlessAndAScreenshotFails) {
  const std::string scn = script("frames 2\nexpect scene Splash\n");
  Outcome r = siren("DISPLAY=:4242", "--script " + scn);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scenario passed: 1 expectations"), std::string::npos) << r.out;
  EXPECT_EQ(lines_of(r.err), std::vector<std::string>{
                                 "siren: no usable window: cannot reach DISPLAY=:4242; running the scenario headless"});

  // A picture needs a window of some kind: with none at all the run fails, saying why.
  r = siren("SDL_VIDEODRIVER=bogus", "--screenshot '" + (dir / "shot.png").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(lines_of(r.err),
            std::vector<std::string>{"siren: no window for the screenshot: no display: bogus not available"});
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}
#endif

TEST_F(CommandLineEdges, AScriptedRunWithoutALogFilePrintsItsErrorLines) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.json") << "{\"version\":1,\"ints\":{\"TotalCash\":5";
  const Outcome r = siren("", "--headless --script " + script("frames 2\nexpect pref TotalCash 0\n") + " --data-dir '" +
                                  (dir / "data").string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  const auto err = lines_of(r.err);
  ASSERT_EQ(err.size(), 1u) << r.err;
  EXPECT_EQ(err[0].rfind("error: prefs: cannot read " + (dir / "data" / "prefs.json").string(), 0), 0u) << err[0];
  EXPECT_NE(err[0].find("kept it as"), std::string::npos) << err[0];
  EXPECT_EQ(r.out.find("error:"), std::string::npos) << "error lines go to stderr alone:\n" << r.out;
}

TEST_F(CommandLineEdges, AFifoAtTheSavePathIsSetAsideAndPlayGoesOn) {
  fs::create_directories(dir / "data");
  ASSERT_EQ(::mkfifo((dir / "data" / "prefs.json").c_str(), 0600), 0);
  const Outcome r = siren("", "--headless --script " +
                                  script("set pref TotalCash 7\nframes 2\nexpect pref TotalCash 7\n") +
                                  " --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(r.code, 0) << "a run that blocks is killed by timeout (124): " << r.err;
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "prefs.json")) << "saved afresh in its place";
}

// The runner sees the notice as the player would, in any scene, and the error reaches stderr.
TEST_F(CommandLineEdges, ASaveThatCannotBeWrittenIsShownToTheRunnerAndPrinted) {
  std::ofstream(dir / "file") << "x";
  const std::string scn = script("set pref TotalCash 200000\n"
                                 "frames 2\n"
                                 "expect active Notice\n"
                                 "expect text Notice \"Progress cannot be saved: Not a directory\"\n"
                                 "load PCMainMenu\n"
                                 "wait 1\n"
                                 "expect scene PCMainMenu\n"
                                 "expect text Notice \"Progress cannot be saved: Not a directory\"\n"
                                 "wait 10\n"
                                 "expect inactive Notice\n");
  const Outcome r = siren("", "--headless --script " + scn + " --data-dir '" + (dir / "file" / "data").string() + "'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scenario passed: 5 expectations"), std::string::npos) << r.out << r.err;
  const std::string line = "error: prefs: cannot save " + (dir / "file" / "data" / "prefs.json").string() +
                           ": cannot create a temp file: Not a directory";
  std::size_t count = 0;
  for (const auto& l : lines_of(r.err)) count += l == line ? 1 : 0;
  EXPECT_EQ(count, 1u) << "once, though retried every few seconds:\n" << r.err;
}

}  // namespace

#ifdef SIREN_HAS_WINDOW
// `--icon` writes the game's icon at the size asked, without a display or any data; a file that
// cannot be written is exit 1, an icon option without the file exit 2.
TEST_F(CommandLineEdges, IconIsWrittenAsAPngOfTheSizeAsked) {
  const fs::path png = dir / "icons" / "icon.png";
  const Outcome r = siren("", "--icon '" + png.string() + "' --icon-size 96 --icon-maskable");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string data = slurp(png);
  ASSERT_GT(data.size(), 24u);
  EXPECT_EQ(data.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    return (unsigned(std::uint8_t(data[at])) << 24) | (unsigned(std::uint8_t(data[at + 1])) << 16) |
           (unsigned(std::uint8_t(data[at + 2])) << 8) | unsigned(std::uint8_t(data[at + 3]));
  };
  EXPECT_EQ(be32(16), 96u);
  EXPECT_EQ(be32(20), 96u);

  std::ofstream(dir / "plain") << "x";
  const Outcome blocked = siren("", "--icon '" + (dir / "plain" / "icon.png").string() + "'");
  EXPECT_EQ(blocked.code, 1);
  EXPECT_NE(blocked.err.find("siren: --icon: cannot write"), std::string::npos) << blocked.err;
  for (const char* args : {"--icon-size 96", "--icon x.png --icon-size 8", "--icon-maskable"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(siren("", args).code, 2);
  }
}
#endif
