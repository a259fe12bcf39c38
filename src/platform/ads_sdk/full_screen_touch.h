#pragma once
// Where a press lands while a full-screen test ad covers the screen: its close button, its
// "visit advertiser" button, or the rest of the ad, which takes the press and does nothing. The
// window's overlay draws the two buttons in these boxes and sends its releases here, and the
// scenario runner's taps come here too, so a script presses what a player's finger would.
#include <glm/glm.hpp>

namespace engine::ads {

class FullScreenTouch {
 public:
  // Boxes in screen canvas coordinates (y down), like the UI's: the close button in the top
  // right corner of the screen at any shape, the visit button under the centred card.
  struct Area {
    glm::vec2 min, max;
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
  };
  enum class Spot { close, visit, ad };

  static Area close_area();
  static Area visit_area();
  static Spot spot(glm::vec2 p);

  static bool covering();  // a full-screen ad is on screen
  // A press released at `p`: the close button closes the ad, the visit button is the ad's click.
  // True when an ad took the press (nothing beneath may see it then).
  static bool release(glm::vec2 p);
};

}  // namespace engine::ads
