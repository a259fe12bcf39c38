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

struct Widget {
  std::string name, text;
  Area rect;
  bool interactable;
  bool above_ads;
};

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

}  // namespace

std::vector<std::string> UiRules::check(const nlohmann::json& dump) {
  std::vector<Widget> widgets;
  std::vector<Ad> ads;
  try {
    for (const auto& w : dump.at("widgets"))
      if (!w.value("covered", false)) widgets.push_back({w.at("name").get<std::string>(), w.at("text").get<std::string>(), area_of(w.at("rect")),
                         w.at("interactable").get<bool>(), w.value("above_ads", false)});
    for (const auto& a : dump.at("ads")) ads.push_back({a.at("kind").get<std::string>(), area_of(a.at("rect"))});
  } catch (const std::exception& e) {
    return {std::string("not a screen dump: ") + e.what()};
  }

  std::vector<std::string> out;
  for (const Ad& ad : ads) {
    // A full-screen ad covers the whole screen by design and takes every press.
    if (ad.kind == "full_screen") continue;
    for (const Widget& w : widgets) {
      if (w.above_ads || !(w.interactable || !w.text.empty())) continue;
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
      out.push_back(fmt::format("{} {} is {:g} units on its short side, under {:g}", label(a), show(a.rect), side, min_touch));
  }
  return out;
}

}  // namespace siren
