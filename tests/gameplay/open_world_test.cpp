// Open-world calls: the call bar, decline, ignore, accept, complete, fail, Continue, over many calls.
#include <set>

#include "play_fixture.h"

namespace play_test {
namespace {

struct MissionRow {
  const char* title;
  const char* description;
  int reward;
  float clock;
  bool checkpoints;
};

const MissionRow table[9] = {
    {"Clear Checkpoint", "Clear All CheckPoint \nand do not hit with traffic cones", 300, 120.f, true},
    {"Bank Robbery", "Robers Enter in to the bank \nReach on the destination in given time", 350, 120.f, true},
    {"Maximun Speed", "Reach at the 220km/h Speed \n in a given time", 250, 120.f, false},
    {"Duger Driver", "A Driver is Drving by Driking Drug \nArret the driver in given Time", 350, 120.f, true},
    {"Raod Accident", "Two Cars Hit Each Other \nReach on the destination in given time", 400, 120.f, false},
    {"Low Fuel", "Police Car Has Low Fuel \nReach as soon as Possible", 450, 120.f, false},
    {"Clear Checkpoint", "Clear All CheckPoint \nand do not hit with traffic cones", 380, 120.f, true},
    {"Maximun Speed", "Reach at the 240km/h Speed \n in a given time", 300, 140.f, false},
    {"Save Old Woman", "Car Hit the woman crossing road \nReach on the destination in given time", 220, 120.f, true},
};

class OpenWorld : public PlayScene {
 protected:
  // Frames until the next call comes in (at most `limit`); -1 when none comes.
  int frames_until_call(int limit) {
    // Moves the mark past the current call's log line, which would otherwise be counted as the
    // next one.
    mark_log();
    for (int f = 1; f <= limit; ++f) {
      // One frame at a time, so the result is the exact frame of the call and can be compared with
      // 15 * 60.
      frames(1);
      if (logged("Show Open World Misson Call") > 0) {
        EXPECT_EQ(logged("Show Open World Misson Call"), 1);
        return f;
      }
    }
    return -1;
  }

  // A call has just come in: checks the bar through its 4-second intro and the typed details.
  const MissionRow& check_call() {
    const int n = gm->OpenWorldMissonNumer;
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 9);
    const MissionRow& row = table[std::clamp(n, 1, 9) - 1];
    EXPECT_EQ(label(gm->PCOpenWorldPopUpTitle), row.title);
    EXPECT_EQ(label(gm->PCOpenWorldPopUpReward), std::to_string(row.reward) + "$");
    EXPECT_FLOAT_EQ(GameManager::PCLevelTime, row.clock);
    EXPECT_EQ(gm->OpenWorldLevelReward, row.reward);
    EXPECT_FALSE(gm->is_stop);
    if (row.checkpoints) { EXPECT_EQ(GameManager::OpenWorldTotalCheckPoint, 10); }
    EXPECT_TRUE(active("PCOpenWorldMissionBar"));
    EXPECT_FALSE(active("PCAnalysisBar"));
    EXPECT_FALSE(active("PCLevelData"));
    frames(60);
    EXPECT_TRUE(active("PCAnalysisBar"));
    frames(180);
    EXPECT_FALSE(active("PCAnalysisBar"));
    EXPECT_TRUE(active("PCLevelData"));
    EXPECT_TRUE(gm->isPCDeclineTimerStart);
    const std::string d = row.description;
    EXPECT_EQ(label(gm->PCOpenWorldPopUpDescription), d.substr(0, 1));
    frames(int(d.size()) * 3 + 1);
    EXPECT_EQ(label(gm->PCOpenWorldPopUpDescription), d);
    EXPECT_EQ(gm->StiringCounter, 0);
    return row;
  }

  void accept(const MissionRow& row) {
    const int n = gm->OpenWorldMissonNumer;
    gm->AcceptOpenWorldMission();
    EXPECT_TRUE(active("LoadingPopUp"));
    EXPECT_TRUE(active("PCLoadingPannel"));
    EXPECT_EQ(label(gm->LoadingMissionName), row.title);
    EXPECT_EQ(label(gm->LoadingMissionDescription), std::string("CAUSE : ") + row.description);
    EXPECT_EQ(label(gm->LoadingMissionTimeLeft), row.clock == 140.f ? "140" : "120");
    EXPECT_EQ(label(gm->LoadingMissionLevelReward), std::to_string(row.reward));
    EXPECT_FALSE(active("PCOpenWorldMissionBar"));
    EXPECT_FALSE(gm->isPCDeclineTimerStart);
    EXPECT_TRUE(active("PCTimeBar"));
    // The clock shows the mission's time and waits for the briefing to go.
    EXPECT_FALSE(GameManager::isLevelTimeStart);
    EXPECT_EQ(label(gm->PCLevelTimerText), row.clock == 140.f ? "02:20" : "02:00");
    EXPECT_TRUE(gm->OpenWorldMisson[n - 1]->active());
    EXPECT_TRUE(active("PCMimiMap"));  // every mission shows the way on the map
    EXPECT_EQ(e.find("MissionCopy" + std::to_string(n)), gm->go.get());
    EXPECT_EQ(gm->PCPoliceCar[0]->transform.position(), gm->OpenWorldCarPosition[n - 1]->transform.position());
    frames(5 * 60 - 1);
    EXPECT_TRUE(active("LoadingPopUp"));
    EXPECT_FLOAT_EQ(GameManager::PCLevelTime, row.clock);  // nothing of it passed under the briefing
    frames(1);
    EXPECT_FALSE(active("LoadingPopUp"));
    EXPECT_FALSE(active("PCLoadingPannel"));
    EXPECT_TRUE(GameManager::isLevelTimeStart);
    frames(60);
    EXPECT_NEAR(GameManager::PCLevelTime, row.clock - 1.f, 0.02f);
  }

  // A result has been reported: a completed call is paid at once, and 7 s later its panel shows
  // with nothing paid again.
  void check_result(bool completed, const MissionRow& row, int cash_before) {
    const int paid = cash_before + (completed ? row.reward : 0);
    EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), paid);
    frames(2 * 60);
    EXPECT_TRUE(active("PCLoadingPannel"));
    EXPECT_FALSE(active("PCTimeBar"));
    EXPECT_FALSE(active("PCMimiMap"));
    EXPECT_FALSE(GameManager::isLevelTimeStart);
    EXPECT_FALSE(gm->go);  // the mission's spawned copy is gone
    frames(5 * 60 - 1);
    EXPECT_FALSE(active(completed ? "PCOpenWorldLevelComplete" : "PCOpenWorldLevelFail"));
    EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), paid);
    frames(1);
    EXPECT_FALSE(active("PCLoadingPannel"));
    EXPECT_TRUE(active(completed ? "PCOpenWorldLevelComplete" : "PCOpenWorldLevelFail"));
    EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), paid);
    if (completed) {
      EXPECT_EQ(label(gm->PCOpenWorldLCTitle), row.title);
      EXPECT_EQ(label(gm->PCOpenWorldLCReward), std::to_string(row.reward) + "$");
    }
  }
};

TEST_F(OpenWorld, CallsComeDeclinedIgnoredAcceptedCompletedFailedAndContinued) {
  start({.mode = 3, .cash = 100});
  seconds(3.0);  // the start text is typed and OK shows
  ASSERT_TRUE(active("PCOkButton"));
  gm->press_ok();
  ASSERT_EQ(frames_until_call(15 * 60), 15 * 60);
  std::set<int> seen;
  enum Answer { decline, ignore, complete, fail, run_out };
  for (int call = 0; call < 60; ++call) {
    SCOPED_TRACE("call " + std::to_string(call) + ", mission " + std::to_string(gm->OpenWorldMissonNumer));
    const int n = gm->OpenWorldMissonNumer;
    seen.insert(n);
    const MissionRow& row = check_call();
    const int cash = engine::prefs().get_int(keys::TotalCash);
    switch (Answer(call % 5)) {
      case decline:
        gm->DeclineOpenWorldMission();
        EXPECT_FALSE(active("PCOpenWorldMissionBar"));
        EXPECT_FALSE(gm->isPCDeclineTimerStart);
        EXPECT_FLOAT_EQ(gm->PCDeclineTimer, 15.f);
        ASSERT_EQ(frames_until_call(16 * 60), 15 * 60);
        continue;
      case ignore: {
        // The countdown began 4 s after the call; it is withdrawn on the first frame past zero.
        mark_log();
        int f = 0;
        while (active("PCOpenWorldMissionBar") && f < 20 * 60) {
          frames(1);
          ++f;
        }
        EXPECT_LT(gm->PCDeclineTimer, 0.f);
        EXPECT_GT(gm->PCDeclineTimer, -2.f / 60);
        ASSERT_EQ(frames_until_call(16 * 60), 15 * 60);
        continue;
      }
      case complete:
        accept(row);
        gm->OpenWorldLevelCompleted();
        check_result(true, row, cash);
        break;
      case fail:
        accept(row);
        gm->OpenWorldLevelFailed();
        check_result(false, row, cash);
        break;
      case run_out: {
        accept(row);
        int f = 0;
        while (GameManager::isLevelTimeStart && f < 150 * 60) {
          frames(1);
          ++f;
        }
        EXPECT_TRUE(gm->is_stop);
        EXPECT_LT(GameManager::PCLevelTime, 0.f);
        // The fail sequence started on the frame the clock ran out; its panel shows 7 s later.
        frames(7 * 60);
        EXPECT_TRUE(active("PCOpenWorldLevelFail"));
        EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), cash);
        break;
      }
    }
    gm->OpenWorldContinueButton();
    EXPECT_FALSE(active("PCOpenWorldLevelComplete"));
    EXPECT_FALSE(active("PCOpenWorldLevelFail"));
    EXPECT_TRUE(active("PCMimiMap"));  // back for free driving
    EXPECT_FALSE(gm->OpenWorldMisson[n - 1]->active());
    ASSERT_EQ(frames_until_call(16 * 60), 15 * 60);  // exactly one call, 15 s after Continue
  }
  EXPECT_EQ(seen.size(), 9u);
}

TEST_F(OpenWorld, CheckpointTotalComesWithCheckpointCallsAndStays) {
  start({.mode = 3});
  EXPECT_EQ(GameManager::OpenWorldTotalCheckPoint, 0);
  bool set = false;
  for (int call = 0; call < 40; ++call) {
    // Calls are made directly and no frame runs in this loop, so the calls that declining
    // schedules don't come in between.
    gm->ShowOpenWorldMission();
    const int n = gm->OpenWorldMissonNumer;
    if (table[n - 1].checkpoints) set = true;
    EXPECT_EQ(GameManager::OpenWorldTotalCheckPoint, set ? 10 : 0) << n;
    gm->DeclineOpenWorldMission();
  }
  EXPECT_TRUE(set);
}

// An accepted mission has one result, whatever reports follow it and whenever they come: one
// panel, one payment, one call after Continue. The next accepted mission has its own.
TEST_F(OpenWorld, AMissionHasOneResult) {
  enum Report { completed, failed };
  struct Case {
    const char* what;
    Report first, later;
    int later_after;  // frames after the first report
  };
  // The later report falls in each stage of the first one's sequence: in the same frame (0), while
  // the objects are still there (1, 60 and 90, all under 120 frames), and ten frames after the
  // panel came at 7 s.
  const Case cases[] = {
      {"a second goal met at once", completed, completed, 0},
      {"both cones of a pair clipped", failed, failed, 1},
      {"a cone clipped before the objects go", completed, failed, 90},
      {"a goal met after a failure", failed, completed, 60},
      {"a report while the result panel shows", completed, completed, 7 * 60 + 10},
  };
  start({.mode = 3, .cash = 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gm->ShowOpenWorldMission();
    gm->AcceptOpenWorldMission();
    const int reward = gm->OpenWorldLevelReward;
    const int cash = engine::prefs().get_int(keys::TotalCash);
    frames(5 * 60);
    auto report = [this](Report r) {
      if (r == completed) gm->OpenWorldLevelCompleted();
      else gm->OpenWorldLevelFailed();
    };
    report(c.first);
    frames(c.later_after);
    report(c.later);
    // Longer than the 7 s a result takes, so a second sequence begun by the later report would
    // have shown its panel and paid by now.
    frames(8 * 60);
    const bool won = c.first == completed;
    EXPECT_EQ(active("PCOpenWorldLevelComplete"), won);
    EXPECT_EQ(active("PCOpenWorldLevelFail"), !won);
    EXPECT_EQ(engine::prefs().get_int(keys::TotalCash), cash + (won ? reward : 0));
    gm->DeclineOpenWorldMission();  // `go` is long gone: harmless
    // Declining has scheduled a call. It is dropped here so that Continue's is the one being
    // timed.
    gm->cancel_invokes();
    gm->OpenWorldContinueButton();
    ASSERT_EQ(frames_until_call(16 * 60), 15 * 60);  // exactly one call, 15 s after Continue
    // The open call goes unanswered, but its intro and countdown take 4 + 15 s and a new call
    // another 15 s, so a call within these 20 s could only be a duplicate.
    EXPECT_EQ(frames_until_call(20 * 60), -1);
    gm->DeclineOpenWorldMission();
    gm->cancel_invokes();
  }
  EXPECT_EQ(errors_logged(), 0);
}

}  // namespace
}  // namespace play_test
