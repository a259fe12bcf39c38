#include <gtest/gtest.h>

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "app/UiRules.h"

namespace siren {
namespace {

using nlohmann::json;

json widget(const std::string& name, std::array<float, 4> r, bool interactable, const std::string& text = "",
            bool above_ads = false) {
  return {{"name", name}, {"kind", interactable ? "button" : "text"}, {"rect", r},          {"text", text},
          {"interactable", interactable}, {"order", 0}, {"canvas", "Canvas"}, {"above_ads", above_ads}};
}

json dump(json widgets, json ads = json::array()) {
  return {{"canvas", {1280, 720}}, {"widgets", std::move(widgets)}, {"ads", std::move(ads)}, {"full_screen_ad", false}};
}

const json top_left_banner = {{"kind", "banner"}, {"rect", {0, 0, 320, 50}}};

bool mentions(const std::vector<std::string>& lines, const std::string& what) {
  for (const auto& l : lines)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

TEST(UiRules, ACleanScreenPasses) {
  // Buttons side by side touching at an edge, a title clear of the banner, a label over a
  // button (texts may overlap what they caption), and a notice drawn above the ads.
  const json d = dump(json::array({widget("Play", {400, 300, 600, 380}, true), widget("Exit", {600, 300, 800, 380}, true),
                                   widget("Title", {400, 60, 880, 120}, false, "Siren"),
                                   widget("PlayLabel", {400, 300, 600, 380}, false, "Play"),
                                   widget("Backdrop", {0, 0, 1280, 720}, false),
                                   widget("Notice", {0, 0, 1280, 60}, false, "Saving again", true)}),
                      json::array({top_left_banner}));
  EXPECT_TRUE(UiRules::check(d).empty());
}

TEST(UiRules, EachBrokenRuleIsFound) {
  struct Case {
    const char* what;
    json dump;
    const char* expected;
  } cases[] = {
      {"a button under a banner", dump(json::array({widget("Pause", {10, 10, 90, 90}, true)}), json::array({top_left_banner})),
       "Pause [10, 10, 90, 90] lies under the banner ad [0, 0, 320, 50]"},
      {"a text under a banner", dump(json::array({widget("Coins", {300, 20, 420, 60}, false, "1500")}), json::array({top_left_banner})),
       "Coins \"1500\""},
      {"a button under the medium rectangle",
       dump(json::array({widget("Walk", {1000, 600, 1100, 700}, true)}),
            json::array({{{"kind", "medium_rectangle"}, {"rect", {980, 470, 1280, 720}}}})),
       "under the medium_rectangle ad"},
      {"two buttons overlapping", dump(json::array({widget("Left", {100, 500, 200, 600}, true), widget("Right", {190, 500, 290, 600}, true)})),
       "Left [100, 500, 200, 600] overlaps Right"},
      {"a small touch target", dump(json::array({widget("Close", {1200, 100, 1240, 200}, true)})),
       "Close [1200, 100, 1240, 200] is 40 units on its short side, under 48"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto broken = UiRules::check(c.dump);
    EXPECT_EQ(broken.size(), 1u);
    EXPECT_TRUE(mentions(broken, c.expected)) << (broken.empty() ? "nothing" : broken[0]);
  }
}

TEST(UiRules, WhatTheRulesLeaveAlone) {
  // A picture without text may sit under a banner; a full-screen ad covers everything by design;
  // a disabled button is no touch target; a 48-unit target is big enough; a button covered by
  // a pop-up's backdrop is out of reach.
  const json d = dump(json::array({widget("Backdrop", {0, 0, 400, 200}, false),
                                   widget("Disabled", {10, 10, 30, 30}, false),
                                   widget("Small", {500, 500, 548, 548}, true),
                                   [] {
                                     json w = widget("UnderPopUp", {0, 0, 100, 100}, true);
                                     w["covered"] = true;
                                     return w;
                                   }()}),
                      json::array({top_left_banner, {{"kind", "full_screen"}, {"rect", {0, 0, 1280, 720}}}}));
  EXPECT_TRUE(UiRules::check(d).empty());
}

TEST(UiRules, AMalformedDumpIsOneLine) {
  json nameless = dump(json::array());
  nameless["widgets"].push_back(json{{"name", "x"}});
  json short_rect = dump(json::array({widget("Bad", {0, 0, 1, 1}, true)}));
  short_rect["widgets"][0]["rect"] = json::array({0, 0, 1});
  const json cases[] = {json::object(), json::array(), nameless, short_rect};
  for (const json& d : cases) {
    SCOPED_TRACE(d.dump());
    const auto broken = UiRules::check(d);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(mentions(broken, "not a screen dump"));
  }
}

}  // namespace
}  // namespace siren
