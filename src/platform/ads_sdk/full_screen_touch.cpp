/*
 * Turns a released press into the network's close or click while an ad is showing, by testing it
 * against two boxes computed from the current canvas size.
 */
#include "platform/ads_sdk/full_screen_touch.h"

#include "platform/ads_sdk/test_network.h"
#include "platform/core/screen.h"

namespace engine::ads {

FullScreenTouch::Area FullScreenTouch::close_area() {
  // On a canvas 1080 wide the box spans x 970 to 1050 and y 30 to 110.
  const float right = Screen::canvas_size().x;
  return {{right - 110.f, 30.f}, {right - 30.f, 110.f}};
}

FullScreenTouch::Area FullScreenTouch::visit_area() {
  // 160 units under the middle of the screen, where the card's foot is.
  const glm::vec2 mid = Screen::canvas_size() * 0.5f;
  // On a 1080 by 1920 canvas this is x 380 to 700, y 1120 to 1200.
  return {{mid.x - 160.f, mid.y + 160.f}, {mid.x + 160.f, mid.y + 240.f}};
}

FullScreenTouch::Spot FullScreenTouch::spot(glm::vec2 p) {
  if (close_area().contains(p)) return Spot::close;
  if (visit_area().contains(p)) return Spot::visit;
  return Spot::ad;
}

bool FullScreenTouch::covering() { return TestNetwork::showing().has_value(); }

bool FullScreenTouch::release(glm::vec2 p) {
  if (!covering()) return false;
  switch (spot(p)) {
    case Spot::close: TestNetwork::close(); break;
    case Spot::visit: TestNetwork::click(); break;
    case Spot::ad: break;
  }
  return true;
}

}  // namespace engine::ads
