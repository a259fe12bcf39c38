// The coin balance: one add that holds the 32-bit balance at its ends, and every payer of the game
// going through it; spending is a checked subtract.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "ads/PCRewardedAd.h"
#include "app/Session.h"
#include "gameplay/GameManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "results/level_end.h"
#include "state/CoinBalance.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

// The ends of the saved 32-bit balance: 2147483647 at the top and -2147483648 at the bottom.
constexpr int top = std::numeric_limits<std::int32_t>::max();
constexpr int bottom = std::numeric_limits<std::int32_t>::min();

int balance() { return engine::prefs().get_int(keys::TotalCash); }

// Counts the error lines logged after the mark, so lines from start-up or from earlier cases do
// not matter.
int errors_since(std::size_t mark) {
  int n = 0;
  for (const auto& l : engine::Log::since(mark))
    if (l.level == engine::LogLevel::error) ++n;
  return n;
}

// Add returns the balance it has stored. Reaching an end exactly is not an error: top - 10 plus 10
// gives top with no line, while top - 5 plus 100 is held at top and logs one. Negative amounts and
// negative balances are allowed, as in 10 - 30 = -20.
TEST(CoinBalance, AddHoldsTheBalanceAtItsEnds) {
  struct Case {
    int start, amount, after;
    bool held;
  };
  const Case cases[] = {
      {200, 350, 550, false},         {10, -30, -20, false},     {top - 10, 10, top, false},
      {top - 5, 100, top, true},      {top, top, top, true},     {bottom + 5, -100, bottom, true},
      {bottom, bottom, bottom, true}, {-5, top, top - 5, false}, {top, bottom, -1, false},
  };
  siren::Session session;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
    // Written straight to the prefs, past Add, so a case can start at either end. The mark is
    // taken afterwards and covers the one call under test.
    engine::prefs().set_int(keys::TotalCash, c.start);
    const auto mark = engine::Log::mark();
    EXPECT_EQ(CoinBalance::Add(c.amount), c.after);
    EXPECT_EQ(balance(), c.after);
    EXPECT_EQ(errors_since(mark), c.held ? 1 : 0);
  }
}

// A price equal to the balance is covered, and a price of 0 succeeds without changing it. A
// negative price is refused, since subtracting -50 from 100 would pay out 50 coins. A refusal
// leaves the balance alone and logs one error.
TEST(CoinBalance, SpendTakesOnlyWhatTheBalanceCovers) {
  struct Case {
    int start, price, after;
    bool spent;
  };
  const Case cases[] = {
      {1000, 1000, 0, true},  {1000, 1001, 1000, false}, {1000, 0, 1000, true}, {top, top, 0, true},
      {100, -50, 100, false}, {100, bottom, 100, false}, {-20, 10, -20, false},
  };
  siren::Session session;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " - " + std::to_string(c.price));
    engine::prefs().set_int(keys::TotalCash, c.start);
    const auto mark = engine::Log::mark();
    EXPECT_EQ(CoinBalance::Spend(c.price), c.spent);
    EXPECT_EQ(balance(), c.after);
    EXPECT_EQ(errors_since(mark), c.spent ? 0 : 1);
  }
}

// Each way the game pays, from a balance a few coins under the top: the balance stops at the top
// (one error line says so) instead of wrapping round below zero.
TEST(CoinBalance, EveryPayerStopsAtTheTop) {
  struct Payer {
    const char* name;
    // Returns void because the ASSERT macros used inside these functions need a void return type.
    std::function<void(siren::Session&)> pay;
  };
  // Starts the play scene in the given mode. The mode, level and item are saved before the load,
  // and the two frames let the scene start so that GameManager::Instance is set.
  auto play = [](siren::Session& s, int mode) {
    engine::prefs().set_int(keys::SelectMode, mode);
    engine::prefs().set_int(keys::SelectLevel, 1);
    engine::prefs().set_int(keys::SelectIem, 0);
    s.engine().load_scene("PCGamePlay");
    s.frames(2);
    ASSERT_NE(GameManager::Instance.get(), nullptr);
  };
  // The lambda hides the class of the same name, but a name in front of :: is looked up among
  // types and namespaces, so level_end::Instance still means the class. Its 5.5 s covers the 5 s
  // wait for the result.
  auto level_end = [](siren::Session& s) {
    GameManagerStatics::ISPCLevelCompleted = true;
    GameManagerStatics::PCLevelScore = 350;
    engine::prefs().set_int(keys::SelectMode, 1);
    engine::prefs().set_int(keys::SelectLevel, 3);
    s.engine().load_scene("PCLevelEnd");
    s.advance(5.5);
    ASSERT_NE(level_end::Instance.get(), nullptr);
  };
  auto menu = [](siren::Session& s) {
    s.engine().load_scene("PCMainMenu");
    s.frames(2);
    ASSERT_NE(PCRewardedAd::Instance.get(), nullptr);
  };
  const Payer payers[] = {
      {"a gift box",
       [&](siren::Session& s) {
         play(s, mode::free_roam);
         engine::Object* car = GameManager::Instance->car();
         ASSERT_NE(car, nullptr);
         engine::Object* gift = nullptr;
         // Picks an active box, since the tag search can also return inactive ones. The trigger is
         // then dispatched by hand, so the car need not be driven there.
         for (engine::Object* o : s.engine().find_with_tag("GiftBox"))
           if (o->active()) gift = o;
         ASSERT_NE(gift, nullptr);
         s.engine().dispatch_trigger_enter(*car, *gift);
         s.advance(1.2);
       }},
      {"an open-world mission",
       [&](siren::Session& s) {
         play(s, mode::open_world);
         GameManager& gm = *GameManager::Instance;
         // Follows the mission's own order of show, accept and complete, with time after the last
         // two for their delayed steps. The balance is checked once the 7.5 s have passed.
         gm.ShowOpenWorldMission();
         gm.AcceptOpenWorldMission();
         s.advance(5.5);
         gm.OpenWorldLevelCompleted();
         s.advance(7.5);
       }},
      {"a career level won",
       [&](siren::Session& s) {
         play(s, mode::career);
         engine::Object* car = GameManager::Instance->car();
         ASSERT_NE(car, nullptr);
         engine::Object* criminal = nullptr;
         for (engine::Object* o : s.engine().find_with_tag("EnemyCar"))
           if (o->active()) criminal = o;
         ASSERT_NE(criminal, nullptr);
         // The criminal is caught on the second ram, and a ram within the cool-down would not
         // count. The win is paid here in play, without loading the level end.
         s.engine().dispatch_collision(*car, *criminal);
         s.advance(3.2);  // the ram's cool-down
         s.engine().dispatch_collision(*car, *criminal);
         ASSERT_TRUE(GameManagerStatics::ISPCLevelCompleted);
       }},
      {"the level end of a win", level_end},
      {"the level end's double coins",
       [&](siren::Session& s) {
         // The level's own 350 must not reach the top as well, or two lines would say so. From 0
         // it gives 350, then the balance is put back to top - 5 and the double coins alone are
         // held.
         engine::prefs().set_int(keys::TotalCash, 0);
         level_end(s);
         engine::prefs().set_int(keys::TotalCash, top - 5);  // after the level's own coins
         level_end::Instance->PCOnRewardedComplete();
       }},
      {"the menu's rewarded video",
       [&](siren::Session& s) {
         menu(s);
         PCRewardedAd::Instance->PCPCOnCompleteRewardedVideoAd();
       }},
      {"a daily reward",
       [&](siren::Session& s) {
         menu(s);
         PCRewardedAd::Instance->PCAddCash(1000);
       }},
  };
  for (const Payer& p : payers) {
    SCOPED_TRACE(p.name);
    // Each payer gets clean statics and a session of its own, so a win or record left by one
    // cannot change what the next one pays.
    state::reset_statics();
    siren::Session session;
    engine::prefs().set_int(keys::TotalCash, top - 5);
    const auto mark = engine::Log::mark();
    p.pay(session);
    EXPECT_EQ(balance(), top);
    int held = 0;
    // rfind with position 0 tests whether the line starts with "TotalCash ". Other errors of the
    // scene are not counted.
    for (const auto& l : engine::Log::since(mark))
      if (l.text.rfind("TotalCash ", 0) == 0 && l.text.find("is out of range: kept at 2147483647") != std::string::npos)
        ++held;
    // Exactly one line also shows that the payer paid once: a second payment on a full balance
    // would log another.
    EXPECT_EQ(held, 1);
  }
}

}  // namespace
