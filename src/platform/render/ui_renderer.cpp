/*
 * Draws one canvas's widgets and also reports, object by object, what each would look like and
 * where it may paint. Both paths walk the same UiSystem::draw_order list: pieces() appends one
 * entry per object, and draw_canvas() reads its pick flags by those positions. They share seen_,
 * which draw_canvas() and counted() write and from which entrances, number rolls and the steady
 * test are timed. Whatever draw_object() reads must also be hashed in pieces() or clear `steady`
 * there, or a changed widget would report its old look.
 */
#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/spinner.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace engine::render {
namespace {

const glm::vec4 accent{0x1F / 255.f, 0x6F / 255.f, 0xEB / 255.f, 1.f};
constexpr double appear_seconds = 0.22, count_seconds = 0.8;
constexpr float slide_units = 28.f;

// Cubic: fast at first, slow at the end. Halfway through the time it has already covered 1 - 0.5^3
// = 0.875 of the way.
float ease_out(double t) {
  const float x = float(std::clamp(t, 0.0, 1.0));
  return 1.f - (1.f - x) * (1.f - x) * (1.f - x);
}

// A whole number, as a counting text holds: digits with at most a leading minus.
bool whole_number(const std::string& s, double& value) {
  // Fifteen digits stay below 2^53, so a double holds the number exactly and stod cannot go out of
  // range. A lone minus is refused in the loop by its size test.
  if (s.empty() || s.size() > 15) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(std::isdigit(static_cast<unsigned char>(s[i])) || (i == 0 && s[i] == '-' && s.size() > 1))) return false;
  value = std::stod(s);
  return true;
}

struct Tint {
  float dark = 1.f;   // rgb factor
  float alpha = 1.f;  // opacity factor
  float grey = 0.f;   // 0..1 towards grey

  glm::vec4 apply(glm::vec4 c) const {
    glm::vec3 rgb = glm::vec3(c) * dark;
    // The brightness is taken after darkening, so a greyed colour moves towards a grey of its own
    // darkened brightness. Alpha stays apart from both steps.
    const float l = glm::dot(rgb, glm::vec3(0.299f, 0.587f, 0.114f));
    rgb = glm::mix(rgb, glm::vec3(l), grey);
    return {rgb, c.a * alpha};
  }
};

// The nearest button at or above `o` (inside the canvas) sets the look of its whole subtree.
Tint tint_of(const Object& o, const ui::Canvas& c) {
  // The first enabled button ends the walk even when it is idle, so a button inside a greyed one
  // keeps its own full look. The canvas's own object is still tested before the walk stops.
  for (const Object* p = &o; p; p = p->parent()) {
    if (const ui::Button* b = p->get<ui::Button>(); b && b->enabled()) {
      Tint t;
      if (!b->interactable) {
        t.alpha = 0.4f;
        t.grey = 0.6f;
      } else if (b->pressed || b->touches > 0) {  // a second finger holds a pedal too
        t.dark = 0.72f;
      }
      return t;
    }
    if (p == &c.object()) break;
  }
  return {};
}

// FNV-1a over the bytes of what is drawn.
struct Hasher {
  // A reference, so each add writes straight into the piece's look. Values go in as raw bytes: a
  // type with padding would bring in stray bytes and change the hash for equal values.
  std::uint64_t& h;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  // Chosen over the template for strings, which would otherwise hash the string object with its
  // pointer instead of the characters. The length goes first to mark where the text ends.
  void add(const std::string& s) {
    add(s.size());
    bytes(s.data(), s.size());
  }
};

}  // namespace

// Reads seen_ without changing it, so an object that has not been drawn yet comes out unsteady.
// Results are appended, which lets several canvases share one vector, each from its own offset
// (draw_canvas's `first`).
void UiRenderer::pieces(const ui::Canvas& c, float px_per_unit, double time, std::vector<Piece>& out) {
  now_ = time;
  std::vector<Object*> order;
  ui::UiSystem::draw_order(c, order);
  for (const Object* o : order) {
    // Added before the early exit below: an object that draws nothing still needs its place, or
    // all later pick flags would shift by one.
    Piece& pc = out.emplace_back();
    pc.object = o;
    const ui::Rect* rect = o->get<ui::Rect>();
    if (!rect || !rect->enabled()) continue;  // draws nothing
    Hasher h{pc.look};
    pc.steady = settled(*o, c);
    // Each field that draw_object reads, in its order.
    const ui::Box box = rect->box();
    h.add(box.min);
    h.add(box.max);
    const Tint tint = tint_of(*o, c);
    h.add(tint.dark);
    h.add(tint.alpha);
    h.add(tint.grey);
    const ui::Image* img = o->get<ui::Image>();
    if (img && img->enabled()) {
      // A tag byte before each widget's fields keeps, say, an image's values from hashing like a
      // slider's when one is switched off and the other on.
      h.add('i');
      h.add(img->color);
      h.add(img->corner_radius);
      h.add(img->fill);
      h.add(img->fill_amount);
      h.add(img->rotation);
      if (!img->texture.empty()) {
        // A target's picture can change while the widget's fields stay the same, so the hash alone
        // cannot vouch for it.
        if (textures_.is_target(img->texture)) pc.steady = false;
        h.add(textures_.find(img->texture));
        h.add(textures_.version(img->texture));
      }
    }
    const ui::Slider* sl = o->get<ui::Slider>();
    if (sl && sl->enabled()) {
      h.add('s');
      h.add(sl->interactable);
      h.add(sl->normalized());
    }
    const ui::Spinner* sp = o->get<ui::Spinner>();
    // None of the spinner's fields are hashed: it turns with time, so its look could not stand for
    // its pixels anyway.
    if (sp && sp->enabled()) pc.steady = false;
    const ui::Text* t = o->get<ui::Text>();
    if (t && t->enabled()) {
      h.add('t');
      h.add(t->text);
      h.add(t->font_size);
      h.add(t->color);
      h.add(t->bold);
      h.add(t->align);
      h.add(t->outline);
    }

    // Where it may paint.
    bool painted = false;
    // Inside out on purpose: the first box added replaces both corners, and later ones only widen
    // it.
    ui::Box area{glm::vec2(1e9f), glm::vec2(-1e9f)};
    const auto add = [&](const ui::Box& b) {
      area.min = glm::min(area.min, b.min);
      area.max = glm::max(area.max, b.max);
      painted = true;
    };
    if (img && img->enabled() && img->rotation != 0.f) {
      // Turned, its corners reach out to half its diagonal from the centre.
      const float r = glm::length(box.size()) * 0.5f;
      add({box.center() - glm::vec2(r), box.center() + glm::vec2(r)});
    } else if ((img && img->enabled() && img->color.a > 0.f) || (sl && sl->enabled()) || (sp && sp->enabled())) {
      // A clear image (a panel's press catcher, a page's root) paints nothing.
      add(box);
    }
    if (t && t->enabled() && !t->text.empty()) {
      // A line wider than its box spills over both sides (or wraps inside it).
      const int px = std::max(1, int(std::lround(t->font_size * px_per_unit)));
      int wide_px = text_.measure(t->text, px, t->bold);
      double value = 0.0;
      // Rolling from 95 to 1000 takes four digits and one place for a minus: the widest of 00000,
      // 11111 and so on up to 99999 bounds each number shown on the way.
      if (auto it = seen_.find(o); t->count_up && it != seen_.end() && whole_number(t->text, value)) {
        // A count shows the numbers between where it rolls from and to (and, the frame its text
        // changes, the old one): as wide as the widest of as many digits.
        const std::size_t digits = std::max({t->text.size(), std::to_string(std::llround(it->second.from)).size(),
                                             std::to_string(std::llround(it->second.to)).size()}) +
                                   1;  // a minus
        for (char d = '0'; d <= '9'; ++d)
          wide_px = std::max(wide_px, text_.measure(std::string(digits, d), px, t->bold));
      }
      const float wide = float(wide_px) / px_per_unit;
      ui::Box b = box;
      float lines = 1.f;
      if (wide > box.size().x && box.size().x * px_per_unit > 8.f) {
        // Text 250 wide in a box of 100 counts as ceil(2.5) + 1 = 4 lines; the spare one allows
        // for lines that break early at a word.
        lines = std::ceil(wide / box.size().x) + 1.f;  // wrapped inside the box, taller
      } else if (wide > box.size().x) {
        b.min.x = box.center().x - wide * 0.5f;
        b.max.x = box.center().x + wide * 0.5f;
        // The centred spill set above is replaced here: left and right aligned text keeps its
        // anchored edge and grows only away from it.
        if (t->align == ui::Align::left) b.max.x = box.min.x + wide, b.min.x = box.min.x;
        else if (t->align == ui::Align::right) b.min.x = box.max.x - wide, b.max.x = box.max.x;
      }
      // With a font size of 20 and four lines this is 120 units, 60 either side of the centre. The
      // min and max below never shrink the box, only extend it.
      const float tall = t->font_size * 1.5f * lines;
      b.min.y = std::min(b.min.y, box.center().y - tall * 0.5f);
      b.max.y = std::max(b.max.y, box.center().y + tall * 0.5f);
      if (t->outline > 0.f) {  // its ring, a pixel more for rounding
        const float ring = t->outline + 1.f / px_per_unit;
        b.min -= glm::vec2(ring);
        b.max += glm::vec2(ring);
      }
      add(b);
    }
    if (painted && !pc.steady) {
      // Sliding in, it is drawn lower than its place.
      for (const Object* p = o; p; p = p->parent()) {
        if (const ui::Rect* r = p->get<ui::Rect>(); r && r->appear == ui::Appear::slide) {
          area.max.y += slide_units;
          break;
        }
        if (p == &c.object()) break;
      }
    }
    pc.paints = painted;
    if (painted) pc.box = area;
  }
}

UiRenderer::UiRenderer(TextureCache& textures, TextCache& text) : textures_(textures), text_(text) {}

// text() turns canvas units into pixels with px_, so it must follow a begin() with the right
// scale; a value left from another canvas would give the wrong glyph size.
void UiRenderer::begin(const glm::mat4& to_clip, float px_per_unit) {
  to_clip_ = to_clip;
  px_ = px_per_unit;
  painter_.begin(to_clip, px_per_unit);
}

// First every object is marked as seen, then those that left are forgotten, then the flagged ones
// are drawn. The marking ignores `pick`, so an object left out of this draw does not replay its
// entrance later.
void UiRenderer::draw_canvas(const ui::Canvas& c, const glm::mat4& to_clip, float px_per_unit, double time,
                             const std::vector<unsigned char>* pick, std::size_t first) {
  begin(to_clip, px_per_unit);
  now_ = time;
  std::vector<Object*> order;
  ui::UiSystem::draw_order(c, order);
  // What is drawn now was on screen since it was first drawn in an unbroken run of this
  // canvas's draws; what this draw leaves out comes on afresh next time.
  for (const Object* o : order) {
    auto [it, fresh] = seen_.try_emplace(o);
    if (fresh) {
      // Set only for a new entry: `since` must survive later draws, or the entrance would start
      // over each frame.
      it->second.canvas = &c;
      it->second.since = time;
    }
    it->second.drawn = time;
  }
  // An exact compare works because `drawn` was just copied from this same `time`. Entries of other
  // canvases are left alone; an erased one loses its roll too, so its number counts from 0 when it
  // returns.
  for (auto it = seen_.begin(); it != seen_.end();)
    it = it->second.canvas == &c && it->second.drawn != time ? seen_.erase(it) : std::next(it);
  // With first = 10 and five objects the flags must number at least 15. Clearing the order, rather
  // than returning, still lets painter_.end() close the pass.
  if (pick && first + order.size() > pick->size()) {
    log_error("render: a canvas's pieces do not match its draw order; drawing none of them this frame");
    pick = nullptr;
    order.clear();
  }
  for (std::size_t i = 0; i < order.size(); ++i)
    if (!pick || (*pick)[first + i]) draw_object(*order[i], c, time);
  painter_.end();
}

bool UiRenderer::settled(const Object& o, const ui::Canvas& c) const {
  auto it = seen_.find(&o);
  if (it == seen_.end()) return false;  // about to come on
  // `rolled` starts far in the past, so a text that never counted passes. A new number that has
  // not been drawn yet passes too, but its changed text already shows in the hash.
  if (now_ - it->second.rolled < count_seconds) return false;
  for (const Object* p = &o; p; p = p->parent()) {
    if (const ui::Rect* r = p->get<ui::Rect>(); r && r->appear != ui::Appear::none) {
      auto at = seen_.find(p);
      if (at == seen_.end() || now_ - at->second.since < appear_seconds) return false;
    }
    if (p == &c.object()) break;
  }
  return true;
}

// Nested entrances combine: alphas multiply and lifts add up, each timed from its own panel's
// `since`. After 0.11 s one sliding panel stands at alpha 0.875 and 3.5 units below its place.
UiRenderer::Entrance UiRenderer::entrance(const Object& o, const ui::Canvas& c, double time) const {
  Entrance e;
  for (const Object* p = &o; p; p = p->parent()) {
    const ui::Rect* r = p->get<ui::Rect>();
    if (r && r->appear != ui::Appear::none) {
      auto it = seen_.find(p);
      const float t = ease_out(it == seen_.end() ? 0.0 : (time - it->second.since) / appear_seconds);
      e.alpha *= t;
      if (r->appear == ui::Appear::slide) e.lift += (1.f - t) * slide_units;
    }
    if (p == &c.object()) break;
  }
  return e;
}

std::string UiRenderer::counted(const Object& o, const std::string& text, double time) {
  double value = 0.0;
  auto it = seen_.find(&o);
  if (it == seen_.end() || !whole_number(text, value)) return text;
  Seen& s = it->second;
  // `to` starts at 0, so a first text of "0" is shown at once without a roll. The current position
  // has to be worked out from the old ends before they are overwritten: a roll from 0 to 100 that
  // gets 200 after 0.4 s goes on from 87.5, not from 100.
  if (value != s.to) {
    // From where the roll is now (0 the first time), over the count's length.
    const double was = s.rolled > -1e8 ? s.from + (s.to - s.from) * double(ease_out((time - s.rolled) / count_seconds))
                                       : 0.0;
    s.from = was;
    s.to = value;
    s.rolled = time;
  }
  // Once finished, the text itself is returned, so its spelling is kept: "007" shows as 7 while
  // rolling and as 007 at the end.
  if (time - s.rolled >= count_seconds) return text;
  const double shown = s.from + (s.to - s.from) * double(ease_out((time - s.rolled) / count_seconds));
  return std::to_string(std::llround(shown));
}

void UiRenderer::text(const std::string& s, const ui::Box& box, float size, glm::vec4 color, bool bold, int align,
                      float outline) {
  if (s.empty() || color.a <= 0.f) return;
  const int px = std::max(1, int(std::lround(size * px_)));
  const int box_px = int(box.size().x * px_);
  int wrap = 0;
  // Only text too wide for its box wraps. A box of 8 pixels or less serves as an anchor, and its
  // text runs on in one line past the edges.
  if (box_px > 8 && text_.measure(s, px, bold) > box_px) wrap = box_px;
  // At least one pixel, so a thin outline does not round away at a small scale.
  const int ring = outline > 0.f ? std::max(1, int(std::lround(outline * px_))) : 0;
  const TextTexture* t = text_.get(s, px, bold, wrap, ring);
  if (!t) return;
  const glm::vec2 sz{float(t->width) / px_, float(t->height) / px_};
  // The ring lies round the glyphs, outside where they would stand without it.
  const float edge = float(ring) / px_;
  float x = box.min.x - edge;
  // Centring needs no shift for the ring, which widens both sides alike; the left and right cases
  // move outward by `edge` so the glyphs themselves stay on the box's edge.
  if (align == 1) x = box.center().x - sz.x * 0.5f;
  else if (align == 2) x = box.max.x - sz.x + edge;
  const float y = box.center().y - sz.y * 0.5f;
  Paint p;
  p.color = color;
  p.texture = t->id;
  painter_.draw({{x, y}, {x + sz.x, y + sz.y}}, p);
}

void UiRenderer::spinner(const ui::Box& box, glm::vec4 color, double time, float turns, float thickness, float arc) {
  const float side = std::min(box.size().x, box.size().y);
  if (side <= 0.f) return;
  const glm::vec2 c = box.center();
  const ui::Box sq{c - side * 0.5f, c + side * 0.5f};
  Paint track;
  track.color = glm::vec4(glm::vec3(color), color.a * 0.25f);
  track.corner_radius = side * 0.5f;
  track.radial = true;
  track.radial_amount = 1.f;
  // A thickness of 0.2 leaves 0.8 of the radius hollow. The lower limit keeps a sliver of ring
  // even for zero.
  track.ring_inner = 1.f - std::clamp(thickness, 0.02f, 1.f);
  painter_.draw(sq, track);
  Paint p = track;
  p.color = color;
  p.radial_amount = std::clamp(arc, 0.02f, 1.f);
  // The whole turns are dropped while still in double, since a float would lose the fraction after
  // a long running time.
  p.radial_start = float(std::fmod(time * double(turns), 1.0));
  // fmod keeps the sign of its input, so a spinner turning backwards gives -0.3 here, which
  // becomes the same angle at 0.7.
  if (p.radial_start < 0.f) p.radial_start += 1.f;
  painter_.draw(sq, p);
}

void UiRenderer::draw_object(const Object& o, const ui::Canvas& c, double time) {
  const ui::Rect* rect = o.get<ui::Rect>();
  if (!rect || !rect->enabled()) return;
  const Entrance in = entrance(o, c, time);
  // On the very first frame of an entrance the alpha is 0 and the object stops here, before
  // counted(), so its number starts rolling only with the first frame that shows it.
  if (in.alpha <= 0.f) return;
  ui::Box box = rect->box();
  box.min.y += in.lift;
  box.max.y += in.lift;
  Tint tint = tint_of(o, c);
  tint.alpha *= in.alpha;

  if (const ui::Image* img = o.get<ui::Image>(); img && img->enabled()) {
    Paint p;
    p.color = tint.apply(img->color);
    p.corner_radius = img->corner_radius;
    p.rotation = img->rotation;
    if (!img->texture.empty()) {
      p.texture = textures_.find(img->texture);
      // Render targets are stored bottom row first.
      if (p.texture && textures_.is_target(img->texture)) p.uv = {0.f, 1.f, 1.f, 0.f};
    }
    const float amount = std::clamp(img->fill_amount, 0.f, 1.f);
    // The fill cuts the clip, not the shape, so the corners stay rounded as for the full box. y
    // grows downward, so a vertical fill rises from the bottom: a box from 100 to 200 at 0.25
    // shows 175 to 200.
    ui::Box clip = box;
    switch (img->fill) {
      case ui::Fill::none: break;
      case ui::Fill::horizontal: clip.max.x = box.min.x + box.size().x * amount; break;
      case ui::Fill::vertical: clip.min.y = box.max.y - box.size().y * amount; break;
      case ui::Fill::radial:
        p.radial = true;
        p.radial_amount = amount;
        break;
    }
    // A clear one paints nothing: over the whole screen, skipping it spares a software renderer
    // a full-screen blend.
    if (!(img->fill == ui::Fill::radial && amount <= 0.f) && p.color.a > 0.f) painter_.draw(box, clip, p);
  }

  if (const ui::Slider* s = o.get<ui::Slider>(); s && s->enabled()) {
    // A copy, so a slider that cannot be moved is greyed without dimming the spinner or text on
    // the same object.
    Tint t = tint;
    if (!s->interactable) {
      t.alpha *= 0.4f;
      t.grey = 0.6f;
    }
    const float h = box.size().y;
    const float bar = std::max(6.f, h * 0.3f);
    // At a height of 40 the bar is 12, the handle 32 and the inset 16. The inset keeps the knob
    // inside the box at either end of its travel.
    const float handle = std::max(bar * 1.8f, h * 0.8f);
    const float inset = handle * 0.5f;
    const float cy = box.center().y;
    const float x0 = box.min.x + inset, x1 = box.max.x - inset;
    const ui::Box track{{x0 - bar * 0.5f, cy - bar * 0.5f}, {x1 + bar * 0.5f, cy + bar * 0.5f}};
    Paint back;
    back.color = t.apply({0.f, 0.f, 0.f, 0.45f});
    back.corner_radius = bar * 0.5f;
    painter_.draw(track, back);
    const float hx = x0 + (x1 - x0) * std::clamp(s->normalized(), 0.f, 1.f);
    Paint fill = back;
    fill.color = t.apply(accent);
    // The filled part ends in a straight cut at hx; the knob is drawn afterwards and, being at
    // least 1.8 times as tall as the bar, hides it.
    painter_.draw(track, {track.min, {hx, track.max.y}}, fill);
    Paint knob;
    knob.color = t.apply({1.f, 1.f, 1.f, 1.f});
    knob.corner_radius = handle * 0.5f;
    painter_.draw({{hx - handle * 0.5f, cy - handle * 0.5f}, {hx + handle * 0.5f, cy + handle * 0.5f}}, knob);
  }

  if (const ui::Spinner* sp = o.get<ui::Spinner>(); sp && sp->enabled())
    spinner(box, tint.apply(sp->color), time, sp->turns_per_second, sp->thickness, sp->arc);

  if (const ui::Text* t = o.get<ui::Text>(); t && t->enabled()) {
    // The numbers text() expects: 0 left, 1 centre, 2 right.
    const int align = t->align == ui::Align::left ? 0 : t->align == ui::Align::center ? 1 : 2;
    text(t->count_up ? counted(o, t->text, time) : t->text, box, t->font_size, tint.apply(t->color), t->bold, align,
         t->outline);
  }
}

}  // namespace engine::render
