#pragma once
// Where a banner sits on the screen canvas (y down): flush with the corner it was created at,
// at any screen shape. The window's overlay draws banners in these boxes, and the scenario
// runner's screen dumps report them, so a layout can be checked against them headless.
#include <glm/glm.hpp>

#include "platform/ads_sdk/ad_types.h"

namespace engine::ads {

class BannerPlacement {
 public:
  struct Area {
    glm::vec2 min, max;
  };
  static Area area(AdPosition corner, glm::vec2 size);
  static Area area(AdPosition corner, AdSize size) {
    return area(corner, glm::vec2(float(size.width), float(size.height)));
  }
};

}  // namespace engine::ads
