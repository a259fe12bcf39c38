#include "app/UiRules.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace siren {
namespace {

struct Area {
  float x0, y0, x1, y1;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// Rects that only touch along an edge, or by less than half a unit (rounding), do not overlap.
bool overlap(const Area& a, const Area& b) {
  constexpr float slack = 0.5f;
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > slack && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > slack;
}

bool contains(const Area& out, const Area& in) {
  constexpr float slack = 0.5f;
  return in.x0 >= out.x0 - slack && in.y0 >= out.y0 - slack && in.x1 <= out.x1 + slack && in.y1 <= out.y1 + slack;
}

Area intersection(const Area& a, const Area& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

struct Widget {
  std::string name, kind, text;
  Area rect;
  bool interactable;
  bool above_ads;
  bool covered;
  long parent;
  float opacity;
  Area text_rect;
  float backs;
  float outline;
  bool world_placed;
  // What the player reads or presses: the drawn text of a caption, the rect of a control.
  Area seen() const { return interactable || text.empty() ? rect : text_rect; }
};

// A picture fainter than this (a look pad's tint) is no element of the screen to keep off.
constexpr float faint = 0.1f;

struct Ad {
  std::string kind;
  Area rect;
};

Area area_of(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 4) throw std::invalid_argument("a rect is not [x0, y0, x1, y1]");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

std::string show(const Area& a) { return fmt::format("[{:g}, {:g}, {:g}, {:g}]", a.x0, a.y0, a.x1, a.y1); }

std::string label(const Widget& w) { return w.text.empty() ? w.name : fmt::format("{} \"{}\"", w.name, w.text); }

// Whether `w` is `p` or lies inside it in the tree (by drawn order, parents first).
bool within(const std::vector<Widget>& all, std::size_t w, std::size_t p) {
  for (long i = long(w); i >= 0; i = all[std::size_t(i)].parent) {
    if (std::size_t(i) == p) return true;
    if (all[std::size_t(i)].parent >= i) break;  // a malformed chain must not loop
  }
  return false;
}

// Another panel's pictures drawn over what the player reads or presses: under a pop-up's own
// rect nothing shows through (what lies there hides wholly, by the pop-up's card and what is
// drawn over it; the backdrop dims the whole screen evenly and is no part of that), and what is
// not behind a pop-up's backdrop must not be drawn over at all. Layers over the whole screen are
// backdrops: they may dim what is behind at any strength.
void check_layers(const std::vector<Widget>& all, const Area& canvas, std::vector<std::string>& out) {
  constexpr float opaque = 0.999f;  // a card's alpha is 1: the slack is for rounding
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Widget& w = all[i];
    if (!w.interactable && w.text.empty()) continue;
    const Area seen = w.seen();
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const Widget& p = all[j];
      if (p.opacity <= 0.f || contains(p.rect, canvas) || within(all, i, j) || within(all, j, i) ||
          !overlap(seen, p.rect))
        continue;
      const Area region = intersection(seen, p.rect);
      float through = 1.f;
      for (std::size_t k = i + 1; k < all.size(); ++k)
        if (all[k].opacity > 0.f && !contains(all[k].rect, canvas) && !within(all, i, k) && !within(all, k, i) &&
            contains(all[k].rect, region))
          through *= 1.f - std::min(all[k].opacity, 1.f);
      const float hidden = 1.f - through;
      if (hidden < opaque)
        out.push_back(fmt::format("{} {} shows through {} {}: {:.2f} opaque, not 1", label(w), show(seen), label(p),
                                  show(p.rect), hidden));
      else if (!w.covered)
        out.push_back(fmt::format("{} {} is drawn over by {} {}", label(w), show(seen), label(p), show(p.rect)));
      else continue;
      break;
    }
  }
}

// Whether `w` is a caption of a control greyed out: drawn faint on purpose, backing and all.
bool greyed(const std::vector<Widget>& all, std::size_t w) {
  for (std::size_t k = 0; k <= w; ++k)
    if (all[k].kind == "button" && !all[k].interactable && !all[k].covered && within(all, w, k)) return true;
  return false;
}

// Every text the player reads has a backing where it is drawn: pictures drawn before it that fill
// its whole text hide at least `backed` of what is behind, or a dark ring round its glyphs holds
// it out of a white street and a dark one alike.
void check_backing(const std::vector<Widget>& all, std::vector<std::string>& out) {
  constexpr float backed = 0.6f;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Widget& w = all[i];
    if (w.text.empty() || w.covered || w.outline > 0.f || greyed(all, i)) continue;
    float through = 1.f;
    for (std::size_t k = 0; k <= i; ++k)
      if (all[k].backs > 0.f && contains(all[k].rect, w.text_rect)) through *= 1.f - std::min(all[k].backs, 1.f);
    if (1.f - through < backed)
      out.push_back(fmt::format("{} {} has no backing: {:.2f} behind it and no outline, under {:g}", label(w),
                                show(w.text_rect), 1.f - through, backed));
  }
}

// What the game puts over a point of the world (a marker's pin and its distance) keeps off every
// other element of the screen: its texts, its controls and its pictures that can be seen.
void check_world_placed(const std::vector<Widget>& all, const Area& canvas, std::vector<std::string>& out) {
  auto drawn = [](const Widget& w) { return w.text.empty() ? w.rect : w.text_rect; };
  auto shows = [](const Widget& w) { return !w.text.empty() || w.opacity >= faint; };
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Widget& w = all[i];
    if (!w.world_placed || w.covered || !shows(w)) continue;
    for (std::size_t j = 0; j < all.size(); ++j) {
      const Widget& o = all[j];
      if (o.world_placed || o.covered || !shows(o) || contains(o.rect, canvas) || within(all, i, j) || within(all, j, i))
        continue;
      if (overlap(drawn(w), drawn(o))) {
        out.push_back(fmt::format("{} {} is placed over {} {}", label(w), show(drawn(w)), label(o), show(drawn(o))));
        break;
      }
    }
  }
}

}  // namespace

std::vector<std::string> UiRules::check(const nlohmann::json& dump) {
  std::vector<Widget> all;
  std::vector<Ad> ads;
  Area canvas{};
  try {
    const auto& size = dump.at("canvas");
    canvas = {0.f, 0.f, size.at(0).get<float>(), size.at(1).get<float>()};
    for (const auto& w : dump.at("widgets")) {
      const Area rect = area_of(w.at("rect"));
      const long parent = w.value("parent", -1L);
      if (parent >= long(all.size())) throw std::invalid_argument("a widget's parent is drawn after it");
      all.push_back({w.at("name").get<std::string>(), w.value("kind", ""), w.at("text").get<std::string>(), rect,
                     w.at("interactable").get<bool>(), w.value("above_ads", false), w.value("covered", false), parent,
                     w.value("opacity", 0.f), w.contains("text_rect") ? area_of(w.at("text_rect")) : rect,
                     w.value("backs", 0.f), w.value("outline", 0.f), w.value("world_placed", false)});
    }
    for (const auto& a : dump.at("ads")) ads.push_back({a.at("kind").get<std::string>(), area_of(a.at("rect"))});
  } catch (const std::exception& e) { return {std::string("not a screen dump: ") + e.what()}; }
  std::vector<Widget> widgets;
  for (const Widget& w : all)
    if (!w.covered) widgets.push_back(w);

  std::vector<std::string> out;
  for (const Ad& ad : ads) {
    // A full-screen ad covers the whole screen by design and takes every press.
    if (ad.kind == "full_screen") continue;
    for (const Widget& w : widgets) {
      if (w.above_ads || !(w.interactable || !w.text.empty())) continue;
      if (overlap(w.rect, ad.rect))
        out.push_back(fmt::format("{} {} lies under the {} ad {}", label(w), show(w.rect), ad.kind, show(ad.rect)));
    }
    // A card or a bar the banner cuts into looks broken even where nothing on it is covered;
    // layers over the whole screen are backdrops that lie under every ad by design.
    for (const Widget& w : widgets) {
      if (w.above_ads || w.interactable || !w.text.empty() || w.opacity < faint || w.world_placed ||
          contains(w.rect, canvas))
        continue;
      if (overlap(w.rect, ad.rect))
        out.push_back(fmt::format("{} {} lies under the {} ad {}", label(w), show(w.rect), ad.kind, show(ad.rect)));
    }
  }
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const Widget& a = widgets[i];
    if (!a.interactable) continue;
    for (std::size_t j = i + 1; j < widgets.size(); ++j) {
      const Widget& b = widgets[j];
      if (b.interactable && overlap(a.rect, b.rect))
        out.push_back(fmt::format("{} {} overlaps {} {}", label(a), show(a.rect), label(b), show(b.rect)));
    }
    const float side = std::min(a.rect.width(), a.rect.height());
    if (side < min_touch)
      out.push_back(
          fmt::format("{} {} is {:g} units on its short side, under {:g}", label(a), show(a.rect), side, min_touch));
  }
  // A control or a text against the screen's edge reads as cut off; an unseen touch area (a look
  // pad) may reach the edge, and a notice drawn over the ads is a strip along it by design.
  const Area inside{canvas.x0 + edge_margin, canvas.y0 + edge_margin, canvas.x1 - edge_margin, canvas.y1 - edge_margin};
  for (const Widget& w : widgets)
    if (!w.above_ads && (!w.text.empty() || (w.interactable && w.opacity >= faint)) && !contains(w.rect, canvas) &&
        !contains(inside, w.seen()))
      out.push_back(
          fmt::format("{} {} lies within {:g} units of the screen's edge", label(w), show(w.seen()), edge_margin));
  for (const Widget& w : widgets)
    if (!w.text.empty() && !contains(w.rect, w.text_rect))
      out.push_back(fmt::format("{} needs {}, more than its rect {}", label(w), show(w.text_rect), show(w.rect)));
  check_layers(all, canvas, out);
  check_backing(all, out);
  check_world_placed(all, canvas, out);
  return out;
}

}  // namespace siren
