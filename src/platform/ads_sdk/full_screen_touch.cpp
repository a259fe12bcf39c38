#include "platform/ads_sdk/full_screen_touch.h"

#include "platform/ads_sdk/test_network.h"

namespace engine::ads {

FullScreenTouch::Area FullScreenTouch::close_area() { return {{canvas_width - 110.f, 30.f}, {canvas_width - 30.f, 110.f}}; }

FullScreenTouch::Area FullScreenTouch::visit_area() {
  return {{canvas_width * 0.5f - 160.f, 520.f}, {canvas_width * 0.5f + 160.f, 600.f}};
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
