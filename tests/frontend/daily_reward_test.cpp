// The reward calendar: one claim per local day, the week in order, a missed day back to day 1.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/daily_reward/daily_reward_panel.h"
#include "platform/daily_reward/reward_calendar.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace {

struct Calendar : ::testing::Test {
  engine::Engine engine_;  // the store the calendar keeps its records in, and the log
  void SetUp() override { engine::set_prefs(nullptr); }
  engine::RewardCalendar make() {
    engine::RewardCalendar c;
    c.days = {{100, "Coins"}, {200, "Coins"}, {0, "a badge"}, {300, "Coins"},
              {400, "Coins"}, {0, "a tone"},  {900, "Coins"}};
    c.today = [this] { return today; };
    return c;
  }
  // A calendar panel on a canvas of `e`, on this fixture's clock.
  engine::DailyRewardPanel& panel_in(engine::Engine& e, const engine::ui::Look& look = {}) {
    auto& root = e.create("Canvas");
    root.add<engine::ui::Canvas>();
    auto& panel = e.create("Panel", &root);
    panel.add<engine::ui::Rect>().stretch = true;
    auto& p = engine::DailyRewardPanel::create(e, panel, make().days, look);
    p.calendar.today = [this] { return today; };
    return p;
  }
  std::int64_t today = 19000;
};

TEST_F(Calendar, OneClaimPerDayWalksTheWeekAndWraps) {
  auto c = make();
  int claimed[9];
  for (int& d : claimed) {
    d = c.claim();
    EXPECT_EQ(c.claim(), 0) << "a second claim the same day";
    today += 1;
  }
  // Nine claims run past the end of the week: the eighth day in a row pays day 1 again.
  const int want[9] = {1, 2, 3, 4, 5, 6, 7, 1, 2};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(claimed[i], want[i]) << i;
}

TEST_F(Calendar, AMissedDayOrAClockSetBack) {
  struct Case {
    int step;     // days from the claim of day 3 to the next try
    int claimed;  // what the try claims (0 nothing)
  };
  for (const Case k : {Case{1, 4}, Case{2, 1}, Case{30, 1}, Case{0, 0}, Case{-5, 0}}) {
    SCOPED_TRACE(k.step);
    engine::set_prefs(nullptr);
    today = 19000;
    auto c = make();
    for (int i = 0; i < 3; ++i, ++today) c.claim();
    today = 19002 + k.step;
    EXPECT_EQ(c.can_claim(), k.claimed != 0);
    EXPECT_EQ(c.claim(), k.claimed);
  }
}

TEST_F(Calendar, RecordsLiveInItsOwnKeysAndSurviveANewCalendar) {
  make().claim();
  EXPECT_EQ(engine::prefs().get_int(engine::RewardCalendar::key_last_index), 1);
  EXPECT_EQ(engine::prefs().get_int(engine::RewardCalendar::key_last_day), 19000);
  // Each make() builds a new calendar, so the refusal can only come from the saved records.
  EXPECT_FALSE(make().can_claim());
  today += 1;
  EXPECT_EQ(make().current_day(), 2);
}

TEST_F(Calendar, LocalTodayIsAPlausibleDate) {
  const auto d = engine::RewardCalendar::local_today();
  EXPECT_GT(d, 19000);  // after 2022
  // This reads the real clock, so the bounds are wide: 80000 days from 1970 end in 2189.
  EXPECT_LT(d, 80000);
}

TEST_F(Calendar, RewardOfADayOutsideTheWeekIsEmpty) {
  auto c = make();
  EXPECT_EQ(c.reward(3).unit, "a badge");
  // Days count from 1, so day 8 is the first one past the week.
  EXPECT_EQ(c.reward(8).amount, 0);
  EXPECT_TRUE(c.reward(8).unit.empty());
  EXPECT_TRUE(engine::Log::contains("daily reward: no reward for day 8"));
}

TEST_F(Calendar, PanelCallsTheHandlerOncePerClaimAndGreysItsButton) {
  engine::Engine e;
  auto& p = panel_in(e);
  engine::Object& panel = p.object();
  std::vector<int> calls;
  int closed = 0;
  p.on_claim = [&](int d) { calls.push_back(d); };
  p.on_close = [&] { ++closed; };
  e.flush();
  e.frame_seconds(1.0 / 60);

  ASSERT_TRUE(p.claim_button->interactable);
  p.claim_button->click();
  p.claim_button->click();  // greyed now: nothing
  p.claim();                // and a direct call pays nothing twice
  EXPECT_EQ(calls, std::vector<int>{1});
  EXPECT_FALSE(p.claim_button->interactable);
  EXPECT_TRUE(p.tiles[0].taken->active_self());
  EXPECT_FALSE(p.tiles[1].taken->active_self());

  today += 1;
  e.frame_seconds(1.0 / 60);
  EXPECT_TRUE(p.claim_button->interactable);  // the day turned with the panel open
  EXPECT_EQ(p.status->text, "Day 2 is ready to claim");
  p.claim_button->click();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  today += 3;  // missed: the week starts again, the old ticks go
  // Day 2 was claimed on 19001 and today is 19004, so two days were missed; the panel notices in
  // its next frame.
  e.frame_seconds(1.0 / 60);
  EXPECT_FALSE(p.tiles[0].taken->active_self());
  p.close();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(panel.active_self());
}

}  // namespace

namespace {

// The panel wears the look it is given, and a later look replaces it everywhere.
TEST_F(Calendar, PanelWearsTheGamesLook) {
  engine::Engine e;
  engine::ui::Look first;
  first.highlight = {0.1f, 0.2f, 0.3f, 1.f};
  first.accent = {0.4f, 0.5f, 0.6f, 1.f};
  auto& p = panel_in(e, first);
  e.flush();
  e.frame_seconds(1.0 / 60);
  auto claim_colour = [&] { return p.claim_button->object().get<engine::ui::Image>()->color; };
  EXPECT_EQ(claim_colour(), first.highlight);
  // Nothing has been claimed, so day 1 is today's and its tile alone of these two wears the
  // accent.
  EXPECT_EQ(p.tiles[0].frame->color, first.accent);  // today's tile
  EXPECT_EQ(p.tiles[1].frame->color, first.panel);

  engine::ui::Look later;
  later.highlight = {0.9f, 0.8f, 0.7f, 1.f};
  later.accent = {0.6f, 0.5f, 0.4f, 1.f};
  later.panel = {0.2f, 0.2f, 0.2f, 0.5f};
  p.set_look(later);
  // No frame runs after set_look(), so the new colours must be applied within the call.
  EXPECT_EQ(claim_colour(), later.highlight);
  EXPECT_EQ(p.tiles[0].amount->color, later.highlight);
  EXPECT_EQ(p.tiles[0].frame->color, later.accent);
  EXPECT_EQ(p.tiles[1].frame->color, later.panel);
}

}  // namespace
