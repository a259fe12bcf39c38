#include "platform/ui/rect.h"

#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace engine::ui {

Box Rect::box() const {
  Box parent{{0.f, 0.f}, {canvas_width, canvas_height}};
  const Object* p = object().parent();
  while (p && !p->get<Canvas>()) {
    if (const Rect* r = p->get<Rect>()) {
      parent = r->box();
      break;
    }
    p = p->parent();
  }
  if (stretch)
    return {{parent.min.x + margins.x, parent.min.y + margins.y}, {parent.max.x - margins.z, parent.max.y - margins.w}};
  const glm::vec2 at = parent.min + parent.size() * anchor + position;
  const glm::vec2 lo = at - size * pivot;
  return {lo, lo + size};
}

}  // namespace engine::ui
