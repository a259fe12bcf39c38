#include "app/UiDump.h"

#include <fstream>
#include <map>
#include <vector>

#include "platform/ads_sdk/banner_placement.h"
#include "platform/ads_sdk/full_screen_touch.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/spinner.h"
#include "platform/ui/text.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/ui_system.h"

namespace siren {
namespace {

nlohmann::json rect_json(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x, max.y}; }

// What the renderer draws for the object: the most telling of its widget components.
const char* kind_of(const engine::Object& o) {
  // The first match wins, so a button that also carries an image is reported as a button. Buttons
  // and sliders count even when disabled, while text, images and spinners must be enabled.
  if (o.get<engine::ui::Button>()) return "button";
  if (o.get<engine::ui::Slider>()) return "slider";
  if (const auto* t = o.get<engine::ui::Text>(); t && t->enabled()) return "text";
  if (const auto* i = o.get<engine::ui::Image>(); i && i->enabled()) return "image";
  if (const auto* s = o.get<engine::ui::Spinner>(); s && s->enabled()) return "spinner";
  return "rect";
}

bool interactable(const engine::Object& o) {
  // A button decides alone: when one is present, a slider on the same object is not consulted.
  if (const auto* b = o.get<engine::ui::Button>()) return b->reachable();
  if (const auto* s = o.get<engine::ui::Slider>()) return s->enabled() && s->interactable;
  return false;
}

const char* banner_kind(engine::ads::AdSize size) {
  if (size == engine::ads::AdSize::medium_rectangle()) return "medium_rectangle";
  if (size == engine::ads::AdSize::banner()) return "banner";
  return "banner_other";
}

bool takes_pointer(const engine::Object& o) {
  if (o.get<engine::ui::Button>() || o.get<engine::ui::Slider>()) return true;
  const auto* i = o.get<engine::ui::Image>();
  return i && i->enabled() && i->blocks_pointer;
}

// Shared edges count as inside, so a box equal to the other one is inside it.
bool inside(const engine::ui::Box& in, const engine::ui::Box& out) {
  return in.min.x >= out.min.x && in.min.y >= out.min.y && in.max.x <= out.max.x && in.max.y <= out.max.y;
}

// How much of what lies beneath the widget's own picture hides, as the renderer tints it: a
// button that cannot be pressed draws its subtree at 0.4.
float opacity(const engine::Object& o, const engine::ui::Canvas& c) {
  const auto* i = o.get<engine::ui::Image>();
  if (!i || !i->enabled()) return 0.f;
  float a = i->color.a;
  // The walk starts at the object itself and stops at the nearest enabled button, pressable or
  // not, so nested buttons never dim twice. An image of alpha 0.5 under a button that is not
  // interactable gives 0.5 * 0.4 = 0.2.
  for (const engine::Object* p = &o; p; p = p->parent()) {
    if (const auto* b = p->get<engine::ui::Button>(); b && b->enabled()) {
      if (!b->interactable) a *= 0.4f;
      break;
    }
    if (p == &c.object()) break;
  }
  return a;
}

// How much the widget's picture hides of what lies behind all of its rect: a flat colour over
// the whole rect hides by its opacity; a texture, a part fill or a turn may leave parts clear.
float backing(const engine::Object& o, const engine::ui::Canvas& c) {
  const auto* i = o.get<engine::ui::Image>();
  if (!i || !i->enabled() || !i->texture.empty() || i->rotation != 0.f) return 0.f;
  if (i->fill != engine::ui::Fill::none && i->fill_amount < 1.f) return 0.f;
  return opacity(o, c);
}

// Whether the widget, or a rect it lies in on its canvas, follows a point of the world.
bool world_placed(const engine::Object& o, const engine::ui::Canvas& c) {
  for (const engine::Object* p = &o; p; p = p->parent()) {
    if (const auto* r = p->get<engine::ui::Rect>(); r && r->follows_world) return true;
    if (p == &c.object()) break;
  }
  return false;
}

// An object counts as descending from itself; a null start gives false.
bool descends(const engine::Object* o, const engine::Object* from) {
  for (; o; o = o->parent())
    if (o == from) return true;
  return false;
}

}  // namespace

nlohmann::json UiDump::take(const engine::Engine& e) {
  const glm::vec2 canvas = engine::Screen::canvas_size();
  nlohmann::json widgets = nlohmann::json::array();
  struct Drawn {
    engine::Object* object;
    const engine::ui::Canvas* canvas;
    engine::ui::Box box;
  };
  std::vector<Drawn> drawn;
  std::vector<engine::Object*> objects;
  for (engine::ui::Canvas* c : engine::ui::UiSystem::canvases(e)) {
    objects.clear();
    engine::ui::UiSystem::draw_order(*c, objects);
    for (engine::Object* o : objects)
      if (const auto* r = o->get<engine::ui::Rect>(); r && r->enabled()) drawn.push_back({o, c, r->box()});
  }
  std::map<const engine::Object*, std::size_t> order_of;
  for (std::size_t order = 0; order < drawn.size(); ++order) order_of.emplace(drawn[order].object, order);
  for (std::size_t order = 0; order < drawn.size(); ++order) {
    engine::Object* o = drawn[order].object;
    const auto* c = drawn[order].canvas;
    const engine::ui::Box b = drawn[order].box;
    // Covered: wholly under something drawn later that takes the pointer (a pop-up's backdrop),
    // so the player neither presses nor reads it now.
    bool covered = false;
    for (std::size_t later = order + 1; later < drawn.size() && !covered; ++later)
      covered = takes_pointer(*drawn[later].object) && !descends(drawn[later].object, o) && inside(b, drawn[later].box);
    // The nearest drawn ancestor, so the rules tell a widget's own panel from another one.
    long parent = -1;
    for (const engine::Object* p = o->parent(); p && parent < 0; p = p->parent())
      if (auto it = order_of.find(p); it != order_of.end()) parent = long(it->second);
    {
      const auto* t = o->get<engine::ui::Text>();
      const bool has_text = t && t->enabled() && !t->text.empty();
      const engine::ui::Box drawn_text = has_text ? engine::ui::TextMetrics::place(*t, b)
                                                  : engine::ui::Box{b.center(), b.center()};
      widgets.push_back({{"name", o->name},
                         {"kind", kind_of(*o)},
                         {"rect", rect_json(b.min, b.max)},
                         {"text", t && t->enabled() ? t->text : ""},
                         {"interactable", interactable(*o)},
                         {"order", order},
                         {"covered", covered},
                         {"canvas", c->object().name},
                         {"above_ads", c->above_ads},
                         {"parent", parent},
                         {"opacity", opacity(*o, *c)},
                         {"backs", backing(*o, *c)},
                         {"outline", has_text ? t->outline : 0.f},
                         {"world_placed", world_placed(*o, *c)},
                         {"text_rect", rect_json(drawn_text.min, drawn_text.max)}});
    }
  }
  nlohmann::json ads = nlohmann::json::array();
  for (const engine::ads::BannerState& s : engine::ads::TestNetwork::banners()) {
    if (!s.loaded || !s.visible) continue;
    const auto a = engine::ads::BannerPlacement::area(s.position, s.size);
    ads.push_back({{"kind", banner_kind(s.size)}, {"rect", rect_json(a.min, a.max)}});
  }
  const bool full = engine::ads::FullScreenTouch::covering();
  if (full) ads.push_back({{"kind", "full_screen"}, {"rect", rect_json({0.f, 0.f}, canvas)}});
  return {{"canvas", {canvas.x, canvas.y}}, {"widgets", widgets}, {"ads", ads}, {"full_screen_ad", full}};
}

std::string UiDump::write(const engine::Engine& e, const std::string& file) {
  std::ofstream out(file);
  if (!out) return "cannot write " + file;
  out << take(e).dump(1) << '\n';
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
  // caught by the check below.
  out.close();
  if (!out) return "cannot write " + file;
  return "";
}

}  // namespace siren
