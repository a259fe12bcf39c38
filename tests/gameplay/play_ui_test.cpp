// The pause panel, retry and menu, the level label and the siren toggle.
#include "play_fixture.h"

#include "gameplay/PCKeyboardControls.h"
#include "platform/input/input.h"

namespace play_test {
namespace {

using PlayUI = PlayScene;

TEST_F(PlayUI, StartsWithInstructionsShownPauseHiddenAndSirenOn) {
  start({.mode = 1, .level = 7});
  // The career shows "--" here whatever level is chosen; free roam with level 7 would show "07".
  EXPECT_EQ(ui->t_level->text, "--");
  EXPECT_FALSE(active("pause_panel"));
  EXPECT_TRUE(active("instructional_panel"));
  EXPECT_TRUE(active("PCSirenOnIcon"));
  EXPECT_FALSE(active("PCSirenOffIcon"));
  EXPECT_EQ(ui->siren_counter(), 0);
}

// Pauses are not counted: two of them need only one resume. If each pause needed its own resume,
// the time scale would still be 0 after the single call below.
TEST_F(PlayUI, PauseTwiceStaysFrozenAndOneResumeUnfreezes) {
  start({.mode = 1, .level = 1});
  gm->press_ok();
  // call() goes by the operation name a button is bound to, so this also checks that "pause" is
  // registered; the second pause uses the method directly.
  ASSERT_TRUE(ui->call("pause"));
  ui->pause();
  EXPECT_FLOAT_EQ(e.time_scale(), 0.f);
  EXPECT_FLOAT_EQ(e.listener_volume(), 0.f);
  EXPECT_TRUE(active("pause_panel"));
  // The level clock runs on scaled time, so two seconds of frames at scale 0 take nothing off it,
  // and one second after the resume takes off exactly one. The small tolerance covers the rounding
  // of 60 separate frame steps.
  const float left = GameManager::PCLevelTime;
  seconds(2.0);
  EXPECT_FLOAT_EQ(GameManager::PCLevelTime, left);
  ASSERT_TRUE(ui->call("resume"));
  EXPECT_FALSE(active("pause_panel"));
  EXPECT_FLOAT_EQ(e.time_scale(), 1.f);
  EXPECT_FLOAT_EQ(e.listener_volume(), 1.f);
  seconds(1.0);
  EXPECT_NEAR(GameManager::PCLevelTime, left - 1.f, 1e-3f);
}

TEST_F(PlayUI, RetryMenuAndGarageLoadTheirSceneUnfrozenAndKeepTheVolume) {
  struct Case {
    const char* button;  // the operation the button is bound to
    const char* scene;
    bool garage;
  };
  const Case cases[] = {{"retry", "PCGamePlay", false}, {"menu", "PCMainMenu", false}, {"GoToGerage", "PCMainMenu", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // This static outlives the scene, so it is cleared for each case; otherwise a value left by an
    // earlier case or test could decide the check at the end.
    PCMainUIStatics::isGoToGerage = false;
    clear_scene();
    start({.mode = 1, .level = 1});
    ui->pause();
    ASSERT_TRUE(ui->call(c.button));
    // Time must already run again while the load is still pending, because the time scale belongs
    // to the engine and would carry over into the next scene. The load itself happens in the next
    // frame, after which only the engine and the static are read.
    EXPECT_FLOAT_EQ(e.time_scale(), 1.f);
    EXPECT_TRUE(e.scene_load_pending());
    frames(1);
    EXPECT_EQ(e.active_scene(), c.scene);
    EXPECT_FLOAT_EQ(e.listener_volume(), 0.f);  // it comes back with the next OK or click
    EXPECT_EQ(PCMainUIStatics::isGoToGerage, c.garage);
  }
}

TEST_F(PlayUI, SirenToggleAlternatesWithTheIcons) {
  with_sound = true;
  start({.mode = 3});  // the open world starts in the car, siren sounding
  ASSERT_TRUE(playing(sound->aud_Police_siren));
  for (int press = 1; press <= 4; ++press) {
    ASSERT_TRUE(ui->call("PCPoliceCarSirenOff"));
    // The siren starts on with the counter at 0, so odd presses silence it (counter 1) and even
    // presses bring it back (counter 0). Four presses go round twice.
    const bool on = press % 2 == 0;
    EXPECT_EQ(playing(sound->aud_Police_siren), on) << press;
    EXPECT_EQ(active("PCSirenOnIcon"), on) << press;
    EXPECT_EQ(active("PCSirenOffIcon"), !on) << press;
    EXPECT_EQ(ui->siren_counter(), on ? 0 : 1);
  }
}

TEST_F(PlayUI, SirenToggleWithoutSoundManagerStillSwapsTheIcons) {
  start({.mode = 3});
  ui->PCPoliceCarSirenOff();
  EXPECT_FALSE(active("PCSirenOnIcon"));
  EXPECT_TRUE(active("PCSirenOffIcon"));
}

TEST_F(PlayUI, EscapePausesAndResumesLikeThePauseButtons) {
  start({.mode = 1, .level = 1});
  gm->press_ok();
  auto& keys = make("PCKeyboardControls").add<PCKeyboardControls>();
  keys.playUI = ui;
  e.flush();
  // One frame with the key down and one with it up make a complete tap, so the second Escape
  // counts as a new press and not as the same key still held.
  auto tap = [&](const char* key) {
    engine::Input::set_key(key, true);
    frames(1);
    engine::Input::set_key(key, false);
    frames(1);
  };
  tap("Escape");
  EXPECT_FLOAT_EQ(e.time_scale(), 0.f);
  EXPECT_TRUE(active("pause_panel"));
  const float left = GameManager::PCLevelTime;
  seconds(1.0);
  EXPECT_FLOAT_EQ(GameManager::PCLevelTime, left);
  tap("Escape");
  EXPECT_FLOAT_EQ(e.time_scale(), 1.f);
  EXPECT_FALSE(active("pause_panel"));
  tap("R");  // on foot: nothing to put back on its wheels, nothing pauses
  EXPECT_FLOAT_EQ(e.time_scale(), 1.f);
}

}  // namespace
}  // namespace play_test
