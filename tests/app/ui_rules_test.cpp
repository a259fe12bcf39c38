#include <gtest/gtest.h>

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "app/UiRules.h"

namespace siren {
namespace {

using nlohmann::json;

// A text is drawn with an outline unless a case takes it off, so it has a backing wherever it lies.
json widget(const std::string& name, std::array<float, 4> r, bool interactable, const std::string& text = "",
            bool above_ads = false) {
  return {{"name", name},
          {"kind", interactable ? "button" : "text"},
          {"rect", r},
          {"text", text},
          {"interactable", interactable},
          {"order", 0},
          {"canvas", "Canvas"},
          {"above_ads", above_ads},
          {"outline", text.empty() ? 0.f : 2.f}};
}

json dump(json widgets, json ads = json::array()) {
  return {{"canvas", {1280, 720}}, {"widgets", std::move(widgets)}, {"ads", std::move(ads)}, {"full_screen_ad", false}};
}

// The keys a widget's layering adds: its drawn parent, how opaque its picture is, where its text
// is drawn and whether a pop-up's backdrop takes its presses.
json layered(json w, long parent, float opacity, bool covered = false) {
  w["parent"] = parent;
  w["opacity"] = opacity;
  w["covered"] = covered;
  return w;
}

json with_text_rect(json w, std::array<float, 4> r) {
  w["text_rect"] = r;
  return w;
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
      {"a button under a banner",
       dump(json::array({widget("Pause", {10, 10, 90, 90}, true)}), json::array({top_left_banner})),
       "Pause [10, 10, 90, 90] lies under the banner ad [0, 0, 320, 50]"},
      {"a card under a banner",
       dump(json::array({layered(widget("Card", {300, 40, 1060, 680}, false), -1, 1.f)}), json::array({top_left_banner})),
       "Card [300, 40, 1060, 680] lies under the banner ad [0, 0, 320, 50]"},
      {"a seen button against the edge", dump(json::array({layered(widget("Keys", {985, 96, 1275, 152}, true), -1, 1.f)})),
       "Keys [985, 96, 1275, 152] lies within 12 units of the screen's edge"},
      {"a text under a banner",
       dump(json::array({widget("Coins", {300, 20, 420, 60}, false, "1500")}), json::array({top_left_banner})),
       "Coins \"1500\""},
      {"a button under the medium rectangle",
       dump(json::array({widget("Walk", {1000, 600, 1100, 700}, true)}),
            json::array({{{"kind", "medium_rectangle"}, {"rect", {980, 470, 1280, 720}}}})),
       "under the medium_rectangle ad"},
      {"two buttons overlapping",
       dump(json::array({widget("Left", {100, 500, 200, 600}, true), widget("Right", {190, 500, 290, 600}, true)})),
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

TEST(UiRules, TextMustFitItsRect) {
  struct Case {
    const char* what;
    std::array<float, 4> text_rect;
    bool fits;
  } cases[] = {
      {"inside", {110, 105, 290, 135}, true},
      {"a hair over, by rounding", {99.8f, 100, 300.2f, 140}, true},
      {"wider than its rect", {80, 105, 320, 135}, false},
      {"broken into lines taller than its rect", {100, 90, 300, 150}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const json d = dump(
        json::array({with_text_rect(widget("Speed", {100, 100, 300, 140}, false, "Top speed 165 km/h"), c.text_rect)}));
    const auto broken = UiRules::check(d);
    if (c.fits) {
      EXPECT_TRUE(broken.empty()) << broken[0];
    } else {
      ASSERT_EQ(broken.size(), 1u);
      EXPECT_TRUE(mentions(broken, "Speed \"Top speed 165 km/h\" needs")) << broken[0];
      EXPECT_TRUE(mentions(broken, "more than its rect [100, 100, 300, 140]")) << broken[0];
    }
  }
}

TEST(UiRules, PopUpsHideWhatIsUnderThem) {
  // A calendar's day text and claim button, then a pop-up: a backdrop over the whole screen that
  // takes every press (so what is behind it is covered), its box, and the box's OK button.
  auto screen = [](float backdrop, float box, bool covered) {
    return dump(json::array({
        layered(with_text_rect(widget("Day 2", {260, 230, 360, 270}, false, "Day 2"), {270, 237, 350, 263}), -1, 0,
                covered),
        layered(widget("Claim", {490, 570, 790, 650}, true), -1, 1, covered),
        layered(widget("Popup", {0, 0, 1280, 720}, false), -1, backdrop),
        layered(widget("PopupBox", {290, 180, 990, 540}, false), 2, box),
        layered(widget("PopupOk", {520, 430, 760, 510}, true), 3, 1),
    }));
  };
  struct Case {
    const char* what;
    json dump;
    const char* expected;  // null: the screen keeps the rule
  } cases[] = {
      {"an opaque box over a dimmed screen", screen(0.55f, 1, true), nullptr},
      // The backdrop dims the screen evenly; it is no part of what the box hides.
      {"a box nearly opaque over a dimmed screen", screen(0.55f, 0.9f, true),
       "Day 2 \"Day 2\" [270, 237, 350, 263] shows through PopupBox [290, 180, 990, 540]: 0.90 opaque, not 1"},
      {"a see-through box", screen(0.f, 0.6f, true),
       "Day 2 \"Day 2\" [270, 237, 350, 263] shows through PopupBox [290, 180, 990, 540]: 0.60 opaque"},
      {"an opaque box with no backdrop, over what can still be pressed", screen(0.f, 1, false),
       "Day 2 \"Day 2\" [270, 237, 350, 263] is drawn over by PopupBox"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto broken = UiRules::check(c.dump);
    if (!c.expected) {
      EXPECT_TRUE(broken.empty()) << broken[0];
    } else {
      ASSERT_EQ(broken.size(), 1u) << broken[0];
      EXPECT_TRUE(mentions(broken, c.expected)) << broken[0];
    }
  }
}

TEST(UiRules, WhatIsDrawnOverAnotherPanelsText) {
  // The garage's speed line, with the "<" arrow beside or over it; a button's own icon over it,
  // and a lock badge on a level button below its number, are no other panel over a text.
  auto garage = [](std::array<float, 4> arrow, float opacity) {
    return dump(json::array(
        {layered(widget("SpecPanel", {30, 200, 350, 520}, false), -1, 0.9f),
         layered(with_text_rect(widget("Speed", {40, 320, 340, 360}, false, "Top speed 165 km/h"), {56, 324, 324, 356}),
                 0, 0),
         layered(widget("back_btn", arrow, true), -1, opacity)}));
  };
  const json own = dump(json::array({
      layered(widget("Pause", {20, 600, 100, 680}, true), -1, 1),
      layered(widget("PauseIcon", {30, 610, 90, 670}, false), 0, 1),
      layered(widget("Level2", {365, 235, 515, 365}, false), -1, 0.4f),
      layered(with_text_rect(widget("Level2Label", {365, 235, 515, 365}, false, "2"), {430, 284, 450, 316}), 2, 0),
      layered(widget("Lock", {365, 321, 515, 365}, false), -1, 1),
  }));
  for (const std::string& l : UiRules::check(own)) ADD_FAILURE() << l;
  for (const std::string& l : UiRules::check(garage({355, 335, 445, 425}, 1))) ADD_FAILURE() << l;
  const auto over = UiRules::check(garage({315, 335, 405, 425}, 1));
  ASSERT_EQ(over.size(), 1u);
  EXPECT_TRUE(
      mentions(over,
               "Speed \"Top speed 165 km/h\" [56, 324, 324, 356] is drawn over by back_btn [315, 335, 405, 425]"));
  // Greyed out, the arrow lets the text show through instead; a lock badge over the number hides it.
  const auto through = UiRules::check(garage({315, 335, 405, 425}, 0.4f));
  ASSERT_EQ(through.size(), 1u);
  EXPECT_TRUE(mentions(through, "shows through back_btn"));
  json high_lock = own;
  high_lock["widgets"][4]["rect"] = {365, 300, 515, 344};
  EXPECT_TRUE(mentions(UiRules::check(high_lock), "Level2Label \"2\" [430, 284, 450, 316] is drawn over by Lock"));
}

TEST(UiRules, EveryTextHasABackingOrAnOutline) {
  // A speed figure over the street, and what may lie behind it.
  auto figure = [](float outline) {
    json t = with_text_rect(widget("Speed Figure", {600, 600, 710, 650}, false, "120"), {625, 601, 685, 649});
    t["outline"] = outline;
    return t;
  };
  auto behind = [](const char* name, std::array<float, 4> r, float backs, bool interactable = false) {
    json w = layered(widget(name, r, interactable), -1, backs);
    w["backs"] = backs;
    return w;
  };
  struct Case {
    const char* what;
    json widgets;
    const char* expected;  // null: backed
  } cases[] = {
      {"straight over the world", json::array({figure(0)}),
       "Speed Figure \"120\" [625, 601, 685, 649] has no backing: 0.00 behind it and no outline, under 0.6"},
      {"ringed by an outline", json::array({figure(2)}), nullptr},
      {"on a panel", json::array({behind("Gauge", {590, 590, 720, 660}, 0.8f), figure(0)}), nullptr},
      {"on a faint look pad", json::array({behind("Look Pad", {500, 300, 900, 700}, 0.04f), figure(0)}), "0.04 behind it"},
      {"two faint layers make one backing",
       json::array({behind("Veil", {0, 0, 1280, 720}, 0.4f), behind("Bar", {590, 590, 720, 660}, 0.4f), figure(0)}),
       nullptr},
      {"a panel beside it, not behind all of it", json::array({behind("Gauge", {650, 590, 720, 660}, 1), figure(0)}),
       "0.00 behind it"},
      {"a panel drawn over it is no backing", json::array({figure(0), behind("Card", {590, 590, 720, 660}, 1)}),
       "has no backing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> broken;
    for (const std::string& l : UiRules::check(dump(c.widgets)))
      if (l.find("backing") != std::string::npos) broken.push_back(l);
    if (!c.expected) {
      EXPECT_TRUE(broken.empty()) << broken[0];
    } else {
      ASSERT_EQ(broken.size(), 1u);
      EXPECT_TRUE(mentions(broken, c.expected)) << broken[0];
    }
  }
  // A control greyed out draws its caption faint on purpose, its backing with it.
  json greyed = json::array({behind("back_btn", {355, 335, 445, 425}, 0.4f), figure(0)});
  greyed[0]["kind"] = "button";
  greyed[1]["parent"] = 0;
  greyed[1]["rect"] = {355, 335, 445, 425};
  greyed[1]["text_rect"] = {388, 364, 412, 396};
  for (const std::string& l : UiRules::check(dump(greyed))) ADD_FAILURE() << l;
  greyed[0]["interactable"] = true;  // pressable, the same faint backing is not enough
  EXPECT_TRUE(mentions(UiRules::check(dump(greyed)), "has no backing"));
}

TEST(UiRules, WhatFollowsTheWorldKeepsOffTheRestOfTheScreen) {
  // The pin over a target (its group, its picture and its distance), and the ram counter.
  auto screen = [](float pin_y, const json& other) {
    auto placed = [](json w) {
      w["world_placed"] = true;
      return w;
    };
    const float y = pin_y;
    return dump(json::array(
        {other, placed(layered(widget("Target Marker", {580, y - 100, 700, y}, false), -1, 0)),
         placed(layered(widget("Target Pin", {612, y - 56, 668, y}, false), 1, 1)),
         placed(layered(with_text_rect(widget("Target Distance", {580, y - 100, 700, y - 68}, false, "316 m"),
                                       {610, y - 96, 670, y - 72}),
                        1, 0))}));
  };
  const json counter = layered(widget("Hit Counter", {536, 88, 744, 140}, false), -1, 0.75f);
  struct Case {
    const char* what;
    json dump;
    const char* expected;  // null: clear
  } cases[] = {
      {"clear below the counter", screen(250, counter), nullptr},
      {"its distance on the counter", screen(210, counter),
       "Target Distance \"316 m\" [610, 114, 670, 138] is placed over Hit Counter [536, 88, 744, 140]"},
      {"its pin on a caption",
       screen(420, with_text_rect(widget("Look Caption", {580, 380, 700, 404}, false, "Look"), {620, 382, 660, 402})),
       "Target Pin [612, 364, 668, 420] is placed over Look Caption \"Look\" [620, 382, 660, 402]"},
      {"over the look pad's faint tint",
       screen(420, layered(widget("Look Pad", {500, 140, 900, 710}, true), -1, 0.04f)), nullptr},
      {"under a backdrop over the whole screen",
       screen(210, layered(widget("Fade", {0, 0, 1280, 720}, false), -1, 0.85f)), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> broken;
    for (const std::string& l : UiRules::check(c.dump))
      if (l.find("is placed over") != std::string::npos) broken.push_back(l);
    if (!c.expected) {
      EXPECT_TRUE(broken.empty()) << broken[0];
    } else {
      ASSERT_GE(broken.size(), 1u);
      EXPECT_TRUE(mentions(broken, c.expected)) << broken[0];
    }
  }
}

TEST(UiRules, AMalformedDumpIsOneLine) {
  json nameless = dump(json::array());
  nameless["widgets"].push_back(json{{"name", "x"}});
  json short_rect = dump(json::array({widget("Bad", {0, 0, 1, 1}, true)}));
  short_rect["widgets"][0]["rect"] = json::array({0, 0, 1});
  json parent_after = dump(json::array({widget("A", {0, 0, 100, 100}, false), widget("B", {0, 0, 100, 100}, false)}));
  parent_after["widgets"][0]["parent"] = 1;
  const json cases[] = {json::object(), json::array(), nameless, short_rect, parent_after};
  for (const json& d : cases) {
    SCOPED_TRACE(d.dump());
    const auto broken = UiRules::check(d);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(mentions(broken, "not a screen dump"));
  }
}

}  // namespace
}  // namespace siren
