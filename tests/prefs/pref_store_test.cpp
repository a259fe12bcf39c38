#include "platform/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PrefStore;

namespace {

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() /
          ("siren-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    mark = Log::mark();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(dir.string() + "-moved", ec);
  }

  fs::path file() const { return dir / "prefs.json"; }

  void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : Log::since(mark))
      if (line.level == LogLevel::error) out.push_back(line.text);
    return out;
  }

  // Every entry of the folder other than prefs.json.
  std::vector<std::string> others() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "prefs.json") out.push_back(e.path().filename().string());
    return out;
  }

  fs::path dir;
  std::size_t mark = 0;
};

TEST_F(PrefStoreTest, UnwrittenKeysReadAsTheCallersDefault) {
  PrefStore mem;
  PrefStore disk(dir / "fresh" / "install");
  for (PrefStore* s : {&mem, &disk}) {
    EXPECT_EQ(s->get_int("TotalCash"), 0);
    EXPECT_EQ(s->get_int("TotalCash", 250), 250);
    EXPECT_EQ(s->get_float("Volume"), 0.f);
    EXPECT_EQ(s->get_float("Volume", 0.75f), 0.75f);
    EXPECT_EQ(s->size(), 0u);
    EXPECT_FALSE(s->dirty());
    EXPECT_TRUE(s->flush());
  }
  EXPECT_TRUE(mem.file().empty());
  EXPECT_EQ(disk.file(), dir / "fresh" / "install" / "prefs.json");
  EXPECT_TRUE(fs::is_directory(dir / "fresh" / "install"));
  EXPECT_FALSE(fs::exists(disk.file())) << "nothing changed, nothing written";
  EXPECT_TRUE(errors().empty()) << "a missing file is a fresh install, not an error";
}

TEST_F(PrefStoreTest, IntAndFloatKeysAreSeparateAndOneKeyHoldsOneType) {
  PrefStore s(dir);
  s.set_int("SelectIem", 3);
  EXPECT_EQ(s.get_int("SelectIem", -1), 3);
  EXPECT_EQ(s.get_float("SelectIem", 7.5f), 7.5f);

  s.set_float("SelectIem", 2.5f);
  EXPECT_EQ(s.get_float("SelectIem"), 2.5f);
  EXPECT_EQ(s.get_int("SelectIem", -1), -1);
  EXPECT_EQ(s.size(), 1u);

  s.set_int("TotalCash", 10);
  ASSERT_TRUE(s.flush());
  PrefStore again(dir);
  EXPECT_EQ(again.get_float("SelectIem"), 2.5f);
  EXPECT_EQ(again.get_int("SelectIem", -1), -1);
  EXPECT_EQ(again.get_int("TotalCash"), 10);
  EXPECT_EQ(again.get_float("TotalCash", -1.f), -1.f);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PrefStoreTest, ValuesPersistAcrossStoresOnOneFolder) {
  const std::vector<std::string> keys = {"TotalCash", "BuyItem3", "", "with \"quotes\" and \\",
                                         "ключ", "🚓 siren", "line\nbreak"};
  {
    PrefStore s(dir);
    for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], int(i) * 100 - 150);
    s.set_int("Min", std::numeric_limits<int>::min());
    s.set_int("Max", std::numeric_limits<int>::max());
    s.set_float("Volume", 0.25f);
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.flush());
    EXPECT_FALSE(s.dirty());
    s.set_int("TotalCash", -150);  // same value: not a change
    EXPECT_FALSE(s.dirty());
  }
  {
    PrefStore s(dir);
    EXPECT_EQ(s.size(), keys.size() + 3);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s.get_int(keys[i]), int(i) * 100 - 150) << keys[i];
    EXPECT_EQ(s.get_int("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.get_int("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.get_float("Volume"), 0.25f);
    EXPECT_FALSE(s.dirty());
    s.set_int("TotalCash", 900);
    ASSERT_TRUE(s.flush());
  }
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 900);
  EXPECT_TRUE(others().empty()) << "no temp file left behind";
  EXPECT_TRUE(errors().empty());
}

TEST_F(PrefStoreTest, KeysThatAreNotUtf8AreRefusedAndDoNotBlockSaving) {
  PrefStore s(dir);
  s.set_int("Good", 1);
  s.set_int(std::string("bad\xff\xfe", 5), 2);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(s.size(), 1u);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(PrefStore(dir).get_int("Good"), 1);
}

TEST_F(PrefStoreTest, FloatsRoundTripExactly) {
  const float values[] = {0.1f,
                          1.f / 3.f,
                          -2.7182817f,
                          123456.789f,
                          16777215.f,
                          std::numeric_limits<float>::epsilon(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          -0.f,
                          0.f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  {
    PrefStore s(dir);
    for (std::size_t i = 0; i < std::size(values); ++i) s.set_float("F" + std::to_string(i), values[i]);
    s.set_float("NaN", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(s.flush());
  }
  PrefStore s(dir);
  EXPECT_TRUE(errors().empty());
  for (std::size_t i = 0; i < std::size(values); ++i) {
    float back = s.get_float("F" + std::to_string(i), 42.f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(values[i]))
        << "value " << values[i] << " read back as " << back;
  }
  EXPECT_TRUE(std::isnan(s.get_float("NaN")));
}

// Blocks until `count` more files in `fd`'s folder have been created or written to.
bool wait_for_events(int fd, int count) {
  alignas(inotify_event) char buf[4096];
  while (count > 0) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return false;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buf + at)->len))
      --count;
  }
  return true;
}

// The child rewrites a large store with a new generation until it is killed, right as it creates
// or writes a file in the folder; whatever the moment, the file must hold one whole generation.
TEST_F(PrefStoreTest, AKillDuringAWriteNeverLeavesATornFile) {
  constexpr int kKeys = 20000;
  auto fill = [](PrefStore& s, int gen) {
    s.set_int("Generation", gen);
    for (int k = 0; k < kKeys; ++k) {
      s.set_int("BuyItem" + std::to_string(k), gen);
      s.set_float("Score" + std::to_string(k), float(gen) + 0.5f);
    }
  };
  {
    PrefStore s(dir);
    fill(s, 0);
    ASSERT_TRUE(s.flush());
  }
  int last = 0;
  for (int events : {1, 2, 3, 6, 11}) {
    SCOPED_TRACE("killed at event " + std::to_string(events));
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MODIFY), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PrefStore s(dir);
      for (int gen = s.get_int("Generation") + 1;; ++gen) {
        fill(s, gen);
        if (!s.flush()) ::_exit(3);
      }
    }
    bool seen = wait_for_events(watch, events);
    ::kill(child, SIGKILL);
    ::close(watch);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(seen) << "the child wrote nothing";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped writing on its own, status " << status;

    PrefStore s(dir);
    ASSERT_TRUE(errors().empty()) << errors().front();
    ASSERT_EQ(s.size(), std::size_t(2 * kKeys + 1));
    const int gen = s.get_int("Generation", -1);
    EXPECT_GE(gen, last);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(s.get_int("BuyItem" + std::to_string(k), -1), gen) << "torn at key " << k;
      ASSERT_EQ(s.get_float("Score" + std::to_string(k), -1.f), float(gen) + 0.5f) << "torn at key " << k;
    }
    EXPECT_TRUE(others().empty()) << "a half-written temp file was left behind: " << others().front();
    last = gen;
  }
}

TEST_F(PrefStoreTest, AnUnreadableFileIsKeptAsideAndPlayStartsFromDefaults) {
  const std::string cases[] = {
      "{\"version\":1,\"ints\":{\"TotalCash\":5",  // cut short
      "",
      "not json at all",
      "[1,2,3]",
      "{\"version\":1,\"ints\":[],\"floats\":{}}",
      "{\"version\":1,\"ints\":{\"TotalCash\":5}}",
      "{\"ints\":{\"TotalCash\":5},\"floats\":{}}",
      "{\"version\":7,\"ints\":{\"TotalCash\":5},\"floats\":{}}",
      "{\"version\":1,\"ints\":{\"a\":\"\xff\"},\"floats\":{}}",
  };
  std::vector<std::string> kept_names;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    write(text);
    mark = Log::mark();
    PrefStore s(dir);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.get_int("TotalCash", 77), 77);
    EXPECT_FALSE(s.dirty());
    EXPECT_FALSE(fs::exists(file()));

    ASSERT_EQ(errors().size(), 1u);
    ASSERT_EQ(others().size(), kept_names.size() + 1);
    std::string kept;
    for (const std::string& name : others())
      if (std::find(kept_names.begin(), kept_names.end(), name) == kept_names.end()) kept = name;
    EXPECT_EQ(kept.rfind("prefs.json.corrupt-", 0), 0u) << kept;
    EXPECT_NE(errors()[0].find((dir / kept).string()), std::string::npos) << errors()[0];
    EXPECT_EQ(read(dir / kept), text);
    kept_names.push_back(kept);

    s.set_int("TotalCash", 1);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 1);
  }
}

TEST_F(PrefStoreTest, BadEntriesAreSkippedAndTheRestIsKept) {
  const std::string text = R"({"version":1,
    "ints":{"TotalCash":500,"Name":"x","Half":2.5,"Huge":99999999999,"Both":1},
    "floats":{"Volume":0.5,"Whole":3,"Word":"abc","Far":1e300,"Both":1.0}})";
  write(text);
  PrefStore s(dir);
  EXPECT_EQ(s.get_int("TotalCash"), 500);
  EXPECT_EQ(s.get_int("Both", -1), 1);
  EXPECT_EQ(s.get_float("Both", -1.f), -1.f);
  EXPECT_EQ(s.get_float("Volume"), 0.5f);
  EXPECT_EQ(s.get_float("Whole"), 3.f);
  for (const char* bad : {"Name", "Half", "Huge"}) EXPECT_EQ(s.get_int(bad, -1), -1) << bad;
  for (const char* bad : {"Word", "Far"}) EXPECT_EQ(s.get_float(bad, -1.f), -1.f) << bad;
  EXPECT_EQ(s.size(), 4u);

  ASSERT_EQ(errors().size(), 1u);
  ASSERT_EQ(others().size(), 1u);
  EXPECT_NE(errors()[0].find((dir / others()[0]).string()), std::string::npos) << errors()[0];
  EXPECT_EQ(read(dir / others()[0]), text) << "the copy keeps the skipped values";
  EXPECT_EQ(read(file()), text) << "the file stays until a good one replaces it";

  EXPECT_TRUE(s.dirty());
  ASSERT_TRUE(s.flush());
  mark = Log::mark();
  PrefStore again(dir);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(again.size(), 4u);
  EXPECT_EQ(again.get_int("TotalCash"), 500);
}

TEST_F(PrefStoreTest, AFailedFlushReportsOnceThrowsNothingAndRetriesLater) {
  PrefStore s(dir);
  s.set_int("TotalCash", 1);
  ASSERT_TRUE(s.flush());
  s.set_int("TotalCash", 2);

  // The folder is gone, a file in its place: no temp file can be made.
  fs::path moved = dir.string() + "-moved";
  fs::rename(dir, moved);
  std::ofstream(dir) << "x";
  mark = Log::mark();
  bool ok = true;
  EXPECT_NO_THROW(ok = s.flush());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(s.dirty());
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find(s.file().string()), std::string::npos) << errors()[0];
  fs::remove(dir);
  fs::rename(moved, dir);

  // A folder where prefs.json should be: the temp file is written, the rename fails.
  fs::rename(file(), dir / "old");
  fs::create_directories(file() / "inside");
  mark = Log::mark();
  EXPECT_NO_THROW(ok = s.flush());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(s.dirty());
  ASSERT_EQ(errors().size(), 1u);
  for (const auto& name : others()) EXPECT_EQ(name, "old") << "temp file not removed";

  fs::remove_all(file());
  mark = Log::mark();
  EXPECT_TRUE(s.flush());
  EXPECT_FALSE(s.dirty());
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 2);
}

TEST_F(PrefStoreTest, TheGameUsesTheInstalledStore) {
  EXPECT_TRUE(engine::prefs().file().empty()) << "in memory until the app installs one";
  engine::prefs().set_int("SelectLevel", 4);
  EXPECT_EQ(engine::prefs().get_int("SelectLevel"), 4);
  EXPECT_TRUE(engine::prefs().dirty());
  EXPECT_TRUE(engine::prefs().flush());
  EXPECT_FALSE(engine::prefs().dirty()) << "else the engine would flush it every frame";

  engine::set_prefs(std::make_unique<PrefStore>(dir));
  EXPECT_EQ(engine::prefs().file(), file());
  EXPECT_EQ(engine::prefs().get_int("SelectLevel", -1), -1);

  engine::set_prefs(nullptr);
  EXPECT_TRUE(engine::prefs().file().empty());
  EXPECT_EQ(engine::prefs().size(), 0u);
}

}  // namespace
