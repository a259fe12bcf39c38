/*
 * Checks the preference store against real folders on disk, from typed reads and writes in memory
 * to what survives failed saves, kills and damaged files. Nearly all tests share one path: a store
 * loads its folder when it is built, setters mark it dirty, flush() writes, and a second store on
 * the same folder shows what reached the disk. The fixture gives each test a fresh folder and a
 * mark in the engine's log, since what the store reports is checked as closely as what it saves.
 * Harder cases fork a child process, lower the file-size limit or swap in a fake medium, and have
 * to undo that before an assertion can end the test.
 */
#include "platform/prefs/pref_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_medium.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PrefStore;

namespace {

// GoogleTest builds a new fixture for each test, so the engine, its log and the folder start
// afresh. The helpers read the folder and the log at the moment of the call; nothing is cached
// between checks.
class PrefStoreTest : public ::testing::Test {
 protected:
  engine::Engine engine_;  // whose log the lines go to, and whose store the game uses

  // The process id and a random number keep test processes running side by side out of each
  // other's folders. The mark comes last, before a test builds its first store, so errors() counts
  // that store's loading too.
  void SetUp() override {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("siren-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    mark = Log::mark();
  }
  // The error_code overloads keep a failed removal from throwing out of the teardown. Some tests
  // rename the folder to "-moved" and put a plain file in its place; if an assertion stops one
  // halfway, both paths are left, and remove_all takes a file as well as a folder.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove_all(dir.string() + "-moved", ec);
  }

  fs::path file() const { return dir / "prefs.json"; }

  // The stream is a temporary, closed at the end of the statement, so the whole text is in the
  // file before the next line builds a store on it. Earlier content is replaced.
  void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }

  // A file that cannot be opened reads as empty text, so a comparison with the expected content
  // fails without an exception.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Counts error lines only, so an info line such as the one for saving again is left out. A test
  // moves `mark` forward to start a new count, and lines logged earlier drop out.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : Log::since(mark))
      if (line.level == LogLevel::error) out.push_back(line.text);
    return out;
  }

  // Every entry of the folder other than prefs.json and the lock beside it.
  std::vector<std::string> others() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "prefs.json" && e.path().filename() != "prefs.lock")
        out.push_back(e.path().filename().string());
    return out;
  }

  fs::path dir;
  std::size_t mark = 0;
};

TEST_F(PrefStoreTest, UnwrittenKeysReadAsTheCallersDefault) {
  PrefStore mem;
  // Two missing levels of folders: the store has to create both, yet not the file.
  PrefStore disk(dir / "fresh" / "install");
  for (PrefStore* s : {&mem, &disk}) {
    EXPECT_EQ(s->get_int("TotalCash"), 0);
    EXPECT_EQ(s->get_int("TotalCash", 250), 250);
    EXPECT_EQ(s->get_float("Volume"), 0.f);
    EXPECT_EQ(s->get_float("Volume", 0.75f), 0.75f);
    EXPECT_EQ(s->size(), 0u);
    EXPECT_FALSE(s->dirty());
    // With nothing to write, flush() reports success: false is kept for changes that could not be
    // saved.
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
  // Reading a key as the other type converts nothing: the caller's default, 7.5, comes back and
  // not 3.
  EXPECT_EQ(s.get_float("SelectIem", 7.5f), 7.5f);

  // The new type replaces the entry under that key, so the int read falls back to its default and
  // size() stays 1.
  s.set_float("SelectIem", 2.5f);
  EXPECT_EQ(s.get_float("SelectIem"), 2.5f);
  EXPECT_EQ(s.get_int("SelectIem", -1), -1);
  EXPECT_EQ(s.size(), 1u);

  s.set_int("TotalCash", 10);
  ASSERT_TRUE(s.flush());
  // `s` is still alive here. Two stores in one process may share a folder without an error, which
  // many tests rely on to look at the disk; a second process is treated differently, as the test
  // with the forked copy shows.
  PrefStore again(dir);
  EXPECT_EQ(again.get_float("SelectIem"), 2.5f);
  EXPECT_EQ(again.get_int("SelectIem", -1), -1);
  EXPECT_EQ(again.get_int("TotalCash"), 10);
  EXPECT_EQ(again.get_float("TotalCash", -1.f), -1.f);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PrefStoreTest, TextsAreAThirdTypeThatPersistsAndOldFilesHaveNone) {
  {
    PrefStore s(dir);
    s.set_text("Controls.horn", "J, PadX");
    // An empty text is a stored value, not a missing one: has() is true, and after the reload
    // get_text returns "" and not the "dflt" it is offered.
    s.set_text("Empty", "");
    s.set_int("Both", 4);
    s.set_text("Both", "four");  // the other type replaces it
    EXPECT_EQ(s.get_text("Controls.horn"), "J, PadX");
    EXPECT_EQ(s.get_int("Both", -1), -1);
    EXPECT_EQ(s.get_text("Missing", "dflt"), "dflt");
    EXPECT_TRUE(s.has("Empty"));
    EXPECT_FALSE(s.has("Missing"));
    // The byte 0xff occurs nowhere in valid UTF-8. The setter itself refuses the text and logs one
    // error, which the count after the reload still includes because `mark` has not moved.
    s.set_text("Bad", std::string("x\xff", 2));
    EXPECT_FALSE(s.has("Bad")) << "a text JSON cannot hold is refused";
    ASSERT_TRUE(s.flush());
    s.set_text("Controls.horn", "J, PadX");
    EXPECT_FALSE(s.dirty()) << "the same text is not a change";
  }
  PrefStore again(dir);
  EXPECT_EQ(again.get_text("Controls.horn"), "J, PadX");
  EXPECT_EQ(again.get_text("Both"), "four");
  EXPECT_EQ(again.get_text("Empty", "dflt"), "");
  EXPECT_EQ(again.get_int("Controls.horn", -1), -1);
  EXPECT_EQ(errors().size(), 1u) << "only the refused text";

  // A file of the format before texts; and a text entry that is not a string is skipped.
  write(R"({"version":1,"ints":{"TotalCash":5},"floats":{}})");
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 5);
  mark = Log::mark();
  write(R"({"version":1,"ints":{},"floats":{},"texts":{"A":"ok","B":3}})");
  PrefStore mixed(dir);
  EXPECT_EQ(mixed.get_text("A"), "ok");
  EXPECT_FALSE(mixed.has("B"));
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(PrefStoreTest, ValuesPersistAcrossStoresOnOneFolder) {
  // Keys that need escaping or more than one byte a character when written as JSON, and the empty
  // key, which is as good as any other.
  const std::vector<std::string> keys = {"TotalCash", "BuyItem3", "",           "with \"quotes\" and \\",
                                         "ключ",      "🚓 siren",  "line\nbreak"};
  {
    PrefStore s(dir);
    // Gives each key its own value, so swapped keys would show: -150 for the first, -50 for the
    // second, up to 450 for the seventh.
    for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], int(i) * 100 - 150);
    s.set_int("Min", std::numeric_limits<int>::min());
    s.set_int("Max", std::numeric_limits<int>::max());
    s.set_float("Volume", 0.25f);
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.flush());
    EXPECT_FALSE(s.dirty());
    // "TotalCash" is the first key, already holding 0 * 100 - 150 = -150.
    s.set_int("TotalCash", -150);  // same value: not a change
    EXPECT_FALSE(s.dirty());
  }
  {
    PrefStore s(dir);
    // Seven keys from the list, plus Min, Max and Volume.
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
  // The explicit length counts "bad" and the two bytes that are not UTF-8. Refusal at the setter
  // keeps the key out of the store, so the later flush has only "Good" to write.
  s.set_int(std::string("bad\xff\xfe", 5), 2);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(s.size(), 1u);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(PrefStore(dir).get_int("Good"), 1);
}

TEST_F(PrefStoreTest, FloatsRoundTripExactly) {
  // Includes the smallest and largest magnitudes, a denormal and both zeros. JSON has no number
  // for the infinities, nor for the NaN set below, so those test the store's own way of writing
  // them.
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
    // 42 is not among the values, so an entry lost on the way cannot pass for one read back.
    float back = s.get_float("F" + std::to_string(i), 42.f);
    // Compares bits because -0.f == 0.f holds, and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(values[i]))
        << "value " << values[i] << " read back as " << back;
  }
  // A NaN is unequal even to itself, and its exact bits are not required to survive.
  EXPECT_TRUE(std::isnan(s.get_float("NaN")));
}

// Blocks until `count` more files in `fd`'s folder have been created or written to.
bool wait_for_events(int fd, int count) {
  // The kernel fills the buffer with inotify_event records that are read in place through a cast,
  // so it needs their alignment.
  alignas(inotify_event) char buf[4096];
  while (count > 0) {
    pollfd p{fd, POLLIN, 0};
    // Waits at most ten seconds for the next event, so a child that writes nothing fails the test
    // and does not hang it.
    if (::poll(&p, 1, 10000) != 1) return false;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    // One read can return several records, each a header followed by `len` bytes of name, so the
    // step varies. The count may pass below zero: with one event wanted and three delivered it
    // ends at -2, which still counts as seen.
    for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buf + at)->len))
      --count;
  }
  return true;
}

// The child rewrites a large store with a new generation until it is killed, right as it creates
// or writes a file in the folder; whatever the moment, the file must hold one whole generation.
TEST_F(PrefStoreTest, AKillDuringAWriteNeverLeavesATornFile) {
  constexpr int kKeys = 20000;
  // Every entry carries the generation, so a file mixing two saves shows at the first key that
  // differs. A whole generation plus 0.5 is exact in a float at these sizes, which allows the
  // equality check later.
  auto fill = [](PrefStore& s, int gen) {
    s.set_int("Generation", gen);
    for (int k = 0; k < kKeys; ++k) {
      s.set_int("BuyItem" + std::to_string(k), gen);
      s.set_float("Score" + std::to_string(k), float(gen) + 0.5f);
    }
  };
  {
    // Generation 0 is on disk before the first child starts, so a kill before the child's first
    // complete save still leaves a whole file to find. The scope ends this store before the fork.
    PrefStore s(dir);
    fill(s, 0);
    ASSERT_TRUE(s.flush());
  }
  int last = 0;
  // Different event counts place the kill at different moments of the child's saving, from the
  // first creation or write to well into the work.
  for (int events : {1, 2, 3, 6, 11}) {
    SCOPED_TRACE("killed at event " + std::to_string(events));
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Watching starts before the fork, so the child's first event cannot be missed.
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MODIFY), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PrefStore s(dir);
      // Continues from the saved generation, so numbers grow from one child to the next. The loop
      // has no normal end: the child is killed, or leaves with status 3 if a save fails. _exit
      // skips the exit handlers inherited from the test process.
      for (int gen = s.get_int("Generation") + 1;; ++gen) {
        fill(s, gen);
        if (!s.flush()) ::_exit(3);
      }
    }
    // The result is asserted only after the child is killed and reaped, so a timeout leaves no
    // process writing to the folder.
    bool seen = wait_for_events(watch, events);
    ::kill(child, SIGKILL);
    ::close(watch);
    int status = 0;
    // Waiting for the child's end matters before the folder is opened again: until then it could
    // still hold the store.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(seen) << "the child wrote nothing";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped writing on its own, status " << status;

    PrefStore s(dir);
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    ASSERT_TRUE(errors().empty()) << errors().front();
    // Two entries for each of the 20000 keys and the generation itself: 40001.
    ASSERT_EQ(s.size(), std::size_t(2 * kKeys + 1));
    const int gen = s.get_int("Generation", -1);
    // Equal is allowed: a child killed before its first save was complete leaves the previous
    // generation in place.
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
  // Each text fails as a whole: broken JSON, the wrong shape, "floats" or "version" missing,
  // another version, or bytes that are not UTF-8. A missing "texts" is absent from the list
  // because files without it still load.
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
  // The files set aside pile up in the folder from case to case, so the new one is found as the
  // name not yet listed here.
  std::vector<std::string> kept_names;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    write(text);
    mark = Log::mark();
    PrefStore s(dir);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.get_int("TotalCash", 77), 77);
    EXPECT_FALSE(s.dirty());
    // Here the file is moved, not copied; a file with only some bad entries stays in place, as the
    // next test checks.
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

    // With the old text set aside, saving works again at once.
    s.set_int("TotalCash", 1);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 1);
  }
}

TEST_F(PrefStoreTest, BadEntriesAreSkippedAndTheRestIsKept) {
  // Among the ints, a string, a fraction and a number past the int range are dropped; among the
  // floats, a string and 1e300, which no float can hold. "Whole" is accepted as 3.0. "Both" is in
  // each table, and the int wins.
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
  // TotalCash, Both, Volume and Whole.
  EXPECT_EQ(s.size(), 4u);

  ASSERT_EQ(errors().size(), 1u);
  ASSERT_EQ(others().size(), 1u);
  EXPECT_NE(errors()[0].find((dir / others()[0]).string()), std::string::npos) << errors()[0];
  EXPECT_EQ(read(dir / others()[0]), text) << "the copy keeps the skipped values";
  EXPECT_EQ(read(file()), text) << "the file stays until a good one replaces it";

  // Dropping entries leaves the store dirty before any setter runs, so the next flush replaces the
  // file with the four good entries and the following load has nothing to report.
  EXPECT_TRUE(s.dirty());
  ASSERT_TRUE(s.flush());
  mark = Log::mark();
  PrefStore again(dir);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(again.size(), 4u);
  EXPECT_EQ(again.get_int("TotalCash"), 500);
}

// A number beyond a double (a hand edit, a flipped bit) made the whole file unreadable, and the
// store started from the defaults and wrote them over it with no copy kept: coins, levels and
// cars gone.
TEST_F(PrefStoreTest, ANumberBeyondADoubleCostsOnlyItsEntryAndTheFileIsKept) {
  // The largest double is about 1.8e308, 309 digits long, so 400 nines overflow without an
  // exponent.
  const std::string big(400, '9');
  struct Case {
    std::string text;
    std::vector<std::string> lost;  // the keys that read as nothing
  };
  const Case cases[] = {
      {R"({"version":1,"ints":{"TotalCash":1e400,"BuyItem2":1,"HighestLevel":4},"floats":{"Volume":0.5}})", {"TotalCash"}},
      {R"({"version":1,"ints":{"TotalCash":)" + big + R"(,"BuyItem2":1,"HighestLevel":4},"floats":{"Volume":-2.5E+999}})",
       {"TotalCash", "Volume"}},
      // In a key or a text such a number is only characters.
      {R"({"version":1,"ints":{"1e400":7,"BuyItem2":1,"HighestLevel":4},"floats":{"Volume":0.5},)"
       R"("texts":{"Note":"\"1e400\" 1e400"},"TotalCash":1e400})",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Empties the folder, so each case expects exactly one copy, or none.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    write(c.text);
    mark = Log::mark();
    PrefStore s(dir);
    EXPECT_EQ(s.get_int("BuyItem2"), 1);
    EXPECT_EQ(s.get_int("HighestLevel"), 4);
    for (const char* key : {"TotalCash", "Volume"}) {
      const bool lost = std::count(c.lost.begin(), c.lost.end(), key) > 0;
      // TotalCash is expected nowhere: it is lost in the first two cases and sits outside "ints"
      // in the third. Volume is present in the first and third, and lost in the second.
      EXPECT_EQ(s.has(key), !lost && std::string(key) == "Volume") << key;
    }
    // In the third case the overflowing number outside the tables costs nothing either: no error
    // and no copy.
    if (c.lost.empty()) {
      EXPECT_EQ(s.get_int("1e400"), 7);
      EXPECT_EQ(s.get_text("Note"), "\"1e400\" 1e400");
      EXPECT_TRUE(errors().empty());
      EXPECT_TRUE(others().empty());
      continue;
    }
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("\"TotalCash\""), std::string::npos) << errors()[0];
    ASSERT_EQ(others().size(), 1u);
    EXPECT_EQ(read(dir / others()[0]), c.text) << "the copy keeps the value the game cannot read";
    ASSERT_TRUE(s.flush());
    mark = Log::mark();
    PrefStore again(dir);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(again.get_int("BuyItem2"), 1);
    EXPECT_EQ(again.get_int("HighestLevel"), 4);
  }

  // Beyond a double where the file's shape is: the file as a whole is unreadable, and moved aside.
  const std::string text = R"({"version":1e400,"ints":{"TotalCash":5},"floats":{}})";
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  write(text);
  mark = Log::mark();
  PrefStore s(dir);
  EXPECT_EQ(s.size(), 0u);
  ASSERT_EQ(errors().size(), 1u);
  ASSERT_EQ(others().size(), 1u);
  EXPECT_EQ(read(dir / others()[0]), text);
}

// A copy that cannot be made at the start (here a file-size limit, as a full disk does) is made
// before the first write, which waits for it: the skipped entries are never written over.
TEST_F(PrefStoreTest, NothingIsWrittenOverAFileThatCouldNotBeKeptAside) {
  const std::string text = R"({"version":1,"ints":{"TotalCash":1e400,"BuyItem2":1},"floats":{}})";
  write(text);
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  ::getrlimit(RLIMIT_FSIZE, &was);
  rlimit small = was;
  // Sixteen bytes is less than the text to be copied. Only the soft limit is lowered, so the old
  // value can be restored without privileges. SIGXFSZ is ignored because its default action would
  // end the process; ignored, the write just fails.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  PrefStore s(dir);
  // The skipped entry has made the store dirty, so flush() has work to do and must refuse it. The
  // result is stored, and checked after the limit and the signal are back.
  const bool saved_while_full = s.flush();
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(saved_while_full);
  EXPECT_EQ(s.get_int("BuyItem2"), 1);
  ASSERT_EQ(errors().size(), 2u) << "the copy that failed, the save that waits for it";
  EXPECT_NE(errors()[0].find("could not keep a copy"), std::string::npos) << errors()[0];
  EXPECT_EQ(read(file()), text);
  EXPECT_TRUE(others().empty()) << others().front();

  s.set_int("TotalCash", 10);
  ASSERT_TRUE(s.flush());
  ASSERT_EQ(others().size(), 1u);
  EXPECT_EQ(read(dir / others()[0]), text) << "kept before the first good write";
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 10);
}

// The same for a file that is unreadable as a whole, through a medium whose keep-aside fails
// until told otherwise: not one write reaches it before its text is kept.
TEST_F(PrefStoreTest, AnUnreadableTextIsKeptBeforeAnyWriteWhateverTheMedium) {
  // A medium held in memory that records what the store asks of it. With `copy` false the text is
  // moved away, so it is cleared; write() keeps each text in order.
  struct Medium : engine::PrefMedium {
    std::string text = "{\"version\":1,\"ints\":{\"TotalCash\":5";  // cut short
    std::vector<std::string> kept, writes;
    bool can_keep = false;
    fs::path where = "medium";
    const fs::path& name() const override { return where; }
    bool owned() const override { return true; }
    std::optional<std::string> read(std::string&) override { return text; }
    std::optional<std::string> keep_aside(bool copy, std::string& error) override {
      if (!can_keep) {
        error = "No space left on device";
        return std::nullopt;
      }
      kept.push_back(text);
      if (!copy) text.clear();
      return "kept";
    }
    bool write(const std::string& t, std::string&, int&) override {
      writes.push_back(t);
      text = t;
      return true;
    }
  };
  auto owned = std::make_unique<Medium>();
  // The store takes over the medium, and this reference stays usable as long as `s` lives.
  Medium& m = *owned;
  PrefStore s(std::move(owned));
  EXPECT_EQ(s.size(), 0u);
  s.set_int("TotalCash", 1);
  // Two attempts, so that a failed keep-aside is tried again and not taken as done after the
  // first.
  EXPECT_FALSE(s.flush());
  EXPECT_FALSE(s.flush());
  EXPECT_TRUE(m.writes.empty());
  EXPECT_EQ(s.save_problem(), "No space left on device");
  m.can_keep = true;
  ASSERT_TRUE(s.flush());
  // Kept once, with the original cut-short text, before the single write.
  ASSERT_EQ(m.kept.size(), 1u);
  EXPECT_EQ(m.kept[0], "{\"version\":1,\"ints\":{\"TotalCash\":5");
  ASSERT_EQ(m.writes.size(), 1u);
  EXPECT_TRUE(s.save_problem().empty());
}

// A forked copy of the game, killed at the latest when the test ends, however it ends.
struct ChildProcess {
  pid_t pid;
  // Runs in both processes after the fork. In the child, where pid is 0, it asks the kernel to
  // kill it when its parent dies, which covers a test run that crashes before the destructor.
  explicit ChildProcess(pid_t p) : pid(p) {
    if (pid == 0) ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  }
  ~ChildProcess() { kill(); }
  // The guard matters: kill() with 0 signals the caller's whole process group, and with -1 every
  // process it may signal. Waiting reaps the child, so it is gone on return; -1 then turns a
  // second call, such as the destructor's, into nothing.
  void kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Two copies of the game on one folder: the second plays on and writes nothing, not even over
// the first one's temp files; the lock of a copy that was killed blocks nobody.
TEST_F(PrefStoreTest, ASecondCopyOfTheGameNeverWritesAndAKilledOneBlocksNothing) {
  {
    PrefStore s(dir);
    s.set_int("TotalCash", 500);
    ASSERT_TRUE(s.flush());
  }
  // The child sends one byte once its save is done, so the parent opens its store only when the
  // child surely holds the folder.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ChildProcess first(::fork());
  ASSERT_GE(first.pid, 0);
  if (first.pid == 0) {
    PrefStore s(dir);
    s.set_int("TotalCash", 700);
    if (!s.flush()) ::_exit(3);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    // Sleeps with `s` still alive, which keeps the folder taken until the kill.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  // The parent has closed its own writing end, so a child that dies early makes this read return 0
  // and the check fail, not wait forever.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  const std::string temp = "prefs.json.AbC123";  // as the first copy's write in progress
  std::ofstream(dir / temp) << "half";
  const std::string before = read(file());

  mark = Log::mark();
  {
    PrefStore second(dir);
    EXPECT_EQ(second.get_int("TotalCash"), 700) << "it reads what the first one saved";
    EXPECT_EQ(second.save_problem(), "Another copy of the game is using this saved data");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "prefs: another copy of the game is using " + file().string() + "; playing on without saving");
    second.set_int("TotalCash", 100);
    EXPECT_FALSE(second.flush());
    EXPECT_FALSE(second.flush());
    EXPECT_EQ(errors().size(), 1u) << "told once";
  }
  EXPECT_EQ(read(file()), before);
  EXPECT_TRUE(fs::exists(dir / temp)) << "the first copy's temp file was swept away under it";

  // No destructor runs in the killed child; what it held goes with the process. The next store can
  // then save, and clears the leftover temp file.
  first.kill();
  mark = Log::mark();
  PrefStore next(dir);
  EXPECT_TRUE(next.save_problem().empty());
  EXPECT_FALSE(fs::exists(dir / temp)) << "a leftover once its writer is gone";
  next.set_int("TotalCash", 800);
  ASSERT_TRUE(next.flush());
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 800);
  EXPECT_TRUE(errors().empty());
}

// A prefs.json that links elsewhere (a synced folder) stays a link: what it leads to is read,
// replaced and, when unreadable, kept aside, beside itself.
TEST_F(PrefStoreTest, ALinkedFileIsWrittenThroughTheLink) {
  const fs::path elsewhere = dir / "synced";
  fs::create_directories(elsewhere);
  const fs::path real = elsewhere / "siren.json";
  std::ofstream(real) << R"({"version":1,"ints":{"TotalCash":5},"floats":{}})";
  // The target is relative, so it resolves from the link's own folder. The check below compares
  // this same relative text, so a link rewritten to an absolute path would fail too.
  fs::create_symlink(fs::path("synced") / "siren.json", file());
  auto link_intact = [&] {
    return fs::is_symlink(fs::symlink_status(file())) && fs::read_symlink(file()) == fs::path("synced") / "siren.json";
  };
  {
    PrefStore s(dir);
    EXPECT_EQ(s.get_int("TotalCash"), 5);
    s.set_int("TotalCash", 6);
    ASSERT_TRUE(s.flush());
  }
  EXPECT_TRUE(link_intact());
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 6);
  // Reads the target directly: the new value must be there, not in a plain file that replaced the
  // link.
  EXPECT_NE(read(real).find("\"TotalCash\": 6"), std::string::npos) << read(real);
  std::vector<std::string> in_synced;
  for (const auto& e : fs::directory_iterator(elsewhere)) in_synced.push_back(e.path().filename().string());
  EXPECT_EQ(in_synced, std::vector<std::string>{"siren.json"}) << "no temp file left";

  // Overwrites the target, not the link, with text that cannot be loaded.
  std::ofstream(real) << "not json";
  mark = Log::mark();
  {
    PrefStore s(dir);
    EXPECT_EQ(s.size(), 0u);
    ASSERT_EQ(errors().size(), 1u);
    s.set_int("TotalCash", 7);
    ASSERT_TRUE(s.flush());
  }
  EXPECT_TRUE(link_intact());
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 7);
  int kept = 0;
  for (const auto& e : fs::directory_iterator(elsewhere))
    if (e.path().filename().string().rfind("siren.json.corrupt-", 0) == 0 && read(e.path()) == "not json") ++kept;
  EXPECT_EQ(kept, 1);

  // A link to nothing yet: the first save makes its file.
  fs::remove(real);
  {
    PrefStore s(dir);
    s.set_int("TotalCash", 8);
    ASSERT_TRUE(s.flush());
  }
  EXPECT_TRUE(link_intact());
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 8);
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
  // Starts as true, so the false checked below can only come from flush().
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
  // A folder with something in it cannot be replaced by renaming a file over it.
  fs::create_directories(file() / "inside");
  mark = Log::mark();
  EXPECT_NO_THROW(ok = s.flush());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(s.dirty());
  // One line again, although no save has succeeded since the last failure: this problem is a
  // different one.
  ASSERT_EQ(errors().size(), 1u);
  for (const auto& name : others()) EXPECT_EQ(name, "old") << "temp file not removed";

  fs::remove_all(file());
  mark = Log::mark();
  // No setter runs before this. The value 2 stayed pending through both failures, and the retry
  // writes it.
  EXPECT_TRUE(s.flush());
  EXPECT_FALSE(s.dirty());
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 2);
}

// The web build copies the folder to the browser's store from this hook: it must run for each
// written save and only then, the file already complete on disk.
TEST_F(PrefStoreTest, TheAfterWriteHookRunsOnceForEachSaveWritten) {
  PrefStore s(dir);
  int runs = 0;
  s.set_after_write([&] {
    ++runs;
    // Opens the folder from inside the hook: the value being saved must already be readable there,
    // so the hook comes after the file is in place.
    EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), s.get_int("TotalCash"));
  });
  EXPECT_TRUE(s.flush());  // nothing changed: nothing written
  EXPECT_EQ(runs, 0);
  s.set_int("TotalCash", 5);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(runs, 1);

  // A failed save runs nothing; its retry, once written, does.
  s.set_int("TotalCash", 6);
  fs::path moved = dir.string() + "-moved";
  fs::rename(dir, moved);
  std::ofstream(dir) << "x";
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(runs, 1);
  fs::remove(dir);
  fs::rename(moved, dir);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(runs, 2);

  // A store in memory writes nothing.
  PrefStore memory;
  memory.set_after_write([&] { ++runs; });
  memory.set_int("TotalCash", 1);
  EXPECT_TRUE(memory.flush());
  EXPECT_EQ(runs, 2);
}

TEST_F(PrefStoreTest, ASpecialFileAtTheSavePathIsSetAsideWithoutBlocking) {
  // Opening a FIFO for reading normally waits until someone opens it for writing, which at the
  // save path would freeze the game at its start.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  // Loaded on a thread of its own: a regression blocks in open() until a writer comes, which
  // this test then becomes, so it fails instead of hanging.
  std::promise<std::size_t> loaded;
  std::future<std::size_t> done = loaded.get_future();
  std::thread loader([&] {
    PrefStore s(dir);
    loaded.set_value(s.size());
  });
  const bool in_time = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!in_time) {
    // With a reader waiting, this open succeeds and releases it; with none, O_NONBLOCK makes it
    // fail at once.
    int w = ::open(file().c_str(), O_WRONLY | O_NONBLOCK);
    if (w >= 0) ::close(w);
  }
  // Joined before the assertion, which returns from the test on failure: destroying a thread still
  // joinable terminates the program.
  loader.join();
  ASSERT_TRUE(in_time) << "loading blocked on the FIFO";
  EXPECT_EQ(done.get(), 0u);

  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("not a regular file"), std::string::npos) << errors()[0];
  ASSERT_EQ(others().size(), 1u);
  EXPECT_EQ(others()[0].rfind("prefs.json.corrupt-", 0), 0u) << others()[0];
  EXPECT_TRUE(fs::is_fifo(dir / others()[0])) << "the FIFO itself is what was set aside";

  PrefStore s(dir);
  s.set_int("TotalCash", 3);
  ASSERT_TRUE(s.flush());
  EXPECT_TRUE(fs::is_regular_file(file()));
  EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 3);
}

// Ways a save fails while the old file stays where it is, each undone afterwards.
struct SaveFault {
  const char* name;
  const char* problem;                            // what the player is told
  std::function<bool(const fs::path& dir)> make;  // false: cannot be made here (the case is skipped)
  std::function<void(const fs::path& dir)> undo;
};

// The limit in force before the fault. The faults' functions capture nothing, so `make` leaves it
// here for `undo`.
rlimit g_fsize{};

// The problem texts are the system's own messages for the failing call, compared word for word
// with save_problem().
const SaveFault save_faults[] = {
    // The disk fills up: a write past a file-size limit fails as one past the free space does,
    // and the limit holds for root too.
    {"a write that does not fit", "File too large",
     [](const fs::path&) {
       ::signal(SIGXFSZ, SIG_IGN);
       ::getrlimit(RLIMIT_FSIZE, &g_fsize);
       rlimit small = g_fsize;
       small.rlim_cur = 16;
       return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
     },
     [](const fs::path&) {
       ::setrlimit(RLIMIT_FSIZE, &g_fsize);
       ::signal(SIGXFSZ, SIG_DFL);
     }},
    // Root writes into any folder whatever its mode.
    {"a folder without write permission", "Permission denied",
     [](const fs::path& dir) {
       if (::geteuid() == 0) return false;
       // Without the write bit no new file can be made in the folder, while reading and entering
       // it still work.
       fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       return true;
     },
     [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }},
    // The folder is a regular file now: nothing can be made in it.
    {"a folder that is a file", "Not a directory",
     [](const fs::path& dir) {
       fs::rename(dir, dir.string() + "-moved");
       std::ofstream(dir) << "x";
       return true;
     },
     [](const fs::path& dir) {
       fs::remove(dir);
       fs::rename(dir.string() + "-moved", dir);
     }},
};

TEST_F(PrefStoreTest, SavesThatKeepFailingReportOnceKeepTheOldFileAndReportTheirRecoveryOnce) {
  for (const SaveFault& fault : save_faults) {
    SCOPED_TRACE(fault.name);
    PrefStore s(dir);
    s.set_int("TotalCash", 1);
    ASSERT_TRUE(s.flush());
    // The complete file from the good save, to be compared byte for byte after the failures.
    const std::string before = read(file());
    s.set_int("TotalCash", 200000);

    if (!fault.make(dir)) {
      std::printf("skipped %s: cannot be made here\n", fault.name);
      continue;
    }
    mark = Log::mark();
    int failed = 0;
    // Counts the refusals: all four tries must fail.
    for (int retry = 0; retry < 4; ++retry) failed += s.flush() ? 0 : 1;
    // Everything is gathered before the undo and asserted after it: the checks need the folder
    // back, and a failed ASSERT here would leave the limit or the renamed folder in force.
    const std::string problem = s.save_problem();
    const std::vector<engine::LogLine> during = Log::since(mark);
    fault.undo(dir);

    EXPECT_EQ(failed, 4);
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(problem, fault.problem);
    ASSERT_EQ(errors().size(), 1u) << "one line for the outage, not one a retry";
    EXPECT_NE(errors()[0].find("prefs: cannot save " + file().string()), std::string::npos) << errors()[0];
    // Of any level, so a retry may not log a quieter line either.
    EXPECT_EQ(during.size(), 1u);
    EXPECT_EQ(read(file()), before) << "the previous save stays intact";
    EXPECT_TRUE(others().empty()) << "a temp file was left behind: " << others().front();

    mark = Log::mark();
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(s.save_problem().empty());
    // A second good save, to show that the line about saving again is not repeated.
    s.set_int("TotalCash", 200001);
    ASSERT_TRUE(s.flush());
    const std::vector<engine::LogLine> after = Log::since(mark);
    ASSERT_EQ(after.size(), 1u) << "one line when saving works again";
    EXPECT_EQ(after[0].level, LogLevel::info);
    EXPECT_EQ(after[0].text, "prefs: saving " + file().string() + " again");
    EXPECT_EQ(PrefStore(dir).get_int("TotalCash"), 200001);
  }
}

TEST_F(PrefStoreTest, TheGameUsesTheInstalledStore) {
  EXPECT_TRUE(engine::prefs().file().empty()) << "in memory until the app installs one";
  engine::prefs().set_int("SelectLevel", 4);
  EXPECT_EQ(engine::prefs().get_int("SelectLevel"), 4);
  EXPECT_TRUE(engine::prefs().dirty());
  EXPECT_TRUE(engine::prefs().flush());
  EXPECT_FALSE(engine::prefs().dirty()) << "else the engine would flush it every frame";

  // The installed store starts from its own folder: the level 4 set in memory is not carried over,
  // so the read gives -1.
  engine::set_prefs(std::make_unique<PrefStore>(dir));
  EXPECT_EQ(engine::prefs().file(), file());
  EXPECT_EQ(engine::prefs().get_int("SelectLevel", -1), -1);

  // Null brings back a store in memory, and an empty one: neither the earlier memory values nor
  // the folder's remain.
  engine::set_prefs(nullptr);
  EXPECT_TRUE(engine::prefs().file().empty());
  EXPECT_EQ(engine::prefs().size(), 0u);
}

}  // namespace
