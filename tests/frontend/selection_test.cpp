// Mode and level selection: the locks, and the play scene loading 5 seconds after a choice.
#include "front_fixture.h"

#include "frontend/ModeSelection.h"
#include "frontend/level_selection.h"

namespace {

using fronttest::Game;

// Begins with the mode panel open, so a test can choose a mode at once; a fatal failure on the way
// there keeps the test body from running.
class Selection : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    to_mode_panel();
  }
  // A later opening of the menu (6 s), then the garage's select control.
  void to_mode_panel() {
    prefs().set_int(keys::FlagPannelShowAtStart, 1);
    PCMainUIStatics::isShowOpenAd = false;
    open("PCMainMenu");
    // A tenth of a second past the 6 s opening, so the play control can be clicked.
    advance(6.1);
    click("play");
    click("vehicle_select");
    ASSERT_TRUE(active("PCModeSelectionPannel"));
  }

  // The play scene loads `seconds` after the choice, and not before.
  void expect_play_after(double seconds) {
    // For 5 s the checks fall at 4.9 s and 5.1 s, which pins the load to within a tenth of a
    // second on either side.
    advance(seconds - 0.1);
    EXPECT_EQ(e().active_scene(), "PCMainMenu");
    EXPECT_TRUE(active("PCLoadingPannel"));
    advance(0.2);
    EXPECT_EQ(e().active_scene(), "PCGamePlay");
  }
};

TEST_F(Selection, LevelsOpenUpToOneAboveTheHighestCompleted) {
  // With 0 completed, levels 2 to 10 are locked; with 3, levels 2 to 4 are open; with 9, the whole
  // list is.
  for (int highest : {0, 3, 9}) {
    SCOPED_TRACE("HighestLevel " + std::to_string(highest));
    prefs().set_int(keys::HighestLevel, highest);
    e().find("MenuController")->get<ModeSelection>()->modeSelection(1);
    ASSERT_TRUE(active("PCLevelSelectionPannel"));
    EXPECT_FALSE(active("PCModeSelectionPannel"));
    EXPECT_TRUE(interactable("Level1Button"));
    for (int n = 2; n <= 10; ++n) {
      // Level 1 has a button of its own, so the lists begin at level 2: level 4 is level_btn[2].
      const std::string i = std::to_string(n - 2);
      const bool open = n <= highest + 1;
      EXPECT_EQ(interactable("level_btn[" + i + "]"), open) << "level " << n;
      EXPECT_EQ(active("lock_btns[" + i + "]"), !open) << "level " << n;
    }
    EXPECT_EQ(pref(keys::SelectMode), 1);
    // Leaves the mode panel showing for the next round.
    click("back_from_levelSelection");
    EXPECT_TRUE(active("PCModeSelectionPannel"));
  }
}

TEST_F(Selection, AHighestLevelBeyondTheListOpensEveryLevelWithoutOverrun) {
  prefs().set_int(keys::HighestLevel, 40);
  e().find("MenuController")->get<ModeSelection>()->modeSelection(1);
  // The nine entries, 0 to 8, stand for levels 2 to 10; a highest level of 40 must not index past
  // them.
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(interactable("level_btn[" + std::to_string(i) + "]"));
  EXPECT_TRUE(logged("level_selection: HighestLevel 40 is beyond the last level"));
}

TEST_F(Selection, FreeRoamAndOpenWorldLoadThePlaySceneFiveSecondsLater) {
  for (int mode : {2, 3}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    if (mode == 3) to_mode_panel();  // back in a fresh menu after the first load
    // A marker: these modes have no level to pick, so the 7 must still be there after the load.
    prefs().set_int(keys::SelectLevel, 7);
    click("modeSelection(" + std::to_string(mode) + ")");
    EXPECT_EQ(pref(keys::SelectMode), mode);
    EXPECT_FALSE(active("PCModeSelectionPannel"));
    expect_play_after(5.0);
    EXPECT_EQ(pref(keys::SelectLevel), 7);  // untouched
  }
}

TEST_F(Selection, ALevelButtonLoadsThatLevelFiveSecondsLater) {
  prefs().set_int(keys::HighestLevel, 3);
  click("modeSelection(1)");
  // With 3 completed, level 4 is the highest open one, so this is the edge of what can be chosen.
  click("level_select(4)");
  EXPECT_EQ(pref(keys::SelectMode), 1);
  EXPECT_EQ(pref(keys::SelectLevel), 4);
  expect_play_after(5.0);
}

TEST_F(Selection, BackFromModesReturnsToTheGarage) {
  click("backFrom_ModeSelection");
  EXPECT_FALSE(active("PCModeSelectionPannel"));
  EXPECT_TRUE(active("PCGeragePannel"));
}

}  // namespace
