// The splash and the main menu's opening: its three timings and the ad each one shows.
#include "front_fixture.h"

#include "frontend/PCMainUI.h"
#include "audio/SoundManager.h"
#include "platform/ui/slider.h"

namespace {

using fronttest::Game;

class Opening : public Game {
 protected:
  // The game from its first scene: the splash holds the managers and hands over after 5 s.
  void start_game() {
    open("Splash");
    advance(4.9);
    ASSERT_EQ(e().active_scene(), "Splash");
    ASSERT_TRUE(until_scene("PCMainMenu", 0.2));
  }
  void reopen_menu() { open("PCMainMenu"); }

  // The page `page` opens `seconds` after the menu started, and not before.
  void expect_opens(const std::string& page, double seconds) {
    advance(seconds - 0.1);
    EXPECT_FALSE(active(page)) << page << " before " << seconds << " s";
    EXPECT_TRUE(active("PCLoadingPannel"));
    advance(0.2);
    EXPECT_TRUE(active(page)) << page << " after " << seconds << " s";
    EXPECT_FALSE(active("PCLoadingPannel"));
  }
  int count(const std::string& line) {
    int n = 0;
    for (auto& l : engine::Log::captured()) n += l.text == line;
    return n;
  }
};

TEST_F(Opening, FirstStartShowsTheFlagPanelAfterSevenSecondsWithTheAppOpenAd) {
  start_game();
  EXPECT_TRUE(logged("Vrendel Coerrr"));
  expect_opens("PCFlagPannel", 7.0);
  EXPECT_EQ(count("Showing app open ad."), 1);
  EXPECT_EQ(count("Showing interstitial ad."), 0);
  EXPECT_EQ(pref(keys::FlagPannelShowAtStart), 1);
  EXPECT_FALSE(interactable("PCFlagNextButton"));
  EXPECT_FALSE(active("PCFlagPannelBackButton"));  // a country must be chosen
  EXPECT_FALSE(active("PCMainMenuPannel"));
  EXPECT_TRUE(PCMainUI::isShowOpenAd);    // the flag branch leaves it for the next opening
  EXPECT_TRUE(logged("vrendel olbrik"));  // the menu music starts

  // The same run, menu again (after a level): the app-open branch, whose ad was already used.
  engine::Log::clear_capture();
  reopen_menu();
  expect_opens("PCMainMenuPannel", 10.0);
  EXPECT_FALSE(PCMainUI::isShowOpenAd);
  EXPECT_TRUE(logged("App open ad is not ready yet."));

  // And every later opening: 6 s with the interstitial.
  engine::Log::clear_capture();
  reopen_menu();
  expect_opens("PCMainMenuPannel", 6.0);
  EXPECT_EQ(count("Showing interstitial ad."), 1);
  EXPECT_EQ(count("Showing app open ad."), 0);
}

TEST_F(Opening, LaterRunsOpenInTenSecondsWithTheAppOpenAdThenInSixWithTheInterstitial) {
  prefs().set_int(keys::FlagPannelShowAtStart, 1);
  start_game();
  expect_opens("PCMainMenuPannel", 10.0);
  EXPECT_EQ(count("Showing app open ad."), 1);
  EXPECT_EQ(count("Showing interstitial ad."), 0);
  EXPECT_TRUE(interactable("PCFlagNextButton"));
  EXPECT_FALSE(active("PCFlagPannel"));
  EXPECT_TRUE(object("PCFlagPannelBackButton").active_self());  // the menu's flag button can go back

  engine::Log::clear_capture();
  reopen_menu();
  expect_opens("PCMainMenuPannel", 6.0);
  EXPECT_EQ(count("Showing interstitial ad."), 1);
  EXPECT_EQ(count("Showing app open ad."), 0);
}

TEST_F(Opening, GarageButtonOfThePlaySceneOpensTheMenuOnTheGarage) {
  prefs().set_int(keys::FlagPannelShowAtStart, 1);
  PCMainUI::isGoToGerage = true;
  start_game();
  expect_opens("PCGeragePannel", 6.0);
  EXPECT_FALSE(active("PCMainMenuPannel"));
  EXPECT_FALSE(PCMainUI::isGoToGerage);
}

TEST_F(Opening, WithoutManagersTheMenuStillOpensOnTime) {
  prefs().set_int(keys::FlagPannelShowAtStart, 1);
  PCMainUI::isShowOpenAd = false;
  open("PCMainMenu");  // straight in: no splash, so no sound or ad manager
  expect_opens("PCMainMenuPannel", 6.0);
}

// Start steps: the saved country's glow, sound back on, the control scheme written back.
TEST_F(Opening, MenuStartRestoresGlowSoundAndControlScheme) {
  struct Case {
    int country, control;
    int glow;  // the glow lit
    bool sel1, sel2;
  };
  for (const Case c : {Case{0, 0, 0, true, false}, Case{3, 2, 2, false, true}, Case{12, 3, 11, false, false}}) {
    SCOPED_TRACE("country " + std::to_string(c.country) + ", control " + std::to_string(c.control));
    prefs().set_int(keys::CurrentCountry, c.country);
    prefs().set_int(keys::Sound, 1);
    if (c.control != 0) prefs().set_int(keys::ControlSelect, c.control);
    open("PCMainMenu");
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(object("PCFlagGlow[" + std::to_string(i) + "]").active_self(), i == c.glow) << "glow " << i;
    EXPECT_EQ(pref(keys::Sound), 0);
    EXPECT_EQ(pref(keys::ControlSelect), c.control == 0 ? 1 : c.control);
    EXPECT_TRUE(logged("Vrandel : " + std::to_string(c.control == 0 ? 1 : c.control)));
    EXPECT_EQ(object("selected1").active_self(), c.sel1);
    EXPECT_EQ(object("selected2").active_self(), c.sel2);
    EXPECT_FALSE(object("PCMainMenuPannel").active_self());
  }
}

TEST_F(Opening, SettingsSoundVolumeControlsAndExitDialog) {
  prefs().set_int(keys::FlagPannelShowAtStart, 1);
  start_game();
  advance(10.1);
  click("show_setting");
  EXPECT_TRUE(active("setting_panel"));
  click("sound_off_func");
  EXPECT_EQ(pref(keys::Sound), 1);
  EXPECT_FLOAT_EQ(e().listener_volume(), 0.f);
  EXPECT_TRUE(active("sound_on"));
  EXPECT_FALSE(active("soundOff"));
  click("sound_on_func");
  EXPECT_EQ(pref(keys::Sound), 0);
  EXPECT_FLOAT_EQ(e().listener_volume(), 1.f);

  get<engine::ui::Slider>("slider").set_value(0.25f);
  EXPECT_FLOAT_EQ(prefs().get_float(keys::Volume), 0.25f);
  ASSERT_TRUE(SoundManager::Instance);
  EXPECT_FLOAT_EQ(SoundManager::Instance->mainMenuBgMusic->volume, 0.25f);

  click("contrel_set(2)");
  EXPECT_EQ(pref(keys::ControlSelect), 2);
  EXPECT_FALSE(active("selected1"));
  EXPECT_TRUE(active("selected2"));
  click("hide_setting");
  EXPECT_FALSE(active("setting_panel"));

  click("exit");
  EXPECT_TRUE(active("exit_panel"));
  click("no");
  EXPECT_FALSE(active("exit_panel"));
  EXPECT_FALSE(e().quit_requested());
  click("exit");
  click("yes");
  EXPECT_TRUE(e().quit_requested());
}

TEST_F(Opening, WebPagesComeFromTheConfiguration) {
  std::vector<std::string> opened;
  e().set_url_opener([&](const std::string& u) { opened.push_back(u); });
  open("PCMainMenu");
  e().find("MenuController")->get<PCMainUI>()->rate_us();
  e().find("MenuController")->get<PCMainUI>()->privacy_policy();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.sirencity.police.game");
  EXPECT_EQ(opened[1], "https://sirencity.game/privacy");
}

}  // namespace
