// Part of LayoutLoader (see layout_loader.cpp): the keys of each kind and the components a
// node of each kind is made of.
#include "platform/layout/layout_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/layout/layout_loader_parts.h"
#include "platform/touch/look_pad.h"
#include "platform/touch/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/spinner.h"
#include "platform/ui/text.h"

namespace engine::ui {

namespace layout_detail {

namespace {

// Built when the program starts, and kinds() copies it on its first call, so kinds() must not be
// called while another file's globals are being initialized.
const std::set<std::string, std::less<>> rect_keys = {"anchor", "position", "size", "pivot"};

}  // namespace

// The keys of each kind, besides node_keys.
const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& kinds() {
  // Takes the set by value, so each kind gets its own keys with the rect's added.
  static const auto with_rect = [](std::set<std::string, std::less<>> keys) {
    keys.insert(rect_keys.begin(), rect_keys.end());
    return keys;
  };
  // The table does two jobs: build_node treats a name found here as built in and does not look for
  // a widget of that name, and resolve lets through only the keys listed. A new key therefore
  // needs an entry here as well as the code below that reads it; without the entry it is reported
  // and dropped before make_parts runs.
  static const std::map<std::string, std::set<std::string, std::less<>>, std::less<>> k = {
      {"object", {}},
      {"canvas", {"sort_order", "above_ads"}},
      {"group", with_rect({})},
      {"fill", {"margins"}},
      {"panel", with_rect({"color", "corner_radius", "texture", "appear"})},
      {"screen", {"color", "texture", "appear"}},
      {"image", with_rect({"color", "texture", "fill", "fill_amount", "corner_radius", "blocks_pointer", "rotation"})},
      {"label", with_rect({"text", "font_size", "color", "bold", "align", "count_up", "outline"})},
      {"button", with_rect({"color", "corner_radius", "texture", "text", "font_size", "bold", "op", "arg", "op_aliases",
                            "min_height", "interactable", "touch", "look_pad", "caption_margins"})},
      {"slider", with_rect({"color", "corner_radius", "min", "max", "whole_numbers", "value", "interactable"})},
      {"spinner", with_rect({"color", "turns_per_second", "thickness", "arc"})},
      {"repeat", {"columns", "step", "skip"}},
  };
  return k;
}

namespace {

// A key that is not given leaves the component's own default, here and in the functions below. A
// stretched rect reads only "margins", which of the stretched kinds only fill accepts, so a screen
// keeps the default margins.
Rect& add_rect(Object& o, const Keys& k, bool stretch) {
  Rect& r = o.add<Rect>();
  if (stretch) {
    r.stretch = true;
    if (auto m = k.vec<4>("margins")) r.margins = *m;
    return r;
  }
  if (auto v = k.vec<2>("anchor")) r.anchor = *v;
  if (auto v = k.vec<2>("position")) r.position = *v;
  if (auto v = k.vec<2>("size", true)) r.size = *v;
  if (auto v = k.vec<2>("pivot")) r.pivot = *v;
  return r;
}

// `blocks` says whether the image takes the pointer: true for panels, screens, buttons and
// sliders, false for plain images, which can still change it by "blocks_pointer".
Image& add_image(Object& o, const Keys& k, bool blocks) {
  Image& img = o.add<Image>();
  img.blocks_pointer = blocks;
  if (auto c = k.colour("color")) img.color = *c;
  if (auto t = k.text("texture")) img.texture = *t;
  if (auto r = k.number("corner_radius", 0.f)) img.corner_radius = *r;
  return img;
}

// Leaves "color" alone, since on a button that key tints the image and not the caption; the label
// branch of make_parts sets the text's colour itself. `on` may be a child of the node whose keys
// are read.
Text& add_text(Object& on, const Keys& k, const std::string& caption) {
  Text& t = on.add<Text>(caption);
  if (auto px = k.number("font_size", 1.f, 1000.f)) t.font_size = *px;
  if (auto bold = k.boolean("bold")) t.bold = *bold;
  return t;
}

// A button's parts: its touch control or look pad, and its caption, a child "ID Label".
Button& add_button(Engine& e, Object& o, const Keys& k, const Complain& complain, const std::string& where) {
  Rect& r = add_rect(o, k, false);
  // Only ever raises the height, so it must follow add_rect: a size of [200, 40] with "min_height"
  // 64 becomes [200, 64].
  if (auto h = k.number("min_height", 0.f)) r.size.y = std::max(r.size.y, *h);
  add_image(o, k, true);
  Button& button = o.add<Button>();
  if (auto i = k.boolean("interactable")) button.interactable = *i;
  if (auto al = k.texts("op_aliases")) button.label_aliases = *al;
  // resolve checks the names of a node's own keys but not those inside an object, so "touch" and
  // "look_pad" check theirs here. An unknown one is reported and the control is still made.
  if (const json* touch = k.object("touch")) {
    const Keys t(*touch, complain, pointer(where, "touch"));
    for (const auto& [key, v] : touch->items())
      if (key != "axis" && key != "value") t.bad(key, "no such key for a touch control (axis, value)");
    // The axis is required; without "value" the control gives 1.
    if (auto axis = t.text("axis"); axis && !axis->empty())
      o.add<TouchButton>(*axis, t.number("value", -1.f, 1.f).value_or(1.f));
    else t.bad("axis", "a touch control needs the name of its axis");
  }
  if (const json* pad = k.object("look_pad")) {
    const Keys p(*pad, complain, pointer(where, "look_pad"));
    for (const auto& [key, v] : pad->items())
      if (key != "sensitivity") p.bad(key, "no such key for a look pad (sensitivity)");
    // An empty object is enough to get a look pad, with its default sensitivity.
    LookPad& look = o.add<LookPad>();
    if (auto s = p.number("sensitivity", 0.f)) look.sensitivity = *s;
  }
  // No caption, or an empty one, makes no child, and then there is no "ID Label" to look up.
  if (const std::string caption = k.text("text").value_or(""); !caption.empty()) {
    // The object is named by the node's id, so the button "Play" gets "Play Label". build_node
    // enters it in built_ under that name, so another node of the screen should not use it as its
    // id.
    Object& l = e.create(o.name + " Label", &o);
    Rect& label = l.add<Rect>();
    label.stretch = true;
    // A caption beside a picture on the button keeps clear of it.
    if (auto m = k.vec<4>("caption_margins")) label.margins = *m;
    add_text(l, k, caption);
  }
  return button;
}

}  // namespace

// The components of a node of `kind` on its object, in the order the renderer and the hit test
// read them; a button's caption is a child "ID Label". The button, if it is one.
Button* make_parts(Engine& e, Object& o, std::string_view kind, const Keys& k, const Complain& complain,
                   const std::string& where) {
  // Stays null unless the kind is button. The kind "object" matches no branch below and gets no
  // components.
  Button* pressed = nullptr;
  // These three bind the object and its keys, so that the branches state only what differs between
  // kinds.
  auto rect = [&](bool stretch) -> Rect& { return add_rect(o, k, stretch); };
  auto image = [&](bool blocks) -> Image& { return add_image(o, k, blocks); };
  auto text = [&](Object& on, const std::string& caption) -> Text& { return add_text(on, k, caption); };

  if (kind == "canvas") {
    auto& c = o.add<Canvas>();
    if (auto n = k.whole("sort_order")) c.sort_order = *n;
    if (auto a = k.boolean("above_ads")) c.above_ads = *a;
    o.add<Rect>().stretch = true;
  } else if (kind == "group") {
    rect(false);
  } else if (kind == "fill") {
    rect(true);
  } else if (kind == "panel" || kind == "screen") {
    // The two kinds differ only in the rect: a screen stretches over its parent, a panel has its
    // own place and size.
    Rect& r = rect(kind == "screen");
    image(true);
    if (auto a = k.text("appear")) {
      if (*a == "none") r.appear = Appear::none;
      else if (*a == "fade") r.appear = Appear::fade;
      else if (*a == "slide") r.appear = Appear::slide;
      else k.bad("appear", fmt::format("\"{}\" is not none, fade or slide", *a));
    }
  } else if (kind == "image") {
    rect(false);
    Image& img = image(false);
    if (auto f = k.text("fill")) {
      if (*f == "none") img.fill = Fill::none;
      else if (*f == "horizontal") img.fill = Fill::horizontal;
      else if (*f == "vertical") img.fill = Fill::vertical;
      else if (*f == "radial") img.fill = Fill::radial;
      else k.bad("fill", fmt::format("\"{}\" is not none, horizontal, vertical or radial", *f));
    }
    if (auto a = k.number("fill_amount", 0.f, 1.f)) img.fill_amount = *a;
    // Must follow image(false), which has just set the flag to false.
    if (auto bp = k.boolean("blocks_pointer")) img.blocks_pointer = *bp;
    if (auto r = k.number("rotation")) img.rotation = *r;
  } else if (kind == "label") {
    rect(false);
    // The text component is made even when the text is empty, so the scene's code can fill it in
    // later through text(id).
    Text& t = text(o, k.text("text").value_or(""));
    if (auto c = k.colour("color")) t.color = *c;
    if (auto n = k.boolean("count_up")) t.count_up = *n;
    if (auto w = k.number("outline", 0.f, 16.f)) t.outline = *w;
    if (auto a = k.text("align")) {
      if (*a == "left") t.align = Align::left;
      else if (*a == "center") t.align = Align::center;
      else if (*a == "right") t.align = Align::right;
      else k.bad("align", fmt::format("\"{}\" is not left, center or right", *a));
    }
  } else if (kind == "button") {
    // add_button makes its own rect and image, so this branch must not add them too.
    pressed = &add_button(e, o, k, complain, where);
  } else if (kind == "slider") {
    rect(false);
    image(true);
    Slider& s = o.add<Slider>();
    if (auto lo = k.number("min")) s.min_value = *lo;
    if (auto hi = k.number("max")) s.max_value = *hi;
    if (auto w = k.boolean("whole_numbers")) s.whole_numbers = *w;
    if (auto i = k.boolean("interactable")) s.interactable = *i;
    // Set last, when the slider already has the file's range and whole-number setting.
    if (auto v = k.number("value")) s.set_value_silently(*v);
  } else if (kind == "spinner") {
    rect(false);
    Spinner& s = o.add<Spinner>();
    if (auto c = k.colour("color")) s.color = *c;
    if (auto t = k.number("turns_per_second")) s.turns_per_second = *t;
    if (auto t = k.number("thickness", 0.f, 1.f)) s.thickness = *t;
    if (auto a = k.number("arc", 0.f, 1.f)) s.arc = *a;
  }
  return pressed;
}

}  // namespace layout_detail

}  // namespace engine::ui
