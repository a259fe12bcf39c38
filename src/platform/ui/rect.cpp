/*
 * Works out a widget's box from its nearest ancestor with a canvas or a rect, recursing through
 * parent rects and caching nothing.
 */
#include "platform/ui/rect.h"

#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"

namespace engine::ui {

Box Rect::box() const {
  // A screen canvas spans the screen's shape; one hung in the world keeps the reference size.
  auto root = [](const Canvas& c) {
    return c.world_space ? Box{{0.f, 0.f}, {canvas_width, canvas_height}} : Box{{0.f, 0.f}, Screen::canvas_size()};
  };
  const Canvas* own = object().get<Canvas>();
  Box parent = own ? root(*own) : Box{{0.f, 0.f}, Screen::canvas_size()};
  for (const Object* p = own ? nullptr : object().parent(); p; p = p->parent()) {
    // The canvas is tested before the rect, so an ancestor with both counts as the canvas root and
    // its own rect is ignored.
    if (const Canvas* c = p->get<Canvas>()) {
      parent = root(*c);
      break;
    }
    if (const Rect* r = p->get<Rect>()) {
      parent = r->box();
      break;
    }
  }
  if (stretch)
    return {{parent.min.x + margins.x, parent.min.y + margins.y}, {parent.max.x - margins.z, parent.max.y - margins.w}};
  // Anchor (0.5, 0), position (0, 124) and size 760x52 in a parent 1280 wide put the pivot at
  // (640, 124) and the box from (260, 98) to (1020, 150).
  const glm::vec2 at = parent.min + parent.size() * anchor + position;
  const glm::vec2 lo = at - size * pivot;
  return {lo, lo + size};
}

}  // namespace engine::ui
