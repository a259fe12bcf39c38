#pragma once
// What the test-ad network has on screen, drawn over the game: banners in their corners and a
// full-screen ad with its countdown and a close button. While a full-screen ad shows it takes
// the pointer: the close button closes it, the rest of it is the ad's own click.
#include <glm/glm.hpp>

#include "platform/ui/rect.h"
#include "platform/ui/look.h"

namespace engine::render {

class UiRenderer;

class AdOverlay {
 public:
  // Canvas boxes of a full-screen ad's buttons.
  static ui::Box close_box();
  static ui::Box visit_box();
  static ui::Box banner_box(int corner, glm::vec2 size);  // corner: the ads SDK's AdPosition

  static bool full_screen_showing();
  // A press released at `p` while a full-screen ad shows; true when the overlay took it.
  static bool release(glm::vec2 p);
  // Closes a showing full-screen ad (the controller's confirm); true when one was closed.
  static bool close();

  static void draw(UiRenderer& ui, double time, const engine::ui::Look& look);
};

}  // namespace engine::render
