// The real binary where its surroundings fail: a display that cannot be reached, a video driver
// that does not work, saved data that is unreadable or cannot be written. Each run is bounded
// by `timeout`, so a run that hangs fails instead of holding up the suite.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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
  // Two kinds of bad size are told apart: "1280x" is not of the form WxH, while "0x720" is but
  // lies outside 64 to 16384. A frame cap of 59 is refused, yet 0 is accepted further down.
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {{"--window 1280", "WxH"},          {"--window 1280x", "WxH"},   {"--window 0x720", "64 to 16384"},
               {"--window 1280x720x2", "WxH"},    {"--window 99999x720", "64 to 16384"},
               {"--frame-cap 59", "frame-cap"},   {"--frame-cap -1", "frame-cap"}, {"--frame-cap fast", "frame-cap"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = siren("", std::string("--headless ") + c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Good values pass the check (headless ignores them and plays the demo's first frames).
  const Outcome ok = siren("", "--headless --window 2340x1080 --fullscreen --frame-cap 0 --script " +
                                   script("frames 2\nquit\n"));
  EXPECT_EQ(ok.code, 0) << ok.err;
}

#ifdef SIREN_HAS_WINDOW
TEST_F(CommandLineEdges, NoUsableWindowSaysSoInOneLineAndPlaysTheHeadlessDemo) {
  struct Case {
    const char* env;
    const char* why;
  } cases[] = {
      {"DISPLAY=:4242", "cannot reach DISPLAY=:4242"},
      {"DISPLAY=:4242 WAYLAND_DISPLAY=siren-nowhere-0", "cannot reach DISPLAY=:4242 nor WAYLAND_DISPLAY=siren-nowhere-0"},
      {"DISPLAY=:4242 SDL_VIDEODRIVER=bogus", "bogus not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    // The data folder is placed in the scratch folder, so the demo starts without saved data in
    // the first case and the later cases reuse what it left.
    const Outcome r = siren(c.env, "--data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    const auto err = lines_of(r.err);
    ASSERT_EQ(err.size(), 1u) << r.err;
    // rfind with position 0 can match at the start alone, which makes it a starts-with test.
    EXPECT_EQ(err[0].rfind("siren: no usable window: ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find(c.why), std::string::npos) << err[0];
    EXPECT_NE(err[0].find("; playing the demo headless"), std::string::npos) << err[0];
    const auto out = lines_of(r.out);
    ASSERT_FALSE(out.empty());
    // Exit code 0 does not show how far the demo got, so its last line is checked as well.
    EXPECT_EQ(out.back(), "demo: level end reached");
  }
}

TEST_F(CommandLineEdges, NoUsableWindowRunsAScenarioHeadlessAndAScreenshotFails) {
  const std::string scn = script("frames 2\nexpect scene Splash\n");
  Outcome r = siren("DISPLAY=:4242", "--script " + scn);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scenario passed: 1 expectations"), std::string::npos) << r.out;
  EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"siren: no usable window: cannot reach DISPLAY=:4242; running the scenario headless"});

  // A picture needs a window of some kind: with none at all the run fails, saying why.
  r = siren("SDL_VIDEODRIVER=bogus", "--screenshot '" + (dir / "shot.png").string() + "'");
  // Exit code 1 marks a run that failed, as against 2 for options that were refused.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(lines_of(r.err), std::vector<std::string>{"siren: no window for the screenshot: no display: bogus not available"});
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}
#endif

TEST_F(CommandLineEdges, AScriptedRunWithoutALogFilePrintsItsErrorLines) {
  fs::create_directories(dir / "data");
  // The JSON breaks off before its closing braces. The 5 in it must not be used: the scenario
  // expects TotalCash to be 0 and the run still passes.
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
  // Opening a FIFO for reading blocks until a writer comes, and here none does, so the game has to
  // notice the file type before it reads.
  ASSERT_EQ(::mkfifo((dir / "data" / "prefs.json").c_str(), 0600), 0);
  const Outcome r = siren("", "--headless --script " + script("set pref TotalCash 7\nframes 2\nexpect pref TotalCash 7\n") +
                              " --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(r.code, 0) << "a run that blocks is killed by timeout (124): " << r.err;
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "prefs.json")) << "saved afresh in its place";
}

// The runner sees the notice as the player would, in any scene, and the error reaches stderr.
TEST_F(CommandLineEdges, ASaveThatCannotBeWrittenIsShownToTheRunnerAndPrinted) {
  // A regular file stands where the data folder's parent should be, so the folder cannot be
  // created and saving fails with "Not a directory".
  std::ofstream(dir / "file") << "x";
  // The notice must outlive the change of scene and be gone after the last wait. The five `expect`
  // lines are the five expectations counted below.
  const std::string scn = script(
      "set pref TotalCash 200000\n"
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
  // Whole lines are compared, so a repeat of the same error would raise the count above 1.
  for (const auto& l : lines_of(r.err)) count += l == line ? 1 : 0;
  EXPECT_EQ(count, 1u) << "once, though retried every few seconds:\n" << r.err;
}

}  // namespace
