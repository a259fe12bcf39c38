// The level clock and the call countdown on the heads-up display.
#include "play_fixture.h"

namespace play_test {
namespace {

using LevelClock = PlayScene;

TEST_F(LevelClock, CareerClockShows0259FirstAndEndsOneFrameAfterGoingNegative) {
  start({.mode = 1, .level = 2});
  gm->press_ok();
  frames(1);
  EXPECT_EQ(label(gm->PCLevelTimerText), "02:59");
  EXPECT_EQ(logged("Vrendel Time"), 1);
  // Just before the end the label reads 00:00, and the frame that goes below zero still does.
  GameManager::PCLevelTime = 0.01f;
  frames(1);
  EXPECT_EQ(label(gm->PCLevelTimerText), "00:00");
  EXPECT_LT(GameManager::PCLevelTime, 0.f);
  EXPECT_EQ(e.active_scene(), "");
  EXPECT_FALSE(e.scene_load_pending());
  frames(1);  // the next frame finds it negative: the level ends as failed
  EXPECT_EQ(e.active_scene(), "PCLevelEnd");
  EXPECT_FALSE(GameManager::isLevelTimeStart);
  EXPECT_FALSE(GameManager::ISPCLevelCompleted);
}

TEST_F(LevelClock, LabelsShowWholeSecondsRoundedDown) {
  struct Case {
    float before;
    const char* label;
  };
  // Each frame takes 1/60 s off before the label is written.
  const Case cases[] = {{180.f, "02:59"}, {60.01f, "00:59"}, {61.f, "01:00"},
                        {0.99f, "00:00"}, {600.5f, "10:00"}, {6000.02f, "100:00"}};
  start({.mode = 1, .level = 1});
  gm->press_ok();
  for (const Case& c : cases) {
    GameManager::PCLevelTime = c.before;
    frames(1);
    EXPECT_EQ(label(gm->PCLevelTimerText), c.label) << c.before;
  }
}

TEST_F(LevelClock, FrozenGameStopsTheClockAndAStoppedClockKeepsItsLabel) {
  start({.mode = 1, .level = 1});
  gm->press_ok();
  seconds(10.5);
  const std::string shown = label(gm->PCLevelTimerText);
  EXPECT_EQ(shown, "02:49");
  const float left = GameManager::PCLevelTime;
  e.set_time_scale(0.f);
  seconds(30.0);
  EXPECT_EQ(label(gm->PCLevelTimerText), shown);
  EXPECT_FLOAT_EQ(GameManager::PCLevelTime, left);
  e.set_time_scale(1.f);
  GameManager::isLevelTimeStart = false;  // stopped from outside (a won level)
  mark_log();
  seconds(200.0);
  EXPECT_EQ(label(gm->PCLevelTimerText), shown);
  EXPECT_EQ(e.active_scene(), "");
  EXPECT_EQ(logged("Vrendel Time"), 0);
}

TEST_F(LevelClock, DeclineCountdownReads14FirstAndWithdrawsTheCallAfterZero) {
  start({.mode = 3});
  gm->ShowOpenWorldMission();
  gm->isPCDeclineTimerStart = true;
  frames(1);
  EXPECT_EQ(label(gm->PCDeclineButtonTimer), "(14)");
  gm->PCDeclineTimer = 0.01f;
  frames(1);
  EXPECT_EQ(label(gm->PCDeclineButtonTimer), "(00)");
  EXPECT_TRUE(active("PCOpenWorldMissionBar"));
  frames(1);
  EXPECT_FALSE(active("PCOpenWorldMissionBar"));
  EXPECT_FALSE(gm->isPCDeclineTimerStart);
  EXPECT_TRUE(gm->is_stop);
  mark_log();
  seconds(15.0 - 1.0 / 60);
  EXPECT_EQ(logged("Show Open World Misson Call"), 0);
  frames(1);
  EXPECT_EQ(logged("Show Open World Misson Call"), 1);
  EXPECT_FALSE(gm->is_stop);  // a new call lets both countdowns run again
}

}  // namespace
}  // namespace play_test
