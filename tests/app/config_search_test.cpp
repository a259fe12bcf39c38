/*
 * Checks which config file the game picks for a given executable path. The parameterised cases lay
 * out real files under a temp root and ask find_config for the winner, while the plain tests look
 * at the ordered list from config_search_path or at a binary placed inside the build tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Session.h"

namespace {

namespace fs = std::filesystem;
using siren::Session;

// Path equality compares the text, so Session must spell this path the same way for the checks
// below to hold.
const fs::path source_config = fs::path(SIREN_SOURCE_DIR) / "data" / "config.json";

fs::path this_binary() { return fs::read_symlink("/proc/self/exe"); }

// An output stream creates no folders, so the parents are made first.
void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "{}";
}

// A game folder laid out under `root`, with config files at the given places (relative to root).
struct Layout {
  const char* name;
  const char* exe;
  std::vector<const char*> configs;
  const char* found;  // relative to root
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class ConfigSearch : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("siren-config-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same pid may have left, since a stray config file
    // would change the winner.
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_P(ConfigSearch, FindsTheFirstPlaceThatHasOne) {
  const Layout& l = GetParam();
  for (const char* c : l.configs) touch(root / c);
  fs::path exe = root / l.exe;
  // The executable is never created; only its path matters. The expected path is normalised
  // because "bin/../share" and "share" do not compare equal.
  EXPECT_EQ(Session::find_config(exe), (root / l.found).lexically_normal());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ConfigSearch,
    ::testing::Values(Layout{"Installed",
                             "prefix/bin/siren",
                             {"prefix/share/siren-city/config.json"},
                             "prefix/share/siren-city/config.json"},
                      Layout{"UnpackedFolder", "game/siren", {"game/data/config.json"}, "game/data/config.json"},
                      Layout{"InstallLayoutBeforeDataFolder",
                             "prefix/bin/siren",
                             {"prefix/bin/data/config.json", "prefix/share/siren-city/config.json"},
                             "prefix/share/siren-city/config.json"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ConfigSearchPath, EndsWithTheSourceTreeOnceAndNamesTheInstallLayoutFirst) {
  fs::path exe = fs::temp_directory_path() / "siren-config-none" / "bin" / "siren";
  auto path = Session::config_search_path(exe);
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), (exe.parent_path() / ".." / "share" / "siren-city" / "config.json").lexically_normal());
  EXPECT_EQ(path.back(), source_config);
  EXPECT_EQ(std::count(path.begin(), path.end(), source_config), 1);
}

TEST(ConfigSearchPath, AnUnknownBinaryStillHasThePrefixAndTheSourceTree) {
  auto path = Session::config_search_path({});
  // With no executable path only two places remain, the last being the source tree.
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path.back(), source_config);
}

// A binary inside its build tree reads the file being edited, even with an installed copy
// laid out around it.
TEST(ConfigSearchPath, ABuildTreeBinaryReadsTheSourceTreeFirst) {
  // Placed beside the running test binary, so the made-up executable counts as part of the build
  // tree.
  fs::path tree = this_binary().parent_path() / ("config-search-" + std::to_string(::getpid()));
  touch(tree / "share" / "siren-city" / "config.json");
  fs::path found = Session::find_config(tree / "bin" / "siren");
  // The folder goes before the checks, so a failed one leaves nothing in the build tree.
  fs::remove_all(tree);
  EXPECT_EQ(found, source_config);
  EXPECT_EQ(Session::default_config(), source_config);
}

}  // namespace
