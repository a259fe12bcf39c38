// The country flag panel, its first confirmation leading to the daily reward, and the claims.
#include "front_fixture.h"

#include "app/UiDump.h"
#include "frontend/PCMainUI.h"
#include "platform/core/screen.h"
#include "platform/core/texture_library.h"
#include "platform/daily_reward/daily_reward_panel.h"
#include "platform/ui/image.h"

namespace {

using fronttest::Game;

class Flags : public Game {
 protected:
  // The first start of the game, up to the flag panel.
  void SetUp() override {
    Game::SetUp();
    open("PCMainMenu");
    advance(7.1);
    ASSERT_TRUE(active("PCFlagPannel"));
  }
  engine::DailyRewardPanel& calendar() { return *object("PCDailyRewardPannel").get<engine::DailyRewardPanel>(); }
};

TEST_F(Flags, ChoosingACountryShowsItsFlagAndLightsOnlyItsGlow) {
  EXPECT_FALSE(interactable("PCFlagNextButton"));
  click("ShowCountery(3)");
  EXPECT_EQ(pref(keys::CurrentCountry), 3);
  EXPECT_EQ(get<engine::ui::Image>("PCFlagMaterial").texture, "flag_3");
  EXPECT_TRUE(interactable("PCFlagNextButton"));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(active("PCFlagGlow[" + std::to_string(i) + "]"), i == 2) << i;
}

// Every game draws the flags into its own texture library, a later one in the same process too.
TEST_F(Flags, EachGameHasTheTwelveFlagPictures) {
  auto flags_drawn = [] {
    int n = 0;
    for (int i = 1; i <= 12; ++i)
      if (const engine::TextureImage* t = engine::TextureLibrary::get("flag_" + std::to_string(i)))
        n += t->width == 96 && t->height == 64;
    return n;
  };
  EXPECT_EQ(flags_drawn(), 12);
  siren::Session later;
  EXPECT_EQ(flags_drawn(), 0) << "a new game starts with none of the first one's pictures";
  later.engine().load_scene("PCMainMenu");
  later.frame();
  EXPECT_EQ(flags_drawn(), 12);
}

TEST_F(Flags, ACountryOutsideTheListIsRefused) {
  e().find("MenuController")->get<PCMainUI>()->ShowCountery(13);
  EXPECT_EQ(pref(keys::CurrentCountry), 0);
  EXPECT_FALSE(interactable("PCFlagNextButton"));
  EXPECT_TRUE(active("PCFlagGlow[0]"));
}

TEST_F(Flags, FirstConfirmationOpensTheDailyRewardLaterOnesTheMenu) {
  click("ShowCountery(5)");
  click("PressNextButton");
  EXPECT_TRUE(active("PCLoadingPannel"));
  EXPECT_TRUE(active("PCFlagPannelBackButton"));
  advance(4.9);
  EXPECT_FALSE(active("PCDailyRewardPannel"));
  advance(0.2);
  EXPECT_TRUE(active("PCDailyRewardPannel"));
  EXPECT_FALSE(active("PCFlagPannel"));
  EXPECT_FALSE(active("PCLoadingPannel"));
  EXPECT_FALSE(PCMainUI::isStartGame);

  // Closing the calendar: its own window goes, the menu follows after 5 s.
  click("close_daily_reward");
  EXPECT_FALSE(active("PCDailyRewardPannel"));
  EXPECT_TRUE(logged("Vrendel 01"));
  EXPECT_TRUE(logged("Vrendel 02"));
  advance(5.1);
  EXPECT_TRUE(active("PCMainMenuPannel"));

  // The flag panel from the menu, confirmed a second time in the run: back to the menu, with the
  // flag panel closed so that it is not drawn over the menu.
  click("ShowFlagPanel");
  advance(5.1);
  ASSERT_TRUE(active("PCFlagPannel"));
  click("ShowCountery(2)");
  click("PressNextButton");
  advance(5.1);
  EXPECT_TRUE(active("PCMainMenuPannel"));
  EXPECT_FALSE(active("PCFlagPannel"));
  EXPECT_FALSE(active("PCDailyRewardPannel"));
  EXPECT_FALSE(active("PCLoadingPannel"));

  // And its back button: 5 s of overlay, then the menu.
  click("ShowFlagPanel");
  advance(5.1);
  ASSERT_TRUE(active("PCFlagPannel"));
  click("HideFlagPanel");
  EXPECT_FALSE(active("PCFlagPannel"));
  advance(5.1);
  EXPECT_TRUE(active("PCMainMenuPannel"));
}

TEST_F(Flags, ClaimingACoinDayPaysItAndAZeroDayShowsItsPrize) {
  std::int64_t today = 20000;
  calendar().calendar.today = [&] { return today; };
  prefs().set_int(keys::TotalCash, 50);
  e().find("MenuController")->get<PCMainUI>()->ShowDailyReward();
  advance(5.1);
  ASSERT_TRUE(active("PCDailyRewardPannel"));

  click("claim_daily_reward");  // day 1: 100 coins
  EXPECT_TRUE(logged("Day : 1"));
  EXPECT_EQ(pref(keys::TotalCash), 150);
  EXPECT_TRUE(active("daily_reward_popup"));
  EXPECT_EQ(text("daily_reward_popup_text"), "Congrates You have got 100 Coins!");
  EXPECT_EQ(text("PCTotalCash[0]"), "150");
  EXPECT_FALSE(interactable("daily_reward_claim"));
  click("close_reward_popup");

  today += 1;
  session.frame();
  click("claim_daily_reward");  // day 2: 200 coins
  EXPECT_EQ(pref(keys::TotalCash), 350);
  today += 1;
  session.frame();
  click("claim_daily_reward");  // day 3: not coins
  EXPECT_TRUE(logged("Day : 3"));
  EXPECT_TRUE(logged("Reward2 : 0"));
  EXPECT_EQ(pref(keys::TotalCash), 350);
  EXPECT_EQ(text("daily_reward_popup_text"), "You got a golden police badge!");
}

// The flag grid stands centred under its title at every screen shape, clear of the ads.
TEST_F(Flags, TheGridIsCentredUnderItsTitleAtEveryShape) {
  for (const glm::ivec2 shape : {glm::ivec2{1280, 720}, {2340, 1080}, {2560, 1080}, {1024, 768}}) {
    SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
    engine::Screen::set_pixels(shape);
    const nlohmann::json dump = siren::UiDump::take(e());
    float title = -1.f, left = 1e9f, right = -1e9f;
    for (const auto& w : dump.at("widgets")) {
      const std::string name = w.at("name");
      const auto& r = w.at("rect");
      if (name == "FlagTitle") title = (r[0].get<float>() + r[2].get<float>()) / 2.f;
      if (name.rfind("Flag ", 0) == 0 && name.rfind("Flag Name", 0) != 0) {
        left = std::min(left, r[0].get<float>());
        right = std::max(right, r[2].get<float>());
      }
    }
    ASSERT_GT(title, 0.f);
    EXPECT_NEAR((left + right) / 2.f, title, 1.f);
  }
  engine::Screen::reset();
}

}  // namespace
