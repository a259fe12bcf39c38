// The level end: won and lost results, the unlock rule, double coins, skip, retry and next level.
#include <gtest/gtest.h>

#include <string>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "results/level_end.h"
#include "state/CareerWin.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

// Shared steps for the tests below. A test seeds the saved state, loads the level end, lets the 5
// s wait pass, and then reads prefs by key, and labels and panels by object name. GoogleTest
// builds a new fixture for each test, so the session starts afresh, but the game's statics belong
// to the process and outlive it.
class LevelEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Statics keep their values from the test that ran before, such as a won flag or a score, so
    // they go back to their defaults before anything is loaded.
    state::reset_statics();
    engine::Log::clear_capture();
    // Retry, next level and skip load this scene by name. A one-object scene stands in when the
    // session has not registered it, so those tests can check the active scene's name.
    if (!e().has_scene("PCGamePlay"))
      e().register_scene("PCGamePlay", [](engine::Engine& en) { en.create("StandInPlayRoot"); });
  }
  engine::Engine& e() { return session.engine(); }
  engine::PrefStore& prefs() { return engine::prefs(); }
  int pref(const char* k) { return prefs().get_int(k); }

  // A career level that ended as `won`, with the given saved state; the result shows after 5 s.
  void end_level(bool won, int level, int highest, int cash = 200, int mode = 1, int score = 350) {
    // The flag, score and prefs are written before the scene loads, so the level end finds them
    // when it starts. Cash defaults to 200 and the score to 350, hence the 550 after a win in many
    // tests.
    GameManagerStatics::ISPCLevelCompleted = won;
    GameManagerStatics::PCLevelScore = score;
    prefs().set_int(keys::SelectMode, mode);
    prefs().set_int(keys::SelectLevel, level);
    prefs().set_int(keys::HighestLevel, highest);
    prefs().set_int(keys::TotalCash, cash);
    // In tests that loop over cases, lines of the previous case would still match. UnlockRule
    // expects "Highest Level 010" to be absent in mode 2, right after a mode 1 case that logged
    // it.
    engine::Log::clear_capture();
    // Read before the load, because the load changes the answer. When a scene was already active,
    // as from the second case of a loop on, the change is given a second frame.
    const bool first = e().active_scene().empty();
    e().load_scene("PCLevelEnd");
    session.frame();
    if (!first) session.frame();
  }
  // Slightly more than the 5 s wait, so rounding in the summed frame times cannot leave the result
  // hidden.
  void show_result() { session.advance(5.1); }
  level_end& end() { return *level_end::Instance; }
  bool active(const char* n) { return e().find(n)->active(); }
  std::string text(const char* n) { return e().find(n)->get<engine::ui::Text>()->text; }

  siren::Session session;
};

TEST_F(LevelEnd, AWonLevelPaysItsCoinsAfterTheLoadingOverlay) {
  end_level(true, 3, 2);
  EXPECT_TRUE(active("PCLoading"));
  EXPECT_EQ(text("t_totalCoins"), "200");
  // The two steps bracket the wait: at 4.9 s nothing is shown or paid, at 5.1 s the panel is up
  // and 200 + 350 = 550 is both on the label and saved.
  session.advance(4.9);
  EXPECT_TRUE(active("PCLoading"));
  EXPECT_FALSE(active("PCLevelComplete"));
  EXPECT_EQ(pref(keys::TotalCash), 200);
  session.advance(0.2);
  EXPECT_FALSE(active("PCLoading"));
  EXPECT_TRUE(active("PCLevelComplete"));
  EXPECT_FALSE(active("PCLevelFail"));
  EXPECT_EQ(text("t_coin"), "350");
  EXPECT_EQ(text("t_totalCoins"), "550");
  EXPECT_EQ(pref(keys::TotalCash), 550);
  EXPECT_EQ(pref(keys::HighestLevel), 3);
  EXPECT_TRUE(engine::Log::contains("Selected Level 3"));
  EXPECT_TRUE(engine::Log::contains("Highest Level 0"));
  EXPECT_TRUE(engine::Log::contains("Highest Level 010"));
  EXPECT_TRUE(engine::Log::contains("Highest Level 02 2"));
}

// The play scene records a win when the criminal is caught: the level end shows that record, with
// the same labels and log lines as a win it pays itself, and pays it no second time. Its double
// coins still pay one more score.
TEST_F(LevelEnd, AWinRecordedInPlayIsShownNotPaidAgain) {
  // Record pays from the score and the saved level, so these are set first: 200 + 350 = 550, and
  // the highest level goes from 2 to 3. The second call must leave both as they are.
  GameManagerStatics::PCLevelScore = 350;
  prefs().set_int(keys::SelectMode, 1);
  prefs().set_int(keys::SelectLevel, 3);
  prefs().set_int(keys::HighestLevel, 2);
  prefs().set_int(keys::TotalCash, 200);
  CareerWin::Record();
  CareerWin::Record();  // once per play
  EXPECT_EQ(pref(keys::TotalCash), 550);
  EXPECT_EQ(pref(keys::HighestLevel), 3);
  GameManagerStatics::ISPCLevelCompleted = true;
  engine::Log::clear_capture();
  e().load_scene("PCLevelEnd");
  session.frame();
  // The saved balance is already 550, but the label still shows the 200 from before the win until
  // the result appears, as it does for a win paid here.
  EXPECT_EQ(text("t_totalCoins"), "200");
  show_result();
  EXPECT_TRUE(active("PCLevelComplete"));
  EXPECT_EQ(text("t_coin"), "350");
  EXPECT_EQ(text("t_totalCoins"), "550");
  EXPECT_EQ(pref(keys::TotalCash), 550);
  EXPECT_EQ(pref(keys::HighestLevel), 3);
  EXPECT_TRUE(engine::Log::contains("Highest Level 010"));
  EXPECT_TRUE(engine::Log::contains("Highest Level 02 2"));
  // Showing the result uses the record up, so a later level end does not take it for its own win.
  EXPECT_FALSE(CareerWin::Recorded());
  end().PCOnRewardedComplete();
  EXPECT_EQ(text("t_totalCoins"), "900");
  EXPECT_EQ(pref(keys::TotalCash), 900);
}

TEST_F(LevelEnd, ResultWaitsInRealTimeEvenWhenPaused) {
  end_level(false, 1, 0);
  // Set after the scene has loaded, while the wait is running. A wait in scaled time would stand
  // still here and the fail panel would not appear.
  e().set_time_scale(0.f);
  show_result();
  EXPECT_TRUE(active("PCLevelFail"));
}

TEST_F(LevelEnd, ALostLevelPaysNothingAndUnlocksNothing) {
  end_level(false, 4, 1);
  show_result();
  EXPECT_TRUE(active("PCLevelFail"));
  EXPECT_FALSE(active("PCLevelComplete"));
  EXPECT_EQ(pref(keys::TotalCash), 200);
  EXPECT_EQ(pref(keys::HighestLevel), 1);
  EXPECT_EQ(text("t_totalCoins"), "200");
  EXPECT_FALSE(engine::Log::contains("Selected Level 4"));
}

// A win stores the level just won, not the one after it: level 9 with highest 3 gives 9. Level 2
// with highest 5 leaves 5, so replaying an early level takes nothing back.
TEST_F(LevelEnd, UnlockRule) {
  struct Case {
    int mode, level, highest, after;
  };
  const Case cases[] = {
      {1, 1, 0, 1},  {1, 9, 3, 9}, {1, 3, 3, 3}, {1, 2, 5, 5},  // raised only from below
      {1, 10, 9, 9},                                            // the last level writes nothing
      {2, 4, 1, 1},  {3, 4, 1, 1},                              // other modes only log
  };
  for (const Case c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level) + " highest " +
                 std::to_string(c.highest));
    // Cash starts at 0 in each case, so the balance checked below is exactly one score.
    end_level(true, c.level, c.highest, 0, c.mode);
    show_result();
    EXPECT_EQ(pref(keys::HighestLevel), c.after);
    EXPECT_EQ(pref(keys::TotalCash), 350);  // the coins are paid in every mode
    EXPECT_EQ(engine::Log::contains("Highest Level 010"), c.mode == 1);
  }
}

// The win pays 200 + 350 = 550 and the reward adds the score again: 900 in total, while the
// level's own coin label doubles from 350 to 700.
TEST_F(LevelEnd, DoubleCoinsPaysOneMoreScoreOnce) {
  end_level(true, 2, 1);
  show_result();
  end().PCOnRewardedComplete();
  EXPECT_EQ(text("t_coin"), "700");
  EXPECT_EQ(text("t_totalCoins"), "900");
  EXPECT_EQ(pref(keys::TotalCash), 900);
  EXPECT_FALSE(end().PCRewardedVideoButton->interactable);
  EXPECT_FALSE(end().PCRewardedVideoButton->click());  // greyed: the reward cannot be asked twice
}

TEST_F(LevelEnd, RewardedButtonsDoNothingWithoutTheAdManager) {
  end_level(true, 2, 1);
  show_result();
  // The click itself is accepted, but with no ad manager in the scene no reward follows: the
  // balance stays at the win's 550 and the button can still be used.
  ASSERT_TRUE(end().PCRewardedVideoButton->click());
  EXPECT_EQ(pref(keys::TotalCash), 550);
  EXPECT_TRUE(end().PCRewardedVideoButton->interactable);
}

TEST_F(LevelEnd, RetryKeepsTheLevelNextRaisesItByOne) {
  struct Case {
    const char* op;
    bool won;
    int after;
  };
  for (const Case c :
       {Case{"PCRestartLevel", true, 5}, Case{"PCLoadNextLevel", true, 6}, Case{"PCLoadNextLevel", false, 6}}) {
    SCOPED_TRACE(std::string(c.op) + (c.won ? " won" : " lost"));
    end_level(c.won, 5, 4);
    show_result();
    // The method is called by its name, which lets one table cover both buttons. Next level also
    // works after a loss: 5 becomes 6 either way.
    ASSERT_TRUE(end().call(c.op));
    EXPECT_TRUE(active("PCLoading"));
    // Leaving has its own 5 s wait behind the loading overlay, so the old scene is still active at
    // 4.9 s and gone at 5.1 s.
    session.advance(4.9);
    EXPECT_EQ(e().active_scene(), "PCLevelEnd");
    session.advance(0.2);
    EXPECT_EQ(e().active_scene(), "PCGamePlay");
    EXPECT_EQ(pref(keys::SelectLevel), c.after);
  }
}

TEST_F(LevelEnd, SkipUnlocksAndGoesOn) {
  struct Case {
    int mode, highest, after;
  };
  // Level 6 was lost. In mode 1 skipping raises the highest level from 2 to 6 but leaves a 7
  // alone; in mode 2 it stays 2. The selected level becomes 7 in all three cases, and no coins are
  // paid.
  for (const Case c : {Case{1, 2, 6}, Case{1, 7, 7}, Case{2, 2, 2}}) {
    SCOPED_TRACE(c.mode);
    end_level(false, 6, c.highest, 200, c.mode);
    show_result();
    end().PCOnRewardedCompleteForSkipLevel();
    EXPECT_FALSE(end().PCSkipLevelButton->interactable);
    EXPECT_EQ(pref(keys::HighestLevel), c.after);
    EXPECT_EQ(pref(keys::TotalCash), 200);
    session.advance(5.1);
    EXPECT_EQ(e().active_scene(), "PCGamePlay");
    EXPECT_EQ(pref(keys::SelectLevel), 7);
  }
}

// There is no level 11: after level 10 the next level and the skip reward go back to the menu.
TEST_F(LevelEnd, AfterTheLastLevelNextAndSkipReturnToTheMenu) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip" : "next");
    // Next is tried after a win and skip after a loss. Both must leave the selected level at 10
    // and the highest level at 9.
    end_level(!skip, 10, 9);
    show_result();
    if (skip) end().PCOnRewardedCompleteForSkipLevel();
    else end().PCLoadNextLevel();
    session.advance(5.1);
    EXPECT_EQ(e().active_scene(), "PCMainMenu");
    EXPECT_EQ(pref(keys::SelectLevel), 10);
    EXPECT_EQ(pref(keys::HighestLevel), 9);
  }
}

TEST_F(LevelEnd, MainMenuButtonLeavesAtOnce) {
  end_level(true, 1, 0);
  show_result();
  end().GoToMainMenu();
  // One frame is enough here, unlike retry and next level, which first wait 5 s.
  session.frame();
  EXPECT_EQ(e().active_scene(), "PCMainMenu");
}

}  // namespace
