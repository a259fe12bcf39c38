#include "platform/minimap/map_canvas.h"

#include <algorithm>
#include <cmath>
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
  const float reach = camera ? std::max(camera->ortho_half_height, 1.f) : 100.f;
  const glm::vec3 c = centre();
  const float t = glm::radians(turn_);
  const glm::vec2 d(world.x - c.x, world.z - c.z);
  // The map's right and up, in the world: east and north, turned with the heading.
  const glm::vec2 right(std::cos(t), -std::sin(t)), up(std::sin(t), std::cos(t));
  return {0.5f + glm::dot(d, right) / (2.f * reach), 0.5f - glm::dot(d, up) / (2.f * reach)};
}

void MapCanvas::set_route(std::vector<glm::vec3> points) { route_ = std::move(points); }

Object& MapCanvas::segment(std::size_t i) {
  while (segments_.size() <= i || !segments_[i]) {
    Object& o = engine().create(object().name + " Route " + std::to_string(segments_.size()), route_layer_.get());
    o.add<ui::Rect>(glm::vec2(0.f), glm::vec2(0.f), glm::vec2(0.f));
    auto& img = o.add<ui::Image>();
    img.blocks_pointer = false;
    if (segments_.size() <= i) segments_.emplace_back(o);
    else segments_[i] = Ref<Object>(o);
  }
  return *segments_[i];
}

namespace {

// Cuts the segment a-b to the square lo..hi each way (Liang-Barsky); false when none of it is in.
bool clip(glm::vec2& a, glm::vec2& b, float lo, float hi) {
  float t0 = 0.f, t1 = 1.f;
  const glm::vec2 d = b - a;
  const float p[4] = {-d.x, d.x, -d.y, d.y};
  const float q[4] = {a.x - lo, hi - a.x, a.y - lo, hi - a.y};
  for (int k = 0; k < 4; ++k) {
    if (std::abs(p[k]) < 1e-9f) {
      if (q[k] < 0.f) return false;
      continue;
    }
    const float r = q[k] / p[k];
    if (p[k] < 0.f) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const glm::vec2 a0 = a;
  a = a0 + d * t0;
  b = a0 + d * t1;
  return true;
}

}  // namespace

void MapCanvas::draw_route() {
  std::size_t n = 0;
  Object* layer = route_layer_.get();
  const auto* r = layer ? layer->get<ui::Rect>() : nullptr;
  const glm::vec2 px = r ? glm::max(r->box().size(), glm::vec2(1.f)) : glm::vec2(1.f);
  // A bounded count of pieces: a route longer than that is drawn as far as it goes.
  constexpr std::size_t max_segments = 64;
  for (std::size_t i = 1; layer && i < route_.size() && n < max_segments; ++i) {
    glm::vec2 a = to_map(route_[i - 1]), b = to_map(route_[i]);
    if (!clip(a, b, 0.02f, 0.98f)) continue;
    const glm::vec2 d = (b - a) * px;
    const float len = glm::length(d);
    if (len < 0.5f) continue;
    Object& o = segment(n++);
    auto* rect = o.get<ui::Rect>();
    rect->anchor = (a + b) * 0.5f;
    rect->position = glm::vec2(0.f);
    // Overlapping at the corners by half a width, so turns show no notch.
    rect->size = glm::vec2(len + route_width, route_width);
    auto* img = o.get<ui::Image>();
    img->color = route_color;
    img->corner_radius = route_width * 0.5f;
    img->rotation = glm::degrees(std::atan2(d.y, d.x));
    o.set_active(true);
  }
  route_shown_ = int(n);
  for (std::size_t i = n; i < segments_.size(); ++i)
    if (Object* o = segments_[i].get()) o->set_active(false);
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
  if (Object* t = target_.get(); t && heading_up) {
    const glm::vec3 f = t->transform.forward();
    // Facing straight up or down, it keeps the turn it had.
    if (f.x * f.x + f.z * f.z > 1e-4f) turn_ = glm::degrees(std::atan2(f.x, f.z));
  } else {
    turn_ = 0.f;
  }
  if (Camera* cam = camera.get()) {
    Transform& t = cam->transform();
    t.set_position(c + glm::vec3(0.f, height, 0.f));
    // Straight down with north, or the heading, at the top of the picture.
    t.set_euler_angles({90.f, turn_, 0.f});
  }
  // The route's layer is made before any icon, so the icons are drawn over the line.
  if (!route_layer_) {
    Object* parent = icon_layer ? icon_layer.get() : &object();
    Object& o = engine().create(object().name + " Route", parent);
    auto& rect = o.add<ui::Rect>();
    rect.stretch = true;
    route_layer_ = Ref<Object>(o);
  }
  draw_route();
  std::size_t n = 0;
  if (target_) place(icon(n++), {0.5f, 0.5f}, 22.f, self_color);
  // Under the markers: where the route ends may be a marker's own place.
  if (route_.size() >= 2) place(icon(n++), to_map(route_.back()), 18.f, goal_color);
  for (MapMarker* m : MapMarker::all(engine())) {
    if (!m->shown()) continue;
    place(icon(n++), to_map(m->transform().position()), m->size, m->color);
  }
  shown_ = int(n);
  for (std::size_t i = n; i < icons_.size(); ++i)
    if (Object* o = icons_[i].get()) o->set_active(false);
}

}  // namespace engine::minimap
