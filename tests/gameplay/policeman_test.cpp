// The policeman's trigger: the hand-over to the car, and an end point reached on foot.
#include "play_fixture.h"

namespace play_test {
namespace {

class Policeman : public PlayScene {
 protected:
  // The lower-case "check_point" tag marks the way into the car; it differs from the "CheckPoint"
  // tag that the police car counts in the open world.
  engine::Object& entry_trigger() {
    auto& o = make("CarEntry");
    o.tag = "check_point";
    return o;
  }
  // The contact is sent straight to the policeman, so no physics step is needed and it does not
  // matter where either object stands.
  void walk_into(engine::Object& o) { e.dispatch_trigger_enter(*gm->PCPoliceman, o); }
};

TEST_F(Policeman, HandOverTakesFiveRealSecondsEvenWhilePausedAndLiftsTheFade) {
  with_sound = true;
  start({.mode = 1, .level = 1});
  gm->press_ok();
  auto& trigger = entry_trigger();
  engine::Ref<engine::Object> h(trigger);
  walk_into(trigger);
  EXPECT_TRUE(policeman->isEnter);
  EXPECT_EQ(logged("Name : CarEntry"), 1);
  EXPECT_EQ(logged("Vrendel Change Control"), 1);
  EXPECT_TRUE(active("PCFadeImage"));
  EXPECT_TRUE(playing(sound->aud_PoliceRadio));
  EXPECT_TRUE(playing(sound->aud_door_open));
  EXPECT_TRUE(playing(sound->gamePlayBgMusic));  // the city's music started with the scene
  e.set_time_scale(0.f);                         // the pause menu does not hold the hand-over back
  frames(1);
  EXPECT_FALSE(h);  // the entry trigger is used once
  // With the frame above this makes 149 frames, one short of the 150 that last 2.5 s at 60 fps, so
  // the swap of buttons and cameras must not have happened yet.
  frames(150 - 2);
  for (auto& b : gm->vehicleButton) EXPECT_FALSE(b->active());
  EXPECT_TRUE(active("PCPoliceman"));
  frames(1);  // 2.5 s
  for (auto& b : gm->personButton) EXPECT_FALSE(b->active());
  for (auto& b : gm->vehicleButton) EXPECT_TRUE(b->active());
  EXPECT_FALSE(active("PCPoliceman"));
  EXPECT_FALSE(active("PCPolicemanCamera"));
  EXPECT_TRUE(active("PCSirenBtn"));
  EXPECT_TRUE(gm->PCPoliceCarCamera->get<engine::Camera>()->enabled());
  EXPECT_TRUE(gm->HudCameraCanvas->get<engine::ui::Canvas>()->enabled());
  EXPECT_FALSE(playing(sound->aud_PoliceRadio));
  EXPECT_TRUE(playing(sound->aud_Police_siren));
  EXPECT_TRUE(playing(sound->aud_door_close));
  EXPECT_EQ(logged("Vrendel Change Control 03"), 1);
  // 150 + 149 = 299 frames: the fade has to hold until the 300th, which is the 5 s mark.
  frames(149);
  EXPECT_TRUE(active("PCFadeImage"));
  frames(1);  // 5 s
  EXPECT_FALSE(active("PCFadeImage"));
  EXPECT_EQ(logged("Vrendel Change Control 04"), 1);
}

// The policeman takes one entry only. By 6 s the first hand-over is over, yet a new trigger is
// neither destroyed nor logged, so both log counts stay at 1.
TEST_F(Policeman, ASecondEntryTriggerStartsNothing) {
  start({.mode = 2});
  walk_into(entry_trigger());
  seconds(6.0);
  auto& again = entry_trigger();
  engine::Ref<engine::Object> h(again);
  walk_into(again);
  frames(1);
  EXPECT_TRUE(h);
  EXPECT_EQ(logged("Vrendel Change Control"), 1);
  EXPECT_EQ(logged("Name : CarEntry"), 1);
}

// Unlike the career and the open world, free roam switches on the car camera without the HUD
// canvas. The fade still lifts, so the sequence does run to its end.
TEST_F(Policeman, FreeRoamHandOverLeavesTheHudCanvasAlone) {
  start({.mode = 2});
  walk_into(entry_trigger());
  seconds(6.0);
  EXPECT_TRUE(gm->PCPoliceCarCamera->get<engine::Camera>()->enabled());
  EXPECT_FALSE(gm->HudCameraCanvas->get<engine::ui::Canvas>()->enabled());
  EXPECT_FALSE(active("PCFadeImage"));
}

// The first half, which hides the policeman and shows the siren button, does not depend on the
// mode. What follows does: with mode 0 neither the "03" log line nor the lifting of the fade
// comes, even after 6 s.
TEST_F(Policeman, WithNoModeTheHandOverStopsHalfwayAndTheFadeStays) {
  start({.mode = 0});
  walk_into(entry_trigger());
  seconds(6.0);
  EXPECT_FALSE(active("PCPoliceman"));
  EXPECT_TRUE(active("PCSirenBtn"));
  EXPECT_TRUE(active("PCFadeImage"));
  EXPECT_EQ(logged("Vrendel Change Control 03"), 0);
}

TEST_F(Policeman, EndPointOnFootCompletesTheMissionEvenInTheCareer) {
  start({.mode = 1, .level = 1, .cash = 50});
  // No mission was accepted here, so the reward is set by hand: 50 saved coins + 300 = the 350
  // expected below.
  gm->OpenWorldLevelReward = 300;
  auto& end = make("Destination");
  end.tag = "EndPoint";
  auto& marker = end.add<engine::minimap::MapMarker>();
  engine::Ref<engine::Object> h(end);
  walk_into(end);
  EXPECT_TRUE(marker.removed());
  frames(1);
  EXPECT_FALSE(h);
  // The loading panel comes 2 s after the report and the result panel 5 s after that.
  seconds(7.0);
  EXPECT_TRUE(active("PCOpenWorldLevelComplete"));
  EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), 350);
}

// Gift boxes pay on contact with the car; on foot the box stays where it is and no hand-over
// begins.
TEST_F(Policeman, OtherTriggersDoNothing) {
  start({.mode = 1, .level = 1});
  auto& o = make("Gift");
  o.tag = "GiftBox";
  engine::Ref<engine::Object> h(o);
  walk_into(o);
  frames(1);
  EXPECT_TRUE(h);
  EXPECT_FALSE(policeman->isEnter);
}

}  // namespace
}  // namespace play_test
