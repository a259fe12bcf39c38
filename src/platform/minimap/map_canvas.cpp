/*
 * Each late frame the camera is set above the map's centre, then icons are handed out from a
 * reused pool: first the followed object's, then one per shown marker. Slots are given by count,
 * so an icon may stand for a different marker next frame.
 */
#include "platform/minimap/map_canvas.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/minimap/map_marker.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"

namespace engine::minimap {

void MapCanvas::follow(Object* target) { target_ = Ref<Object>(target); }

glm::vec3 MapCanvas::centre() const {
  if (Object* t = target_.get()) return t->transform.position();
  // Following nothing, the map stays over where its camera looks down (not where it hangs).
  if (Camera* c = camera.get()) return c->transform().position() - glm::vec3(0.f, height, 0.f);
  return transform().position();
}

glm::vec2 MapCanvas::to_map(glm::vec3 world) const {
  // The floor of 1 keeps the divisions below from hitting zero. With reach 100, a point 50 east
  // and 50 north of the centre gives (0.75, 0.25).
  const float reach = camera ? std::max(camera->ortho_half_height, 1.f) : 100.f;
  const glm::vec3 c = centre();
  return {0.5f + (world.x - c.x) / (2.f * reach), 0.5f - (world.z - c.z) / (2.f * reach)};
}

int MapCanvas::shown_icons() const { return shown_; }

Object& MapCanvas::icon(std::size_t i) {
  // Fills the pool up to slot i, and also remakes slot i if its object has been destroyed.
  while (icons_.size() <= i || !icons_[i]) {
    Object* parent = icon_layer ? icon_layer.get() : &object();
    Object& o = engine().create(object().name + " Icon " + std::to_string(icons_.size()), parent);
    o.add<ui::Rect>(glm::vec2(0.f), glm::vec2(0.f), glm::vec2(20.f));
    auto& img = o.add<ui::Image>();
    img.blocks_pointer = false;
    if (icons_.size() <= i) icons_.emplace_back(o);
    else icons_[i] = Ref<Object>(o);
  }
  return *icons_[i];
}

void MapCanvas::place(Object& o, glm::vec2 p, float size, glm::vec4 color) {
  p = glm::clamp(p, glm::vec2(0.04f), glm::vec2(0.96f));
  auto* r = o.get<ui::Rect>();
  r->anchor = p;
  r->position = glm::vec2(0.f);
  r->size = glm::vec2(size);
  auto* img = o.get<ui::Image>();
  img->color = color;
  img->corner_radius = size * 0.5f;
  o.set_active(true);
}

void MapCanvas::on_late_frame() {
  const glm::vec3 c = centre();
  if (Camera* cam = camera.get()) {
    Transform& t = cam->transform();
    // With no target, centre() has already taken height off the camera's position, so adding it
    // back leaves the camera still instead of climbing every frame.
    t.set_position(c + glm::vec3(0.f, height, 0.f));
    // Straight down with north at the top of the picture.
    t.set_euler_angles({90.f, 0.f, 0.f});
  }
  std::size_t n = 0;
  if (target_) place(icon(n++), {0.5f, 0.5f}, 22.f, self_color);
  for (MapMarker* m : MapMarker::all(engine())) {
    if (!m->shown()) continue;
    place(icon(n++), to_map(m->transform().position()), m->size, m->color);
  }
  shown_ = int(n);
  // Icons left over from a busier frame are hidden, not destroyed, and place() turns them on
  // again.
  for (std::size_t i = n; i < icons_.size(); ++i)
    if (Object* o = icons_[i].get()) o->set_active(false);
}

}  // namespace engine::minimap
