/*
 * Turns the frame's pointer state into clicks, slider moves and per-button touch counts. Every
 * lookup walks the canvases from the lowest sort order up and each canvas parents first, so the
 * last object whose box contains the point is the topmost. process_pointer settles press, drag and
 * release for the main pointer, then count_touches makes its own walk for all points together.
 * What must outlast a frame lives in a PointerState kept by each engine's services.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"

namespace engine::ui {
namespace {

struct Point {
  int id;
  glm::vec2 at;
  bool down;
  Object* top = nullptr;
};

// One engine's pointer over its canvases.
struct PointerState {
  // Compared with what lies under the pointer on release, so a press that ends elsewhere clicks
  // nothing.
  Ref<Object> pressed;
  Ref<Object> dragging;
  std::vector<Ref<Button>> touched;  // buttons with press points on them last frame
  // Kept between frames only so their room is not made again every frame.
  std::vector<Point> points;
  std::vector<Object*> order;
};

PointerState& pointer_of(const Engine& e) { return e.services().get<PointerState>(); }

bool takes_pointer(const Object& o) {
  if (o.get<Button>() || o.get<Slider>()) return true;
  const Image* img = o.get<Image>();
  return img && img->enabled() && img->blocks_pointer;
}

// An inactive object hides its whole subtree, whatever the state of its children.
void collect(Object* o, std::vector<Object*>& out) {
  if (!o->active()) return;
  out.push_back(o);
  for (Object* c : o->children()) collect(c, out);
}

// The position across the rect picks the value: on a rect from x 100 to 300 with a range of 0 to
// 10, x = 250 gives t = 0.75 and the value 7.5. Beyond either end it stays at that end, and a rect
// without width gives min_value.
void slide(Slider& s, glm::vec2 p) {
  if (!s.interactable) return;
  const Rect* r = s.object().get<Rect>();
  if (!r) return;
  Box b = r->box();
  float t = b.size().x > 0 ? (p.x - b.min.x) / b.size().x : 0.f;
  t = std::clamp(t, 0.f, 1.f);
  s.set_value(s.min_value + t * (s.max_value - s.min_value));
}

// One walk of the canvases for all the press points of the frame.
void count_touches(const Engine& e) {
  PointerState& st = pointer_of(e);
  const bool pressing = !Input::touches().empty() || Input::pointer_held(0);
  // With nothing pressed the work still runs once more while buttons hold counts, so the last
  // release clears them.
  if (!pressing && st.touched.empty()) return;
  for (const Ref<Button>& r : st.touched)
    if (Button* b = r.get()) {
      b->touches = 0;
      b->touch_started.reset();
    }
  st.touched.clear();

  std::vector<Point>& points = st.points;
  points.clear();
  for (const Input::Touch& t : Input::touches())
    if (!t.up) points.push_back({t.id, t.position, t.down});
  // A finger acting as the pointer is already in the touches and would otherwise count twice.
  if (Input::pointer_held(0) && !Input::pointer_is_finger())
    points.push_back({Input::mouse_id, Input::pointer(), Input::pointer_down(0)});
  if (!pressing || points.empty()) return;

  std::vector<Object*>& order = st.order;
  for (Canvas* c : UiSystem::canvases(e)) {
    order.clear();
    UiSystem::draw_order(*c, order);
    for (Object* o : order) {
      if (!takes_pointer(*o)) continue;
      const Rect* r = o->get<Rect>();
      if (!r) continue;
      const Box box = r->box();
      // Later objects overwrite earlier ones, so after all canvases each point holds its topmost
      // taker.
      for (Point& p : points)
        if (box.contains(p.at)) p.top = o;
    }
  }
  for (const Point& p : points) {
    // A press on what takes the pointer drags that, not the pointer axes (a camera's swing).
    if (p.down && p.top) Input::claim(p.id);
    Button* b = p.top ? p.top->get<Button>() : nullptr;
    if (!b || !b->reachable()) continue;
    // Only the first point on a button lists it: two fingers give touches = 2 but one entry to
    // clear next frame.
    if (b->touches++ == 0) st.touched.emplace_back(b);
    // A point that slid onto the button while held adds to touches but starts nothing.
    if (p.down && !b->touch_started) b->touch_started = p.id;
  }
}

}  // namespace

std::vector<Canvas*> UiSystem::canvases(const Engine& e) {
  std::vector<Canvas*> out;
  for (Object* root : e.roots()) {
    std::vector<Object*> all;
    collect(root, all);
    for (Object* o : all)
      if (Canvas* c = o->get<Canvas>(); c && c->enabled() && !c->world_space) {
        // only the outermost canvas of a tree
        bool nested = false;
        // Any canvas above counts here, even a disabled or world-space one.
        for (Object* p = o->parent(); p; p = p->parent())
          if (p->get<Canvas>()) nested = true;
        if (!nested) out.push_back(c);
      }
  }
  // Stable, so canvases of equal sort_order keep the order of the walk.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

void UiSystem::draw_order(const Canvas& c, std::vector<Object*>& out) { collect(&c.object(), out); }

Object* UiSystem::hit(const Engine& e, glm::vec2 p) {
  Object* top = nullptr;
  for (Canvas* c : canvases(e)) {
    std::vector<Object*> order;
    draw_order(*c, order);
    for (Object* o : order) {
      if (!takes_pointer(*o)) continue;
      const Rect* r = o->get<Rect>();
      if (r && r->box().contains(p)) top = o;
    }
  }
  return top;
}

Button* UiSystem::button_at(const Engine& e, glm::vec2 p) {
  Object* o = hit(e, p);
  if (!o) return nullptr;
  Button* b = o->get<Button>();
  return b && b->reachable() ? b : nullptr;
}

// A slider under the point jumps to it, yet the result stays false.
bool UiSystem::tap(const Engine& e, glm::vec2 p) {
  if (Button* b = button_at(e, p)) return b->click();
  if (Object* o = hit(e, p))
    if (Slider* s = o->get<Slider>()) slide(*s, p);
  return false;
}

void UiSystem::process_pointer(const Engine& e) {
  PointerState& st = pointer_of(e);
  const glm::vec2 p = Input::pointer();
  if (Input::pointer_down(0)) {
    Object* o = hit(e, p);
    st.pressed = o;
    st.dragging = (o && o->get<Slider>()) ? o : nullptr;
    if (o)
      if (Button* b = o->get<Button>(); b && b->reachable()) b->pressed = true;
  }
  // The release frame is included so the slider ends where the pointer was let go.
  if (Object* d = st.dragging.get(); d && (Input::pointer_held(0) || Input::pointer_up(0)))
    if (Slider* s = d->get<Slider>()) slide(*s, p);
  if (Input::pointer_up(0)) {
    Object* pressed = st.pressed.get();
    if (pressed)
      if (Button* b = pressed->get<Button>()) {
        b->pressed = false;
        if (hit(e, p) == pressed && b->reachable()) b->click();
      }
    st.pressed.reset();
    st.dragging.reset();
  }
  count_touches(e);
}

void UiSystem::reset() {
  PointerState& st = pointer_of(Engine::current());
  st.pressed.reset();
  st.dragging.reset();
  for (const Ref<Button>& r : st.touched)
    if (Button* b = r.get()) {
      b->touches = 0;
      b->touch_started.reset();
    }
  st.touched.clear();
}

}  // namespace engine::ui
