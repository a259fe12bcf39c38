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
namespace {

using nlohmann::json;

// Keys every node takes, whatever its kind; styles set none of them.
const std::set<std::string, std::less<>> node_keys = {"kind",   "id",         "style",  "children", "active",
                                                      "aliases", "behaviours", "target", "parts", "nodes"};

const std::set<std::string, std::less<>> rect_keys = {"anchor", "position", "size", "pivot"};

// The keys of each kind, besides node_keys.
const std::map<std::string, std::set<std::string, std::less<>>, std::less<>>& kinds() {
  static const auto with_rect = [](std::set<std::string, std::less<>> keys) {
    keys.insert(rect_keys.begin(), rect_keys.end());
    return keys;
  };
  static const std::map<std::string, std::set<std::string, std::less<>>, std::less<>> k = {
      {"object", {}},
      {"canvas", {"sort_order", "above_ads"}},
      {"group", with_rect({})},
      {"fill", {"margins"}},
      {"panel", with_rect({"color", "corner_radius", "texture", "appear"})},
      {"screen", {"color", "texture", "appear"}},
      {"image", with_rect({"color", "texture", "fill", "fill_amount", "corner_radius", "blocks_pointer", "rotation"})},
      {"label", with_rect({"text", "font_size", "color", "bold", "align", "count_up", "outline"})},
      {"button", with_rect({"color", "corner_radius", "texture", "text", "font_size", "bold", "op", "arg",
                            "op_aliases", "min_height", "interactable", "touch", "look_pad", "caption_margins"})},
      {"slider", with_rect({"color", "corner_radius", "min", "max", "whole_numbers", "value", "interactable"})},
      {"spinner", with_rect({"color", "turns_per_second", "thickness", "arc"})},
      {"repeat", {"columns", "step", "skip"}},
  };
  return k;
}

bool style_key(std::string_view key) {
  for (const auto& [kind, keys] : kinds())
    if (keys.count(key)) return true;
  return false;
}

std::string pointer(const std::string& path, std::string_view key) { return path + "/" + std::string(key); }

// The whole file, or why it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& file, std::string& out) {
  std::error_code ec;
  const auto st = std::filesystem::status(file, ec);
  if (st.type() == std::filesystem::file_type::not_found) return "no such file";
  if (st.type() == std::filesystem::file_type::directory) return "is a folder, not a file";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be opened";
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return "cannot be read";
  out = std::move(text).str();
  return std::nullopt;
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// "{id}" in the ids of a widget's nodes becomes the id of the node using it.
void name_parts(json& node, const std::string& id) {
  if (!node.is_object()) return;
  if (auto it = node.find("id"); it != node.end() && it->is_string()) {
    std::string s = it->get<std::string>();
    replace_all(s, "{id}", id);
    *it = s;
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (json& c : *it) name_parts(c, id);
}

// A repeated node for one item: "{key}" in its texts becomes the item's value of key; a text that
// is only "{key}" takes the value itself (a number stays a number).
void fill_in(json& v, const json& item) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    for (const auto& [key, value] : item.items()) {
      const std::string mark = "{" + key + "}";
      if (s == mark) {
        v = value;
        return;
      }
      if (s.find(mark) != std::string::npos) replace_all(s, mark, value.is_string() ? value.get<std::string>() : value.dump());
    }
    v = s;
  } else if (v.is_array() || v.is_object()) {
    for (json& x : v) fill_in(x, item);
  }
}

json* find_part(json& node, std::string_view id) {
  if (!node.is_object()) return nullptr;
  if (auto it = node.find("id"); it != node.end() && it->is_string() && it->get<std::string>() == id) return &node;
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (json& c : *it)
      if (json* p = find_part(c, id)) return p;
  return nullptr;
}

}  // namespace

// The state of one build: the engine, the hooks, and those that found their node.
struct LayoutLoader::Building {
  Engine& e;
  const Hooks& hooks;
  std::set<std::string, std::less<>> hooks_used;
};

namespace {

// The screens' folder of one engine (a session sets its own).
struct ScreenFolder {
  std::filesystem::path path;
};

std::filesystem::path& folder_setting() { return Engine::current().services().get<ScreenFolder>().path; }

using Complain = std::function<void(std::string_view, std::string_view)>;

// Typed reads of a node's keys: a value of the wrong type is an error line and the default.
class Keys {
 public:
  Keys(json values, Complain complain, std::string path)
      : values_(std::move(values)), complain_(std::move(complain)), path_(std::move(path)) {}

  bool has(std::string_view key) const { return values_.contains(key); }

  std::optional<float> number(std::string_view key, float lo = -1e9f, float hi = 1e9f) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo || v->get<double>() > hi) {
      if (lo <= -1e9f && hi >= 1e9f) bad(key, v->dump() + " is not a number");
      else if (hi >= 1e9f) bad(key, fmt::format("{} is not a number from {}", v->dump(), lo));
      else bad(key, fmt::format("{} is not a number from {} to {}", v->dump(), lo, hi));
      return std::nullopt;
    }
    return float(v->get<double>());
  }
  std::optional<int> whole(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) {
      bad(key, v->dump() + " is not a whole number");
      return std::nullopt;
    }
    const auto n = v->get<std::int64_t>();
    if (n < -2147483647 || n > 2147483647) {
      bad(key, v->dump() + " is not a whole number within 32 bits");
      return std::nullopt;
    }
    return int(n);
  }
  std::optional<bool> boolean(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
      bad(key, v->dump() + " is not true or false");
      return std::nullopt;
    }
    return v->get<bool>();
  }
  // A text; a whole number reads as its digits (a repeat's "{n}" on its own stays a number).
  std::optional<std::string> text(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->dump();
    if (!v->is_string()) {
      bad(key, v->dump() + " is not a text");
      return std::nullopt;
    }
    return v->get<std::string>();
  }
  // An array of `n` finite numbers (2 for points and sizes, 4 for margins).
  template <int N>
  std::optional<glm::vec<N, float>> vec(std::string_view key, bool not_negative = false) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    glm::vec<N, float> out(0.f);
    bool fine = v->is_array() && v->size() == N;
    for (int i = 0; fine && i < N; ++i) {
      const json& x = (*v)[i];
      fine = x.is_number() && std::isfinite(x.get<double>()) && !(not_negative && x.get<double>() < 0);
      if (fine) out[i] = float(x.get<double>());
    }
    if (!fine) {
      bad(key, fmt::format("{} is not [{}]", v->dump(),
                           not_negative ? fmt::format("{} numbers not below 0", N) : fmt::format("{} numbers", N)));
      return std::nullopt;
    }
    return out;
  }
  // [r, g, b] or [r, g, b, a], each 0 to 1.
  std::optional<glm::vec4> colour(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    glm::vec4 out(1.f);
    bool fine = v->is_array() && (v->size() == 3 || v->size() == 4);
    for (std::size_t i = 0; fine && i < v->size(); ++i) {
      const json& x = (*v)[i];
      fine = x.is_number() && x.get<double>() >= 0.0 && x.get<double>() <= 1.0;
      if (fine) out[int(i)] = float(x.get<double>());
    }
    if (!fine) {
      bad(key, v->dump() + " is not a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
      return std::nullopt;
    }
    return out;
  }
  // A list of texts.
  std::optional<std::vector<std::string>> texts(std::string_view key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    std::vector<std::string> out;
    bool fine = v->is_array();
    for (std::size_t i = 0; fine && i < v->size(); ++i) {
      fine = (*v)[i].is_string();
      if (fine) out.push_back((*v)[i].get<std::string>());
    }
    if (!fine) {
      bad(key, v->dump() + " is not a list of texts");
      return std::nullopt;
    }
    return out;
  }
  const json* object(std::string_view key) const {
    const json* v = find(key);
    if (!v) return nullptr;
    if (!v->is_object()) {
      bad(key, v->dump() + " is not an object");
      return nullptr;
    }
    return v;
  }
  void bad(std::string_view key, std::string_view message) const { complain_(pointer(path_, key), message); }

 private:
  const json* find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
  }
  json values_;
  Complain complain_;
  std::string path_;
};

// The components of a node of `kind` on its object, in the order the renderer and the hit test
// read them; a button's caption is a child "ID Label". The button, if it is one.
Button* make_parts(Engine& e, Object& o, std::string_view kind, const Keys& k, const Complain& complain,
                   const std::string& where) {
  Button* pressed = nullptr;
  auto rect = [&](bool stretch) -> Rect& {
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
  };
  auto image = [&](bool blocks) -> Image& {
    Image& img = o.add<Image>();
    img.blocks_pointer = blocks;
    if (auto c = k.colour("color")) img.color = *c;
    if (auto t = k.text("texture")) img.texture = *t;
    if (auto r = k.number("corner_radius", 0.f)) img.corner_radius = *r;
    return img;
  };
  auto text = [&](Object& on, const std::string& caption) -> Text& {
    Text& t = on.add<Text>(caption);
    if (auto px = k.number("font_size", 1.f, 1000.f)) t.font_size = *px;
    if (auto bold = k.boolean("bold")) t.bold = *bold;
    return t;
  };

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
    if (auto bp = k.boolean("blocks_pointer")) img.blocks_pointer = *bp;
    if (auto r = k.number("rotation")) img.rotation = *r;
  } else if (kind == "label") {
    rect(false);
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
    Rect& r = rect(false);
    if (auto h = k.number("min_height", 0.f)) r.size.y = std::max(r.size.y, *h);
    image(true);
    Button& button = o.add<Button>();
    pressed = &button;
    if (auto i = k.boolean("interactable")) button.interactable = *i;
    if (auto al = k.texts("op_aliases")) button.label_aliases = *al;
    if (const json* touch = k.object("touch")) {
      const Keys t(*touch, complain, pointer(where, "touch"));
      for (const auto& [key, v] : touch->items())
        if (key != "axis" && key != "value") t.bad(key, "no such key for a touch control (axis, value)");
      if (auto axis = t.text("axis"); axis && !axis->empty()) o.add<TouchButton>(*axis, t.number("value", -1.f, 1.f).value_or(1.f));
      else t.bad("axis", "a touch control needs the name of its axis");
    }
    if (const json* pad = k.object("look_pad")) {
      const Keys p(*pad, complain, pointer(where, "look_pad"));
      for (const auto& [key, v] : pad->items())
        if (key != "sensitivity") p.bad(key, "no such key for a look pad (sensitivity)");
      LookPad& look = o.add<LookPad>();
      if (auto s = p.number("sensitivity", 0.f)) look.sensitivity = *s;
    }
    if (const std::string caption = k.text("text").value_or(""); !caption.empty()) {
      Object& l = e.create(o.name + " Label", &o);
      Rect& label = l.add<Rect>();
      label.stretch = true;
      // A caption beside a picture on the button keeps clear of it.
      if (auto m = k.vec<4>("caption_margins")) label.margins = *m;
      text(l, caption);
    }
  } else if (kind == "slider") {
    rect(false);
    image(true);
    Slider& s = o.add<Slider>();
    if (auto lo = k.number("min")) s.min_value = *lo;
    if (auto hi = k.number("max")) s.max_value = *hi;
    if (auto w = k.boolean("whole_numbers")) s.whole_numbers = *w;
    if (auto i = k.boolean("interactable")) s.interactable = *i;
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

}  // namespace

void LayoutLoader::set_folder(std::filesystem::path folder) { folder_setting() = std::move(folder); }
const std::filesystem::path& LayoutLoader::folder() { return folder_setting(); }
std::filesystem::path LayoutLoader::screen_file(std::string_view name) {
  return folder_setting() / (std::string(name) + ".json");
}

void LayoutLoader::error(std::string_view path, std::string_view message) const {
  if (path.empty()) log_error(fmt::format("layout {}: {}", source_, message));
  else log_error(fmt::format("layout {}: {}: {}", source_, path, message));
}

LayoutLoader LayoutLoader::load(const std::filesystem::path& file) {
  LayoutLoader l;
  l.source_ = file.string();
  std::string text;
  if (auto why = read_file(file, text)) {
    l.error("", *why + ": the screen stays empty");
    return l;
  }
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    l.error("", "not JSON: the screen stays empty");
    return l;
  }
  return parse(doc, file.string(), file.parent_path());
}

std::vector<std::string> LayoutLoader::damaged(const std::vector<std::filesystem::path>& screens) {
  std::vector<std::string> out;
  std::set<std::filesystem::path> seen;
  // As load() and read_library() read them: a screen, then the files it includes.
  std::function<void(const std::filesystem::path&, bool, int)> check = [&](const std::filesystem::path& file,
                                                                            bool screen, int depth) {
    if (!seen.insert(file.lexically_normal()).second) return;
    std::string text;
    if (auto why = read_file(file, text)) {
      out.push_back(file.string() + ": " + *why);
      return;
    }
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
      out.push_back(file.string() + ": not JSON");
      return;
    }
    if (!doc.is_object()) {
      out.push_back(file.string() + ": not a JSON object");
      return;
    }
    if (auto nodes = doc.find("nodes"); screen && (nodes == doc.end() || !nodes->is_array())) {
      out.push_back(file.string() + ": no list of \"nodes\"");
      return;
    }
    if (auto inc = doc.find("include"); inc != doc.end() && inc->is_array() && depth < 4)
      for (const json& name : *inc)
        if (name.is_string()) check(file.parent_path() / name.get<std::string>(), false, depth + 1);
  };
  for (const auto& s : screens) check(s, true, 0);
  return out;
}

LayoutLoader LayoutLoader::parse(const json& doc, std::string source, std::filesystem::path folder) {
  LayoutLoader l;
  l.source_ = std::move(source);
  if (!doc.is_object()) {
    l.error("", "not a JSON object with \"nodes\": the screen stays empty");
    return l;
  }
  for (const auto& [key, v] : doc.items())
    if (key != "include" && key != "styles" && key != "widgets" && key != "nodes")
      l.error("/" + key, "no such key, ignored (include, styles, widgets, nodes)");
  auto nodes = doc.find("nodes");
  if (nodes == doc.end() || !nodes->is_array()) {
    l.error("/nodes", "missing, or not a list of nodes: the screen stays empty");
    return l;
  }
  l.ok_ = true;
  l.read_library(doc, folder, 0);
  l.nodes_ = *nodes;
  return l;
}

// The styles and widgets of `doc`, after those of the files it includes (its own win).
void LayoutLoader::read_library(const json& doc, const std::filesystem::path& folder, int depth) {
  const std::string here = source_;
  if (auto it = doc.find("include"); it != doc.end()) {
    if (!it->is_array()) error("/include", "not a list of file names");
    for (std::size_t i = 0; it->is_array() && i < it->size(); ++i) {
      const json& name = (*it)[i];
      const std::string at = "/include/" + std::to_string(i);
      if (!name.is_string()) {
        error(at, name.dump() + " is not a file name");
        continue;
      }
      if (depth >= 4) {
        error(at, "includes nested too deep, ignored");
        continue;
      }
      const std::filesystem::path file = folder / name.get<std::string>();
      std::string text;
      if (auto why = read_file(file, text)) {
        error(at, file.string() + ": " + *why);
        continue;
      }
      json inc = json::parse(text, nullptr, false);
      if (inc.is_discarded() || !inc.is_object()) {
        error(at, file.string() + ": not a JSON object");
        continue;
      }
      source_ = file.string();
      for (const auto& [key, v] : inc.items())
        if (key != "include" && key != "styles" && key != "widgets")
          error("/" + key, "no such key in an included file, ignored (include, styles, widgets)");
      read_library(inc, file.parent_path(), depth + 1);
      source_ = here;
    }
  }
  if (auto it = doc.find("styles"); it != doc.end()) {
    if (!it->is_object()) error("/styles", "not an object of named styles");
    for (auto s = it->begin(); it->is_object() && s != it->end(); ++s) {
      const std::string at = "/styles/" + s.key();
      if (!s->is_object()) {
        error(at, "not an object of node keys");
        continue;
      }
      json style = json::object();
      for (const auto& [key, v] : s->items())
        if (style_key(key) || key == "style") style[key] = v;
        else error(at + "/" + key, "no such key for a style, ignored");
      styles_[s.key()] = std::move(style);
    }
  }
  if (auto it = doc.find("widgets"); it != doc.end()) {
    if (!it->is_object()) error("/widgets", "not an object of named widgets");
    for (auto w = it->begin(); it->is_object() && w != it->end(); ++w) {
      if (!w->is_object()) error("/widgets/" + w.key(), "not a node");
      else if (kinds().count(w.key())) error("/widgets/" + w.key(), "a widget cannot be named like a kind");
      else widgets_[w.key()] = {*w, source_ + " /widgets/" + w.key()};
    }
  }
}

void LayoutLoader::build(Engine& e, Object* parent, const Hooks& hooks) {
  engine_ = &e;
  Building b{e, hooks, {}};
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    build_node(b, nodes_[i], "/nodes/" + std::to_string(i), parent, "");
  if (!ok_) return;
  for (const auto& [id, hook] : hooks.nodes)
    if (!b.hooks_used.count(id)) error("", fmt::format("no node \"{}\" for the scene's code to build at", id));
  for (const auto& [id, items] : hooks.lists)
    if (!b.hooks_used.count(id)) error("", fmt::format("no repeat \"{}\" for the scene's list", id));
}

// A node whose kind is a widget becomes the widget's node, with the node's keys over it (its
// children after the widget's) and its parts' keys over theirs.
bool LayoutLoader::expand_widget(json& node, const std::string& path) const {
  const std::string kind = node["kind"].get<std::string>();
  const std::string id = node["id"].get<std::string>();
  auto w = widgets_.find(kind);
  if (w == widgets_.end()) {
    error(pointer(path, "kind"), fmt::format("unknown kind \"{}\": the node is not built", kind));
    return false;
  }
  json expanded = w->second.first;
  name_parts(expanded, id);
  for (const auto& [key, v] : node.items()) {
    if (key == "kind" || key == "parts") continue;
    if (key == "children" && expanded.contains("children") && expanded["children"].is_array() && v.is_array())
      for (const json& c : v) expanded["children"].push_back(c);
    else
      expanded[key] = v;
  }
  if (auto parts = node.find("parts"); parts != node.end()) {
    if (!parts->is_object()) error(pointer(path, "parts"), "not an object of parts by id");
    for (auto p = parts->begin(); parts->is_object() && p != parts->end(); ++p) {
      json* part = find_part(expanded, p.key());
      if (!part) error(pointer(path, "parts") + "/" + p.key(), "no such part of " + kind);
      else if (!p->is_object()) error(pointer(path, "parts") + "/" + p.key(), "not an object of keys");
      else
        for (const auto& [key, v] : p->items()) (*part)[key] = v;
    }
  }
  if (!expanded.contains("kind") || !expanded["kind"].is_string() || !kinds().count(expanded["kind"].get<std::string>())) {
    error(path, fmt::format("widget \"{}\" ({}) is not of a kind: the node is not built", kind, w->second.second));
    return false;
  }
  node = std::move(expanded);
  return true;
}

// The keys of a node: those of the kind's own style, of the named ones in order (each after
// those it builds on), then the node's own. A style's keys that mean nothing to the kind pass it
// by; the node's own are mistakes.
std::optional<glm::vec4> LayoutLoader::style_color(std::string_view style) const {
  const std::string where = "/styles/" + std::string(style);
  if (!styles_.count(style)) return std::nullopt;
  const Complain complain = [this](std::string_view at, std::string_view message) { error(at, message); };
  const Keys k(resolve(json{{"style", std::string(style)}}, "image", where), complain, where);
  return k.colour("color");
}

json LayoutLoader::resolve(const json& node, const std::string& kind, const std::string& where) const {
  const auto& allowed = kinds().at(kind);
  json values = json::object();
  // A style may build on others ("style" in it), applied before its own keys.
  std::function<void(const json&, bool, int)> take_styles;
  auto take_style = [&](const std::string& name, bool named, int depth) {
    auto s = styles_.find(name);
    if (s == styles_.end()) {
      if (named) error(pointer(where, "style"), fmt::format("no style \"{}\", ignored", name));
      return;
    }
    if (depth > 8) {
      error(pointer(where, "style"), fmt::format("style \"{}\" builds on itself, ignored", name));
      return;
    }
    if (auto inner = s->second.find("style"); inner != s->second.end()) take_styles(*inner, true, depth + 1);
    for (const auto& [key, v] : s->second.items())
      if (allowed.count(key)) values[key] = v;
  };
  take_styles = [&](const json& names, bool named, int depth) {
    if (names.is_string()) take_style(names.get<std::string>(), named, depth);
    else if (names.is_array())
      for (const json& n : names)
        if (n.is_string()) take_style(n.get<std::string>(), named, depth);
        else error(pointer(where, "style"), n.dump() + " is not a style name, ignored");
    else error(pointer(where, "style"), names.dump() + " is not a style name or a list of them, ignored");
  };
  take_style(kind, false, 0);
  if (auto st = node.find("style"); st != node.end()) take_styles(*st, true, 0);
  for (const auto& [key, v] : node.items()) {
    if (node_keys.count(key)) continue;
    if (allowed.count(key)) values[key] = v;
    else error(pointer(where, key), fmt::format("no such key for a {}, ignored", kind));
  }
  if (node.contains("parts")) error(pointer(where, "parts"), "only a widget has parts, ignored");
  if (node.contains("nodes") && kind != "repeat") error(pointer(where, "nodes"), "only a repeat has nodes, ignored");
  return values;
}

void LayoutLoader::build_node(Building& b, const json& given, const std::string& path, Object* parent,
                              const std::string& inherited_target) {
  if (!given.is_object()) {
    error(path, given.dump() + " is not a node");
    return;
  }
  json node = given;
  if (!node.contains("kind") || !node["kind"].is_string()) {
    error(pointer(path, "kind"), "missing, or not a text: the node is not built");
    return;
  }
  if (!node.contains("id") || !node["id"].is_string() || node["id"].get<std::string>().empty()) {
    error(pointer(path, "id"), "missing, or not a name: the node is not built");
    return;
  }
  std::string kind = node["kind"].get<std::string>();
  const std::string id = node["id"].get<std::string>();
  std::string where = path;

  if (!kinds().count(kind)) {
    if (std::count(path.begin(), path.end(), '{') >= 8) {
      error(path, fmt::format("widget \"{}\" is nested too deep (in itself?): the node is not built", kind));
      return;
    }
    if (!expand_widget(node, path)) return;
    where = path + "{" + kind + "}";
    kind = node["kind"].get<std::string>();
  }

  const Complain complain = [this](std::string_view at, std::string_view message) {
    error(at, std::string(message) + ", ignored");
  };
  const Keys k(resolve(node, kind, where), complain, where);

  std::string target = inherited_target;
  if (auto t = node.find("target"); t != node.end()) {
    if (t->is_string()) target = t->get<std::string>();
    else error(pointer(where, "target"), t->dump() + " is not a name, ignored");
  }

  // The nodes of a repeat once for each item of the scene's list by that id, laid out on a grid:
  // item i sits in cell i + skip, its nodes moved from their positions by the cell's step.
  if (kind == "repeat") {
    auto list = b.hooks.lists.find(id);
    if (list == b.hooks.lists.end()) {
      error(where, fmt::format("no items for repeat \"{}\" from the scene's code", id));
      return;
    }
    b.hooks_used.insert(id);
    auto templates = node.find("nodes");
    if (templates == node.end() || !templates->is_array()) {
      error(pointer(where, "nodes"), "missing, or not a list of nodes");
      return;
    }
    if (node.contains("children")) error(pointer(where, "children"), "a repeat has \"nodes\", not children, ignored");
    const int columns = std::max(1, k.whole("columns").value_or(1));
    const glm::vec2 step = k.vec<2>("step").value_or(glm::vec2(0.f));
    const int skip = std::max(0, k.whole("skip").value_or(0));
    for (std::size_t i = 0; i < list->second.size(); ++i) {
      json item = list->second[i].is_object() ? list->second[i] : json::object();
      item["i"] = i;
      const int cell = int(i) + skip;
      const glm::vec2 offset = step * glm::vec2(float(cell % columns), float(cell / columns));
      for (std::size_t j = 0; j < templates->size(); ++j) {
        json one = (*templates)[j];
        fill_in(one, item);
        if (one.is_object() && offset != glm::vec2(0.f)) {
          glm::vec2 at(0.f);
          const json& p = one.value("position", json::array({0, 0}));
          if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            at = {p[0].get<float>(), p[1].get<float>()};
          one["position"] = {at.x + offset.x, at.y + offset.y};
        }
        build_node(b, one, pointer(where, "nodes") + "/" + std::to_string(j) + "[" + std::to_string(i) + "]", parent,
                   target);
      }
    }
    return;
  }

  if (built_.count(id)) error(pointer(where, "id"), fmt::format("\"{}\" is already the id of another node", id));
  Object& o = b.e.create(id, parent);
  if (!built_.count(id)) built_[id] = Ref<Object>(o);

  if (Button* button = make_parts(b.e, o, kind, k, complain, where)) {
    if (auto op = k.text("op")) {
      std::optional<int> arg = k.whole("arg");
      if (target.empty()) error(pointer(where, "op"), fmt::format("\"{}\" has no \"target\" to bind to, ignored", *op));
      else bindings_.push_back({Ref<Button>(*button), target, *op, where, arg});
    } else if (k.has("arg")) {
      k.bad("arg", "an argument without an \"op\"");
    }
    for (Object* caption : o.children())
      if (!built_.count(caption->name)) built_[caption->name] = Ref<Object>(*caption);
  }

  if (auto al = node.find("aliases"); al != node.end()) {
    if (!al->is_array()) error(pointer(where, "aliases"), al->dump() + " is not a list of names, ignored");
    for (std::size_t i = 0; al->is_array() && i < al->size(); ++i)
      if ((*al)[i].is_string()) o.add_alias((*al)[i].get<std::string>());
      else error(pointer(where, "aliases") + "/" + std::to_string(i), (*al)[i].dump() + " is not a name, ignored");
  }
  if (auto bs = node.find("behaviours"); bs != node.end()) {
    if (!bs->is_array()) error(pointer(where, "behaviours"), bs->dump() + " is not a list of names, ignored");
    for (std::size_t i = 0; bs->is_array() && i < bs->size(); ++i) {
      const json& n = (*bs)[i];
      const std::string at = pointer(where, "behaviours") + "/" + std::to_string(i);
      auto h = n.is_string() ? b.hooks.behaviours.find(n.get<std::string>()) : b.hooks.behaviours.end();
      if (!n.is_string()) error(at, n.dump() + " is not a name, ignored");
      else if (h == b.hooks.behaviours.end()) error(at, fmt::format("no behaviour \"{}\" to add, ignored", n.get<std::string>()));
      else h->second(o);
    }
  }
  if (auto h = b.hooks.nodes.find(id); h != b.hooks.nodes.end()) {
    b.hooks_used.insert(id);
    h->second(o);
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) error(pointer(where, "children"), "not a list of nodes, ignored");
    for (std::size_t i = 0; ch->is_array() && i < ch->size(); ++i)
      build_node(b, (*ch)[i], pointer(where, "children") + "/" + std::to_string(i), &o, target);
  }
  if (auto a = node.find("active"); a != node.end()) {
    if (a->is_boolean()) o.set_active(a->get<bool>());
    else error(pointer(where, "active"), a->dump() + " is not true or false, ignored");
  }
}

bool LayoutLoader::has(std::string_view id) const {
  auto it = built_.find(id);
  return it != built_.end() && it->second.get();
}

Object& LayoutLoader::stand_in(std::string_view id) {
  Engine& e = engine_ ? *engine_ : Engine::current();
  Object& o = e.create(std::string(id));
  o.set_active(false);
  built_[std::string(id)] = Ref<Object>(o);
  stand_ins_.emplace_back(o);
  return o;
}

Object& LayoutLoader::object(std::string_view id) {
  if (auto it = built_.find(id); it != built_.end())
    if (Object* o = it->second.get()) return *o;
  // A file that could not be read said so once; each missing id of a read one is a mistake.
  if (ok_) error("", fmt::format("no object \"{}\": the scene's code gets a stand-in", id));
  return stand_in(id);
}

template <class T>
T& LayoutLoader::component(std::string_view id, const char* what) {
  Object& o = object(id);
  if (T* t = o.get<T>()) return *t;
  for (const Ref<Object>& s : stand_ins_)
    if (s.get() == &o) return o.add<T>();  // said so when it was made
  error("", fmt::format("\"{}\" is not {}: the scene's code gets a stand-in", id, what));
  Engine& e = engine_ ? *engine_ : Engine::current();
  Object& other = e.create(std::string(id));
  other.set_active(false);
  stand_ins_.emplace_back(other);
  return other.add<T>();
}

Text& LayoutLoader::text(std::string_view id) { return component<Text>(id, "a label"); }
Button& LayoutLoader::button(std::string_view id) { return component<Button>(id, "a button"); }
Image& LayoutLoader::image(std::string_view id) { return component<Image>(id, "an image"); }
Slider& LayoutLoader::slider(std::string_view id) { return component<Slider>(id, "a slider"); }

void LayoutLoader::bind(const std::vector<std::pair<std::string_view, Behaviour*>>& targets) {
  for (const Binding& bn : bindings_) {
    Button* button = bn.button.get();
    if (!button) continue;
    Behaviour* target = nullptr;
    for (const auto& [name, b] : targets)
      if (name == bn.target) target = b;
    if (!target) {
      error(bn.path, fmt::format("no target \"{}\" for \"{}\": the button does nothing", bn.target, bn.op));
      continue;
    }
    const Operation* op = target->operations().find(bn.op);
    if (!op) {
      error(bn.path, fmt::format("{} has no operation \"{}\": the button does nothing", bn.target, bn.op));
      continue;
    }
    if (op->with_int && !bn.arg) {
      error(bn.path, fmt::format("\"{}\" takes a whole number (\"arg\"): the button does nothing", bn.op));
      continue;
    }
    if (!op->with_int && bn.arg) {
      error(bn.path, fmt::format("\"{}\" takes no \"arg\": the button does nothing", bn.op));
      continue;
    }
    button->bind(*target, bn.op, bn.arg);
  }
  bindings_.clear();
}

}  // namespace engine::ui
