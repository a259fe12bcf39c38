// The file log rotates: past its size cap the file becomes "name.1" and so on up to a few old
// files, whole lines only, and no line is lost across a rotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;

struct LogFile : ::testing::Test {
  fs::path dir;
  std::string path;
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("siren-log-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    path = (dir / "game.log").string();
  }
  void TearDown() override {
    engine::Log::close_file();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string old(int n) const { return path + "." + std::to_string(n); }
};

std::vector<std::string> lines_of(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The lines of the old files and the current one, oldest first.
std::vector<std::string> all_lines(const std::string& path, int keep) {
  std::vector<std::string> out;
  for (int i = keep; i >= 0; --i) {
    const auto part = lines_of(i == 0 ? path : path + "." + std::to_string(i));
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// "line 00042 ..." padded to 40 bytes with its newline, so the cap counts whole lines.
std::string numbered(int i) {
  std::string s = "line " + std::to_string(100000 + i).substr(1);
  s.resize(39, '.');
  return s;
}

TEST(LogRotation, DefaultsCapTheFileAtEightMegabytesWithThreeOldFiles) {
  const engine::LogRotation r;
  EXPECT_EQ(r.max_bytes, std::size_t(8) << 20);
  EXPECT_EQ(r.keep, 3);
}

TEST_F(LogFile, EveryLineIsKeptAcrossRotationsInOrderAndNoFileGoesPastTheCap) {
  // 1,000 bytes hold 25 lines of 40: 70 lines fill two files and start a third.
  ASSERT_TRUE(engine::Log::open_file(path, {1000, 3}));
  for (int i = 0; i < 70; ++i) {
    if (i % 10 == 9) engine::log_error(numbered(i));  // "error: " makes this one longer
    else engine::log(numbered(i));
  }
  engine::Log::close_file();

  std::vector<std::string> want;
  for (int i = 0; i < 70; ++i) want.push_back((i % 10 == 9 ? "error: " : "") + numbered(i));
  EXPECT_EQ(all_lines(path, 3), want);
  for (const std::string& f : {path, old(1), old(2)}) {
    ASSERT_TRUE(fs::exists(f)) << f;
    EXPECT_LE(fs::file_size(f), 1000u) << f;
    EXPECT_GT(fs::file_size(f), 0u) << f;
  }
  EXPECT_FALSE(fs::exists(old(3)));
  // The boundary: the last line of the older file and the first of the newer are neighbours.
  EXPECT_EQ(lines_of(old(2)).back().substr(0, 10), "line 00023");
  EXPECT_EQ(lines_of(old(1)).front().substr(0, 10), "line 00024");
}

TEST_F(LogFile, BeyondTheOldFilesKeptTheOldestGoAndTheRestRunOnUnbroken) {
  ASSERT_TRUE(engine::Log::open_file(path, {400, 2}));  // 10 lines a file
  for (int i = 0; i < 95; ++i) engine::log(numbered(i));
  engine::Log::close_file();

  const auto kept = all_lines(path, 2);
  ASSERT_EQ(kept.size(), 25u);  // the 5 of the current file and two full old ones
  for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(kept[k], numbered(70 + int(k)));
  EXPECT_FALSE(fs::exists(old(3)));
}

TEST_F(LogFile, ALineLongerThanTheCapIsWrittenWholeInAFileOfItsOwn) {
  ASSERT_TRUE(engine::Log::open_file(path, {100, 3}));
  const std::string long_line(300, 'x');
  engine::log("before");
  engine::log(long_line);
  engine::log("after");
  engine::Log::close_file();
  EXPECT_EQ(lines_of(old(2)), std::vector<std::string>{"before"});
  EXPECT_EQ(lines_of(old(1)), std::vector<std::string>{long_line});
  EXPECT_EQ(lines_of(path), std::vector<std::string>{"after"});
}

TEST_F(LogFile, NoCapAndNoOldFilesAreBothHonoured) {
  struct Case {
    engine::LogRotation rotation;
    std::size_t lines_in_file;
    bool old_file;
  };
  int n = 0;
  for (const Case& c : {Case{{0, 3}, 50, false}, Case{{400, 0}, 10, false}}) {
    path = (dir / ("case" + std::to_string(++n) + ".log")).string();
    ASSERT_TRUE(engine::Log::open_file(path, c.rotation));
    for (int i = 0; i < 50; ++i) engine::log(numbered(i));
    engine::Log::close_file();
    const auto lines = lines_of(path);
    ASSERT_EQ(lines.size(), c.lines_in_file) << c.rotation.max_bytes;
    EXPECT_EQ(lines.back(), numbered(49));
    EXPECT_EQ(fs::exists(old(1)), c.old_file);
  }
}

TEST_F(LogFile, TheLastSessionsFileIsKeptAsTheFirstOldOne) {
  ASSERT_TRUE(engine::Log::open_file(path));
  engine::log("last session");
  ASSERT_TRUE(engine::Log::open_file(path));
  engine::log("this session");
  engine::Log::close_file();
  EXPECT_EQ(lines_of(old(1)), std::vector<std::string>{"last session"});
  EXPECT_EQ(lines_of(path), std::vector<std::string>{"this session"});
}

TEST_F(LogFile, AFileThatCannotBeOpenedIsOneErrorLineAndNoFileSink) {
  const std::string bad = (dir / "no such folder" / "game.log").string();
  const auto mark = engine::Log::mark();
  EXPECT_FALSE(engine::Log::open_file(bad, {100, 3}));
  ASSERT_FALSE(engine::Log::since(mark).empty());
  EXPECT_EQ(engine::Log::since(mark).front().level, engine::LogLevel::error);
  EXPECT_NE(engine::Log::since(mark).front().text.find(bad), std::string::npos);
  for (int i = 0; i < 20; ++i) engine::log(numbered(i));  // nothing to write to, nothing breaks
  EXPECT_FALSE(fs::exists(bad));
}

}  // namespace
