// Part of LayoutLoader (see layout_loader.cpp): building the nodes of a screen, its widgets and
// repeats, each with the keys its styles give it.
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

using namespace layout_detail;

namespace {

// Keys every node takes, whatever its kind; styles set none of them.
const std::set<std::string, std::less<>> node_keys = {"kind",    "id",         "style",  "children", "active",
                                                      "aliases", "behaviours", "target", "parts",    "nodes"};

// The search goes on past the text just put in, so a `to` that holds `from` is not replaced again
// and the loop ends. `from` must not be empty; the callers give a mark in braces, such as "{id}".
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// "{id}" in the ids of a widget's nodes becomes the id of the node using it.
void name_parts(json& node, const std::string& id) {
  // Goes down "children" alone and changes only ids: a "{id}" in a text, or in a repeat's "nodes",
  // stays as it is. For a node "Shop", the part "{id} Icon" becomes "Shop Icon".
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
  // Walks the whole node, through nested lists and the values (not the keys) of objects. With the
  // item {"n": 3}, "Buy {n}" becomes the text "Buy 3" and "{n}" the number 3. It also reaches the
  // nodes of a repeat inside this one, so a "{i}" there takes the outer index.
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    for (const auto& [key, value] : item.items()) {
      const std::string mark = "{" + key + "}";
      // The value may be a number, a list or an object, so it replaces v outright; returning at
      // once keeps s from being written back over it as text.
      if (s == mark) {
        v = value;
        return;
      }
      // A text goes in bare, as dump() would put quotes round it; other values go in as their
      // JSON.
      if (s.find(mark) != std::string::npos)
        replace_all(s, mark, value.is_string() ? value.get<std::string>() : value.dump());
    }
    v = s;
  } else if (v.is_array() || v.is_object()) {
    for (json& x : v) fill_in(x, item);
  }
}

// The first match, depth first and starting with the node itself, or null. The pointer goes into
// the given tree, so it must not be kept once the lists of children above it change.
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
  // Ids of both node hooks and lists, noted as they are used, so that build can report those the
  // file has no place for.
  std::set<std::string, std::less<>> hooks_used;
};

// Builds the top nodes in file order, each with its whole subtree before the next. They start with
// no target, so a button binds only if it or a node above it names one.
void LayoutLoader::build(Engine& e, Object* parent, const Hooks& hooks) {
  engine_ = &e;
  Building b{e, hooks, {}};
  for (std::size_t i = 0; i < nodes_.size(); ++i) build_node(b, nodes_[i], "/nodes/" + std::to_string(i), parent, "");
  // Without this return, a file that could not be read would add an error line for each hook and
  // list. Behaviour hooks that no node names are not reported at all.
  if (!ok_) return;
  for (const auto& [id, hook] : hooks.nodes)
    if (!b.hooks_used.count(id)) error("", fmt::format("no node \"{}\" for the scene's code to build at", id));
  for (const auto& [id, items] : hooks.lists)
    if (!b.hooks_used.count(id)) error("", fmt::format("no repeat \"{}\" for the scene's list", id));
}

// A node whose kind is a widget becomes the widget's node, with the node's keys over it (its
// children after the widget's) and its parts' keys over theirs.
bool LayoutLoader::expand_widget(json& node, const std::string& path) const {
  // build_node has already checked that both are texts. On failure node is left as it was given.
  const std::string kind = node["kind"].get<std::string>();
  const std::string id = node["id"].get<std::string>();
  auto w = widgets_.find(kind);
  if (w == widgets_.end()) {
    error(pointer(path, "kind"), fmt::format("unknown kind \"{}\": the node is not built", kind));
    return false;
  }
  // A copy, so the definition stays as it is for the next use. Ids are named before the node's
  // keys go over it, so "{id}" works in the widget's definition but not in children the node adds.
  json expanded = w->second.first;
  name_parts(expanded, id);
  // A key of the node replaces the widget's whole value: a "style" here takes the place of the
  // widget's style and does not add to it. Only two lists of children are joined.
  for (const auto& [key, v] : node.items()) {
    if (key == "kind" || key == "parts") continue;
    if (key == "children" && expanded.contains("children") && expanded["children"].is_array() && v.is_array())
      for (const json& c : v) expanded["children"].push_back(c);
    else expanded[key] = v;
  }
  // Parts go by their final ids, "Shop Icon" and not "{id} Icon". A part that is itself a widget
  // is not expanded yet: keys laid on it here take effect when build_node reaches it.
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
  // build_node expands a node once and then needs a kind from kinds(), so a widget's root cannot
  // be another widget; its children can.
  if (!expanded.contains("kind") || !expanded["kind"].is_string() || !kinds().count(expanded["kind"].get<std::string>())) {
    error(path, fmt::format("widget \"{}\" ({}) is not of a kind: the node is not built", kind, w->second.second));
    return false;
  }
  // Comes last because `parts` points into node.
  node = std::move(expanded);
  return true;
}

// The keys of a node: those of the kind's own style, of the named ones in order (each after
// those it builds on), then the node's own. A style's keys that mean nothing to the kind pass it
// by; the node's own are mistakes.
std::optional<glm::vec4> LayoutLoader::style_color(std::string_view style) const {
  const std::string where = "/styles/" + std::string(style);
  // Checked first, so that asking for an unknown style gives none without an error line.
  if (!styles_.count(style)) return std::nullopt;
  const Complain complain = [this](std::string_view at, std::string_view message) { error(at, message); };
  // Resolved as an image because resolve keeps only the keys of the kind, and "color" is one of an
  // image's.
  const Keys k(resolve(json{{"style", std::string(style)}}, "image", where), complain, where);
  return k.colour("color");
}

json LayoutLoader::resolve(const json& node, const std::string& kind, const std::string& where) const {
  // at() throws on a kind that is not in the table, so a widget has to be expanded before this is
  // called.
  const auto& allowed = kinds().at(kind);
  // Later writes win. With a style base {"font_size": 20, "bold": true} and a style title
  // {"style": "base", "font_size": 40}, a label with "style": "title" and "bold": false ends up
  // with 40 and false.
  json values = json::object();
  // A style may build on others ("style" in it), applied before its own keys.
  std::function<void(const json&, bool, int)> take_styles;
  auto take_style = [&](const std::string& name, bool named, int depth) {
    auto s = styles_.find(name);
    if (s == styles_.end()) {
      // The style named like the kind is optional, so its absence is no error.
      if (named) error(pointer(where, "style"), fmt::format("no style \"{}\", ignored", name));
      return;
    }
    // Styles the node names are at depth 0 and each "style" inside one adds 1, so a style that
    // builds on itself is entered at depths 0 to 8 and stopped at 9.
    if (depth > 8) {
      error(pointer(where, "style"), fmt::format("style \"{}\" builds on itself, ignored", name));
      return;
    }
    if (auto inner = s->second.find("style"); inner != s->second.end()) take_styles(*inner, true, depth + 1);
    for (const auto& [key, v] : s->second.items())
      if (allowed.count(key)) values[key] = v;
  };
  // The two lambdas call each other, so this one is declared ahead as a std::function and must be
  // assigned before the first call of take_style.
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

// The order is fixed: components, aliases and behaviours, the scene's hook, children, "active". A
// hook can thus use the node's components and behaviours, but the children from the file are not
// there yet.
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
    // Each widget adds "{its name}" to the path its children inherit, so the braces count the
    // nesting. A widget that holds itself is expanded with 0 to 7 braces in its path and refused
    // at 8.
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

  // A repeat ends here: it gets no object and no entry in built_, and its nodes hang under the
  // repeat's own parent.
  if (kind == "repeat") {
    build_repeat(b, node, id, where, k, parent, target);
    return;
  }

  // The object of a duplicate id is still made, with its hooks and children, but lookups by id
  // keep finding the first one.
  if (built_.count(id)) error(pointer(where, "id"), fmt::format("\"{}\" is already the id of another node", id));
  Object& o = b.e.create(id, parent);
  if (!built_.count(id)) built_[id] = Ref<Object>(o);

  // Null for the other kinds. The op is only noted here; bind looks up its target later, once the
  // scene's code hands over the behaviours.
  if (Button* button = make_parts(b.e, o, kind, k, complain, where)) {
    if (auto op = k.text("op")) {
      std::optional<int> arg = k.whole("arg");
      if (target.empty()) error(pointer(where, "op"), fmt::format("\"{}\" has no \"target\" to bind to, ignored", *op));
      else bindings_.push_back({Ref<Button>(*button), target, *op, where, arg});
    } else if (k.has("arg")) {
      k.bad("arg", "an argument without an \"op\"");
    }
    // Runs before hooks and the file's children add theirs, to enter the caption, so that text("ID
    // Label") finds it.
    for (Object* caption : o.children())
      if (!built_.count(caption->name)) built_[caption->name] = Ref<Object>(*caption);
  }

  add_aliases_and_behaviours(b, node, where, o);
  if (auto h = b.hooks.nodes.find(id); h != b.hooks.nodes.end()) {
    b.hooks_used.insert(id);
    h->second(o);
  }
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) error(pointer(where, "children"), "not a list of nodes, ignored");
    for (std::size_t i = 0; ch->is_array() && i < ch->size(); ++i)
      build_node(b, (*ch)[i], pointer(where, "children") + "/" + std::to_string(i), &o, target);
  }
  // Comes after the hooks, so the file's "active" wins over what they set on the object.
  if (auto a = node.find("active"); a != node.end()) {
    if (a->is_boolean()) o.set_active(a->get<bool>());
    else error(pointer(where, "active"), a->dump() + " is not true or false, ignored");
  }
}

// The nodes of a repeat once for each item of the scene's list by that id, laid out on a grid:
// item i sits in cell i + skip, its nodes moved from their positions by the cell's step.
void LayoutLoader::build_repeat(Building& b, const json& node, const std::string& id, const std::string& where,
                                const Keys& k, Object* parent, const std::string& target) {
  // An empty list builds nothing and is no error; only a missing one is.
  auto list = b.hooks.lists.find(id);
  if (list == b.hooks.lists.end()) {
    error(where, fmt::format("no items for repeat \"{}\" from the scene's code", id));
    return;
  }
  // Noted before "nodes" is checked, so that a mistake there does not also bring build's error
  // that there is no such repeat.
  b.hooks_used.insert(id);
  auto templates = node.find("nodes");
  if (templates == node.end() || !templates->is_array()) {
    error(pointer(where, "nodes"), "missing, or not a list of nodes");
    return;
  }
  if (node.contains("children")) error(pointer(where, "children"), "a repeat has \"nodes\", not children, ignored");
  // At least 1, since the cell number is divided by it below. Without "columns" the items form a
  // single column.
  const int columns = std::max(1, k.whole("columns").value_or(1));
  const glm::vec2 step = k.vec<2>("step").value_or(glm::vec2(0.f));
  const int skip = std::max(0, k.whole("skip").value_or(0));
  for (std::size_t i = 0; i < list->second.size(); ++i) {
    json item = list->second[i].is_object() ? list->second[i] : json::object();
    // Replaces an "i" of the item's own. An item that is not an object counts as an empty one,
    // with "{i}" alone to fill in.
    item["i"] = i;
    const int cell = int(i) + skip;
    // With 3 columns, skip 1 and step [100, -80], item 3 sits in cell 4: column 1, row 1, offset
    // (100, -80). A node at [10, 20] moves to [110, -60].
    const glm::vec2 offset = step * glm::vec2(float(cell % columns), float(cell / columns));
    for (std::size_t j = 0; j < templates->size(); ++j) {
      json one = (*templates)[j];
      // Done before the position is read, so that a "{key}" can stand for the position or one of
      // its numbers.
      fill_in(one, item);
      // With no offset the key is not added, which matters for kinds such as fill, where
      // "position" is an error.
      if (one.is_object() && offset != glm::vec2(0.f)) {
        glm::vec2 at(0.f);
        const json& p = one.value("position", json::array({0, 0}));
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
          at = {p[0].get<float>(), p[1].get<float>()};
        one["position"] = {at.x + offset.x, at.y + offset.y};
      }
      // Error lines name the template and then the item: "/nodes/2/nodes/0[3]" is the first
      // template for item 3.
      build_node(b, one, pointer(where, "nodes") + "/" + std::to_string(j) + "[" + std::to_string(i) + "]", parent,
                 target);
    }
  }
}

// A bad entry is reported and the rest still apply. Behaviours are added in the order of the list.
void LayoutLoader::add_aliases_and_behaviours(Building& b, const json& node, const std::string& where, Object& o) {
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
      // An entry that is not a text gets end() without a lookup; the test for it comes first
      // below, so h is not used.
      auto h = n.is_string() ? b.hooks.behaviours.find(n.get<std::string>()) : b.hooks.behaviours.end();
      if (!n.is_string()) error(at, n.dump() + " is not a name, ignored");
      else if (h == b.hooks.behaviours.end())
        error(at, fmt::format("no behaviour \"{}\" to add, ignored", n.get<std::string>()));
      else h->second(o);
    }
  }
}

}  // namespace engine::ui
