// The play scene's start by mode, the typed mission text, and the OK button.
#include "play_fixture.h"

namespace play_test {
namespace {

using PlayStart = PlayScene;

// Counts frames from the one that start runs, which already types the first character.
TEST_F(PlayStart, CareerLevel3TypesItsTextAndShowsOkAfter255Seconds) {
  start({.mode = 1, .level = 3});
  const std::string text = "Stop the car with in give time ";
  // The trailing space counts: it is the 31st character, typed at frame 90.
  ASSERT_EQ(text.size(), 31u);
  EXPECT_EQ(label(gm->PCInstructionText), "S");  // the first character at scene start
  // One character every 0.05 s (3 frames at 60 fps): the whole text 1.5 s after start.
  frames(89);
  // After 89 frames 29 steps have followed the first character, which makes 30; frame 90 adds the
  // last.
  EXPECT_EQ(label(gm->PCInstructionText), text.substr(0, 30));
  frames(1);
  EXPECT_EQ(label(gm->PCInstructionText), text);
  // One more call finds it complete 0.05 s later; OK shows 1 s after that, 2.55 s after start.
  frames(62);
  // Typing ends at frame 90, the completing step comes at 93 and OK 60 frames later, at 153. This
  // is frame 152, the last without the button.
  EXPECT_FALSE(active("PCOkButton"));
  frames(1);
  EXPECT_TRUE(active("PCOkButton"));
  EXPECT_EQ(label(gm->PCInstructionText), text);
  EXPECT_FALSE(GameManager::isLevelTimeStart);  // the clock waits for OK
}

TEST_F(PlayStart, TypingWaitsWhileTheGameIsFrozen) {
  start({.mode = 1, .level = 1});
  e.set_time_scale(0.f);
  // Thirty frames would type ten characters if time were running.
  frames(30);
  EXPECT_EQ(label(gm->PCInstructionText), "C");
  e.set_time_scale(1.f);
  // Three frames bring one character, so the frozen time isn't caught up.
  frames(3);
  EXPECT_EQ(label(gm->PCInstructionText), "Ch");
}

// What a career level must set at its start. The level counts from 1, and the text is compared
// exactly, including a trailing space.
struct CareerCase {
  int level;
  int score;
  const char* text;
};

// Adds the parameter to the same fixture, so these cases use the scene and helpers of the other
// play tests.
class CareerStart : public PlayScene, public ::testing::WithParamInterface<CareerCase> {};

TEST_P(CareerStart, SetsClockScoreTextLevelObjectAndStartPoints) {
  const CareerCase& c = GetParam();
  GameManager::PCLevelTime = 5.f;
  start({.mode = 1, .level = c.level, .car = 2});
  EXPECT_FLOAT_EQ(GameManager::PCLevelTime, 180.f);
  EXPECT_EQ(GameManager::PCLevelScore, c.score);
  EXPECT_EQ(gm->LevelInstruction, c.text);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(gm->PCGameLevel[i]->active(), i + 1 == c.level) << i;
  const int i = c.level - 1;
  EXPECT_EQ(gm->PCPoliceman->transform.position(), gm->PCPolicemanPosition[i]->transform.position());
  engine::Object& car = *gm->PCPoliceCar[2];
  EXPECT_TRUE(car.active());
  EXPECT_FALSE(gm->PCPoliceCar[0]->active());
  EXPECT_EQ(car.transform.position(), gm->PCPoliceCarPosition[i]->transform.position());
  EXPECT_NEAR(car.transform.euler_angles().y, 10.f * float(i), 1e-3f);
  EXPECT_TRUE(active("Mode01Levels"));
  EXPECT_TRUE(active("PCTimeBar"));
  EXPECT_TRUE(active("PCMimiMap"));  // shown in every mode, on the car
  EXPECT_EQ(gm->PCMimiMap->target(), &car);
  EXPECT_FALSE(active("PCTraffic"));
  EXPECT_FALSE(active("PCCoinBar"));
  EXPECT_FALSE(active("PCGiftsFreeMode"));
  EXPECT_FALSE(active("PCSirenBtn"));
  EXPECT_TRUE(active("PCPoliceman"));
  EXPECT_EQ(logged("Current Mode : 1"), 1);
  EXPECT_EQ(errors_logged(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CareerStart,
    ::testing::Values(CareerCase{1, 300, "Chase the ambulance and save the doctor"},
                      CareerCase{3, 350, "Stop the car with in give time "},
                      CareerCase{6, 300, "Girl is kidnapped. chase the car and save the gorl"},
                      CareerCase{7, 350, "Gangster is in the Vehicle. Hit the Vehicle and arrest them"},
                      CareerCase{10, 350, "Chase the ambulance and save the patient in given time"}));

TEST_F(PlayStart, FreeRoamStartsOnFootAtTheFifthStartPointWithGifts) {
  // An arbitrary value that must survive the start.
  GameManager::PCLevelTime = 42.f;
  start({.mode = 2, .level = 7, .car = 1, .cash = 1234});
  EXPECT_EQ(label(gm->t_TotalCoins), "1234");
  EXPECT_EQ(gm->LevelInstruction, "Move Free in the city and collect Reward");
  EXPECT_FLOAT_EQ(GameManager::PCLevelTime, 42.f);  // free roam has no clock
  // Index 4 is the fifth point; the saved level, 7, would have led to index 6.
  EXPECT_EQ(gm->PCPoliceman->transform.position(), gm->PCPolicemanPosition[4]->transform.position());
  EXPECT_EQ(gm->PCPoliceCar[1]->transform.position(), gm->PCPoliceCarPosition[4]->transform.position());
  // The level parent is gone from the scene once another frame has run, so the lookup comes after
  // it.
  frames(1);
  EXPECT_EQ(e.find("Mode01Levels"), nullptr);  // destroyed
  EXPECT_TRUE(active("PCGiftsFreeMode"));
  EXPECT_TRUE(active("PCCoinBar"));
  EXPECT_TRUE(active("PCTraffic"));
  EXPECT_FALSE(active("PCTimeBar"));
  // The last chosen career level's object stays as the scene has it; the others hide.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(gm->PCGameLevel[i]->active(), i == 6) << i;
  // The saved level is shown with two digits although it isn't being played.
  EXPECT_EQ(ui->t_level->text, "07");
}

TEST_F(PlayStart, OpenWorldStartsInTheCarAtItsStartPoint) {
  start({.mode = 3, .level = 0, .car = 0});
  engine::Object& car = *gm->PCPoliceCar[0];
  EXPECT_TRUE(car.active());
  EXPECT_EQ(car.transform.position(), gm->PCOpenWorldCarPosition->transform.position());
  EXPECT_EQ(gm->PCMimiMap->target(), &car);
  EXPECT_TRUE(active("PCMimiMap"));
  EXPECT_FALSE(active("PCPoliceman"));
  EXPECT_FALSE(active("PCPolicemanCamera"));
  EXPECT_TRUE(active("PCSirenBtn"));
  for (auto& b : gm->personButton) EXPECT_FALSE(b->active());
  for (auto& b : gm->vehicleButton) EXPECT_TRUE(b->active());
  EXPECT_TRUE(gm->PCPoliceCarCamera->get<engine::Camera>()->enabled());
  EXPECT_TRUE(gm->HudCameraCanvas->get<engine::ui::Canvas>()->enabled());
  EXPECT_EQ(logged("Vrendel Change Control 02"), 1);
  EXPECT_EQ(label(gm->PCInstructionText), "F");
  EXPECT_FALSE(active("PCTimeBar"));
  EXPECT_FALSE(active("PCCoinBar"));
  EXPECT_EQ(ui->t_level->text, "LEVEL");  // neither career nor free roam: left as the scene has it
}

TEST_F(PlayStart, NoModeChosenLeavesEveryCarHiddenAndNoText) {
  start({.mode = 0, .level = 0});
  for (auto& c : gm->PCPoliceCar) EXPECT_FALSE(c->active());
  EXPECT_EQ(label(gm->PCInstructionText), "");
  EXPECT_EQ(logged("Current Mode : 0"), 1);
  // Past the 2.55 s that level 3's text takes to bring up OK; without a text the button stays
  // hidden.
  seconds(3.0);
  EXPECT_FALSE(active("PCOkButton"));
}

// A saved mode the game never writes (an edited or damaged save) would start nothing: no car, no
// text, no way to play. It plays the career instead, with one error line, and the police car and
// the pause menu play the same mode as the controller.
TEST_F(PlayStart, ASavedModeTheGameNeverWritesPlaysTheCareerWithOneErrorLine) {
  for (int saved : {7, -1, 4}) {
    SCOPED_TRACE(saved);
    clear_scene();  // the previous case's
    build({.mode = saved, .level = 3});
    session.frame();
    EXPECT_EQ(gm->PCCurrentMode, 1);
    // The police car counts a ram as the career does (another mode would count nothing).
    auto& criminal = make("Criminal");
    criminal.tag = "EnemyCar";
    e.dispatch_collision(*gm->PCPoliceCar[0], criminal);
    EXPECT_EQ(cars[0]->hit_counter(), 1);
    EXPECT_EQ(ui->t_level->text, "--");
    EXPECT_TRUE(gm->PCPoliceCar[0]->active());
    EXPECT_EQ(gm->LevelInstruction, "Stop the car with in give time ");
    EXPECT_EQ(logged("Saved mode " + std::to_string(saved) + " is not a game mode: using mode 1"), 1);
    EXPECT_EQ(logged("Current Mode : 1"), 1);
    EXPECT_EQ(errors_logged(), 1);
  }
}

TEST_F(PlayStart, ASavedCarOrLevelOutOfRangeFallsBackWithOneErrorLine) {
  struct Case {
    Saved saved;
    int car, level;
  };
  // Each case in its own scene; the fixture's own scene serves the first.
  const Case cases[] = {
      {{.mode = 1, .level = 4, .car = 99}, 0, 4},
      {{.mode = 1, .level = 0, .car = 1}, 1, 1},
      {{.mode = 1, .level = 11, .car = -1}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.level * 1000 + c.saved.car);
    clear_scene();  // the previous case's
    build(c.saved);
    session.frame();
    EXPECT_EQ(gm->PCCurrentCar, c.car);
    EXPECT_EQ(gm->PCCurrentLevel, c.level);
    EXPECT_TRUE(gm->PCPoliceCar[c.car]->active());
    EXPECT_EQ(gm->LevelInstruction.substr(0, 1), c.level == 4 ? "V" : "C");
    EXPECT_EQ(errors_logged(), (c.saved.car != c.car) + (c.saved.level != c.level));
  }
}

TEST_F(PlayStart, OkStartsTheClockOnlyInTheCareer) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    clear_scene();
    build({.mode = mode, .level = 2});
    session.frame();
    e.set_listener_volume(0.f);
    gm->press_ok();
    EXPECT_FALSE(active("PCInstructionPannel"));
    EXPECT_FLOAT_EQ(e.listener_volume(), 1.f);
    EXPECT_EQ(gm->StiringCounter, 0);
    EXPECT_EQ(gm->str2, "");
    EXPECT_EQ(GameManager::isLevelTimeStart, mode == 1);
    mark_log();
    seconds(15.0 - 1.0 / 60);
    EXPECT_EQ(logged("Show Open World Misson Call"), 0);
    frames(1);
    EXPECT_EQ(logged("Show Open World Misson Call"), mode == 3 ? 1 : 0);  // the first call 15 s after OK
  }
}

}  // namespace
}  // namespace play_test
