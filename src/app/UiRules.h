#pragma once
// The layout rules a screen dump (UiDump) must keep: no interactable widget and no text of ours
// under a visible banner, no card or bar of ours cut into by one, no two interactables overlapping, touch targets at least
// `min_touch` canvas units on their short side, no text needing more room than its rect, no control or text
// within `edge_margin` of the screen's edge, no
// picture of another panel over what the player reads or presses (a pop-up's opaque card hides
// what lies under it wholly; backdrops over the whole screen may only dim), every text on a
// backing or outlined, and nothing the game places over the world (the objective's pin) over
// another element of the screen. Widgets on a canvas drawn above the ads (the save notice) are
// over the banners, so only the other rules apply to them; widgets covered by a pop-up's backdrop
// are out of the player's reach and sight, so only the pop-up's own opacity applies.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace siren {

class UiRules {
 public:
  static constexpr float min_touch = 48.f;
  static constexpr float edge_margin = 12.f;
  // One line per broken rule, naming the widgets; empty when the screen keeps them all. A dump
  // that is not of UiDump's shape is one line saying what is wrong with it.
  static std::vector<std::string> check(const nlohmann::json& dump);
};

}  // namespace siren
