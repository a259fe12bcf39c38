/*
 * Computes a banner's box from its corner and size.
 */
#include "platform/ads_sdk/banner_placement.h"

#include "platform/core/screen.h"

namespace engine::ads {

BannerPlacement::Area BannerPlacement::area(AdPosition corner, glm::vec2 size) {
  const bool right = corner == AdPosition::top_right || corner == AdPosition::bottom_right;
  const bool bottom = corner == AdPosition::bottom_left || corner == AdPosition::bottom_right;
  const glm::vec2 screen = Screen::canvas_size();
  // On a 1280x720 canvas, a 320x50 banner at bottom right starts at (960, 670) and ends at (1280,
  // 720).
  const glm::vec2 at{right ? screen.x - size.x : 0.f, bottom ? screen.y - size.y : 0.f};
  return {at, at + size};
}

}  // namespace engine::ads
