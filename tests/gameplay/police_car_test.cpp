// The police car's contacts: rams with their cool-down, gifts, checkpoints, end points, obstacles.
#include "play_fixture.h"

namespace play_test {
namespace {

class PoliceCar : public PlayScene {
 protected:
  engine::Object& car() { return *gm->PCPoliceCar[0]; }
  engine::Object& thing(const std::string& name, const std::string& tag) {
    auto& o = make(name);
    o.tag = tag;
    return o;
  }
  // An open-world criminal with its own health bar.
  engine::Object& criminal() {
    auto& o = thing("Criminal", "EnemyCar");
    auto& data = o.add<SliderData>();
    auto& bar = make("OpenWorldMissonSlider", &o).add<engine::ui::Slider>();
    bar.max_value = 100.f;
    bar.set_value_silently(100.f);
    data.OpenWorldMissonSlider = engine::Ref<engine::ui::Slider>(bar);
    data.OpenWorldMissonSliderText = engine::Ref<engine::ui::Text>(
        make("OpenWorldMissonSliderText", &o).add<engine::ui::Text>("100"));
    e.flush();
    return o;
  }
  void ram(engine::Object& o) { e.dispatch_collision(car(), o); }
  void enter(engine::Object& o) { e.dispatch_trigger_enter(car(), o); }
  // An open-world mission under way (the briefing over).
  void accepted_mission() {
    gm->ShowOpenWorldMission();
    gm->AcceptOpenWorldMission();
    seconds(5.0);
  }
  // A completion or failure sequence began: the loading panel shows 2 s after the report.
  bool result_sequence_started() {
    frames(2 * 60);
    return active("PCLoadingPannel");
  }
};

TEST_F(PoliceCar, CareerTwoCountedRamsWinWithACoolDownInBetween) {
  with_sound = true;
  engine::prefs().set_int(keys::HighestLevel, 2);
  start({.mode = 1, .level = 4, .cash = 40});
  gm->press_ok();
  frames(1);
  sound->aud_Police_siren->play();
  auto& enemy = thing("EnemyCar", "EnemyCar");
  ram(enemy);
  EXPECT_EQ(enemy.tag, "Untagged");
  EXPECT_FLOAT_EQ(gm->Slider[3]->value(), 50.f);
  EXPECT_EQ(label(gm->SliderValueText[3]), "50");
  EXPECT_EQ(logged("HitCounter : 1"), 1);
  ram(enemy);  // the same scrape again: not counted
  EXPECT_EQ(cars[0]->hit_counter(), 1);
  // The cool-down is real time: it passes while the game is paused.
  e.set_time_scale(0.f);
  frames(3 * 60 - 1);
  EXPECT_EQ(enemy.tag, "Untagged");
  ram(enemy);
  EXPECT_EQ(cars[0]->hit_counter(), 1);
  frames(1);
  EXPECT_EQ(enemy.tag, "EnemyCar");
  e.set_time_scale(1.f);
  EXPECT_TRUE(GameManager::isLevelTimeStart);
  gm->PCSirenBtn->set_active(true);  // as if he were in the car
  gm->PCPoliceCarCamera->get<engine::Camera>()->set_enabled(true);
  ram(enemy);
  EXPECT_EQ(logged("HitCounter : 2"), 1);
  EXPECT_FLOAT_EQ(gm->Slider[3]->value(), 0.f);
  EXPECT_EQ(label(gm->SliderValueText[3]), "0");
  EXPECT_TRUE(GameManager::ISPCLevelCompleted);
  // The win is recorded at once: level 4 open and its 350 coins paid, before any level end.
  EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), 40 + 350);
  EXPECT_EQ(engine::prefs().get_int(keys::HighestLevel), 4);
  EXPECT_FALSE(GameManager::isLevelTimeStart);
  EXPECT_FALSE(active("PCSirenBtn"));
  EXPECT_TRUE(active("PCLevelEndCamera[3]"));
  EXPECT_TRUE(active("PCLevelEndCarDamage[3]"));
  EXPECT_FALSE(active("PCLevelEndCamera[2]"));
  EXPECT_FALSE(gm->PCPoliceCarCamera->get<engine::Camera>()->enabled());
  EXPECT_FALSE(playing(sound->aud_Police_siren));
  EXPECT_TRUE(playing(sound->aud_CarExplosion));
  // The level end loads 5 s of real time later, even while paused; the clock stays as it was.
  const std::string clock = label(gm->PCLevelTimerText);
  e.set_time_scale(0.f);
  frames(5 * 60 - 1);
  EXPECT_EQ(e.active_scene(), "");
  EXPECT_EQ(label(gm->PCLevelTimerText), clock);
  frames(1);
  EXPECT_EQ(e.active_scene(), "PCLevelEnd");
}

TEST_F(PoliceCar, FreeRoamIgnoresRamsButPaysGifts) {
  start({.mode = 2, .cash = 5});
  auto& enemy = thing("EnemyCar", "EnemyCar");
  ram(enemy);
  EXPECT_EQ(enemy.tag, "EnemyCar");
  EXPECT_EQ(cars[0]->hit_counter(), 0);
  EXPECT_EQ(logged("HitCounter : 1"), 0);
  // Two gifts within a second: both pay; the pop-up shows 10 and hides with the first.
  auto& first = thing("Gift1", "GiftBox");
  auto& second = thing("Gift2", "GiftBox");
  // The references turn false once their objects are gone, which lets the test ask about a gift
  // after it was taken.
  engine::Ref<engine::Object> g1(first), g2(second);
  enter(first);
  EXPECT_TRUE(active("CashTextAnim"));
  EXPECT_EQ(gm->CashTextAnim->get_in_children<engine::ui::Text>()->text, "10");
  frames(30);
  enter(second);
  EXPECT_FALSE(g1);
  EXPECT_FALSE(g2 && !g2->destroying());
  // Each gift pays 60 frames after its own contact. The first, taken at frame 0, makes 5 into 15
  // at frame 60; the second, taken at frame 30, makes it 25 at frame 90.
  frames(30);
  EXPECT_FALSE(active("CashTextAnim"));
  EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), 15);
  EXPECT_EQ(label(gm->t_TotalCoins), "15");
  frames(30);
  EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), 25);
  EXPECT_EQ(label(gm->t_TotalCoins), "25");
}

TEST_F(PoliceCar, OpenWorldFourthRamCompletesOnceAndTheBarFallsByQuarters) {
  start({.mode = 3, .cash = 0});
  accepted_mission();
  const int reward = gm->OpenWorldLevelReward;
  auto& enemy = criminal();
  auto& data = *enemy.get<SliderData>();
  const char* shown[] = {"75", "50", "25", "0"};
  for (int i = 0; i < 4; ++i) {
    ram(enemy);
    // The expected values run 75, 50, 25, 0 for i from 0 to 3.
    EXPECT_FLOAT_EQ(data.OpenWorldMissonSlider->value(), 75.f - 25.f * float(i));
    EXPECT_EQ(data.OpenWorldMissonSliderText->text, shown[i]);
    ram(enemy);  // inside the cool-down
    EXPECT_EQ(cars[0]->hit_counter(), i + 1);
    // Waiting out the cool-down gives the criminal its tag back, so the next ram counts.
    frames(3 * 60);
  }
  ram(enemy);  // a fifth ram does not complete it again
  EXPECT_EQ(cars[0]->hit_counter(), 5);
  // Cash started at 0, so a second completion would show up as twice the reward.
  seconds(10.0);
  EXPECT_TRUE(active("PCOpenWorldLevelComplete"));
  EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), reward);
}

TEST_F(PoliceCar, ARammedCriminalDestroyedDuringItsCoolDownIsLeftAlone) {
  start({.mode = 3});
  accepted_mission();
  auto& enemy = criminal();
  engine::Ref<engine::Object> h(enemy);
  ram(enemy);
  enemy.destroy();
  // Four seconds outlast the three-second cool-down, so its end comes when the criminal no longer
  // exists and must pass without an error.
  frames(4 * 60);
  EXPECT_FALSE(h);
  EXPECT_EQ(errors_logged(), 0);
}

TEST_F(PoliceCar, CheckpointsCompleteAtTheMissionTotalOrOnlyCount) {
  struct Case {
    int total, passed;
    bool completes;
  };
  for (const Case c : {Case{10, 10, true}, Case{10, 9, false}, Case{0, 12, false}}) {
    SCOPED_TRACE(c.total * 100 + c.passed);
    clear_scene();
    start({.mode = 3});
    GameManager::OpenWorldTotalCheckPoint = c.total;
    mark_log();
    for (int i = 0; i < c.passed; ++i) enter(thing("CheckPoint" + std::to_string(i), "CheckPoint"));
    EXPECT_EQ(cars[0]->check_point_counter(), c.passed);
    EXPECT_EQ(logged("Counter : " + std::to_string(c.passed)), 1);
    EXPECT_EQ(logged("TotalCounter : " + std::to_string(c.total)), c.passed);
    frames(1);
    EXPECT_EQ(e.find_with_tag("CheckPoint").size(), 0u);
    EXPECT_EQ(result_sequence_started(), c.completes);
  }
}

TEST_F(PoliceCar, EndPointByCarAndObstaclesReportToTheController) {
  start({.mode = 3});
  accepted_mission();
  auto& end = thing("EndPoint", "EndPoint");
  auto& marker = end.add<engine::minimap::MapMarker>();
  engine::Ref<engine::Object> h(end);
  enter(end);
  EXPECT_TRUE(marker.removed());
  frames(1);
  EXPECT_FALSE(h);
  EXPECT_TRUE(result_sequence_started());
  // With the two seconds spent in the check above, this reaches seven seconds after the report,
  // when the result panel is up.
  frames(5 * 60);
  EXPECT_TRUE(active("PCOpenWorldLevelComplete"));
  EXPECT_FALSE(active("PCOpenWorldLevelFail"));

  // A cone that is hit, as a solid or as a trigger volume, fails the mission.
  for (bool as_trigger : {false, true}) {
    // Continue leaves the result of the mission before, the completed one on the first pass and
    // the failed one on the second, so that a new mission can be shown.
    gm->OpenWorldContinueButton();
    gm->ShowOpenWorldMission();
    gm->AcceptOpenWorldMission();
    seconds(5.0);
    auto& cone = thing("Cone", "Hit");
    if (as_trigger) enter(cone);
    else ram(cone);
    seconds(7.0);
    EXPECT_TRUE(active("PCOpenWorldLevelFail")) << as_trigger;
    cone.destroy();
  }
}

TEST_F(PoliceCar, AcceptingAMissionStartsItsCountersAfresh) {
  start({.mode = 3});
  accepted_mission();
  auto& enemy = criminal();
  ram(enemy);
  ram(thing("CheckPoint", "CheckPoint"));  // a solid contact is not a trigger: nothing
  enter(thing("CheckPoint", "CheckPoint"));
  EXPECT_EQ(cars[0]->hit_counter(), 1);
  EXPECT_EQ(cars[0]->check_point_counter(), 1);
  gm->OpenWorldLevelFailed();
  seconds(7.0);
  gm->OpenWorldContinueButton();
  gm->ShowOpenWorldMission();
  gm->AcceptOpenWorldMission();
  // No frame runs between accepting and these checks, so the counters must be cleared by the
  // acceptance itself.
  EXPECT_EQ(cars[0]->hit_counter(), 0);
  EXPECT_EQ(cars[0]->total_health(), 100);
  EXPECT_EQ(cars[0]->check_point_counter(), 0);
  EXPECT_FALSE(cars[0]->completed());
}

}  // namespace
}  // namespace play_test
