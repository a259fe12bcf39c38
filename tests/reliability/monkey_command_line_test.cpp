// `siren --headless --monkey EVENTS [--seed S]` from the command line: its summary, its exit
// code, the options it cannot go with, and no saved data of its own left behind.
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

// Runs the built binary through the shell and judges it by exit status and captured text. Each
// test gets a fresh directory whose tmp subdirectory becomes the child's TMPDIR; the captured
// output sits beside it, so the emptiness check sees only what the child left. Each siren() call
// replaces out and err, so check them before the next run.
class MonkeyCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("siren-monkey-cli-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir / "tmp");
  }
  void TearDown() override {
    // With an error_code, a failed removal does not throw out of teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  int siren(const std::string& args) {
    // A hung run is ended after 120 seconds and yields 124, which matches no expected code.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" + (dir / "tmp").string() + "' timeout 120 " +
                            SIREN_BINARY + " " + args + " >'" + (dir / "out").string() + "' 2>'" +
                            (dir / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    out = slurp(dir / "out");
    err = slurp(dir / "err");
    // -1 means the shell itself did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir;
  std::string out, err;
};

TEST_F(MonkeyCommandLine, PlaysItsEventsPrintsTheSummaryAndCleansUp) {
  ASSERT_EQ(siren("--headless --monkey 400 --seed 4"), 0) << err;
  // Searching backwards from position 0 can match only at the start, making this a prefix test.
  EXPECT_EQ(out.rfind("monkey: 400 events, ", 0), 0u) << out;
  EXPECT_NE(out.find(" 0 stuck, scenes: Splash "), std::string::npos) << out;
  EXPECT_NE(out.find("\nmonkey: seed 4, "), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the monkey's own saved data was left behind";
}

TEST_F(MonkeyCommandLine, NoEventsIsAnEmptyRun) {
  ASSERT_EQ(siren("--headless --monkey 0"), 0) << err;
  EXPECT_EQ(out.rfind("monkey: 0 events, 0 sessions, 0 stuck, scenes: none\n", 0), 0u) << out;
}

TEST_F(MonkeyCommandLine, RefusesWhatItCannotGoWith) {
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // child starts.
  std::ofstream(dir / "a.scn") << "quit\n";
  for (const std::string& args : std::vector<std::string>{"--monkey -5", "--monkey lots", "--monkey 10 --scene PCGamePlay",
                                                          "--monkey 10 --script '" + (dir / "a.scn").string() + "'"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(siren("--headless " + args), 2);
    EXPECT_EQ(out.find("monkey:"), std::string::npos) << out;
  }
}

}  // namespace
