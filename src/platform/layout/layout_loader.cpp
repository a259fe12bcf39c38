// The layout loader's files and lookups: reading a screen and its library, finding built objects,
// binding buttons. Its nodes and their parts are built in layout_loader_nodes.cpp and
// layout_loader_parts.cpp, parts of the same class.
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

// A style is not tied to one kind of node, so a key passes if at least one kind knows it.
bool style_key(std::string_view key) {
  for (const auto& [kind, keys] : kinds())
    if (keys.count(key)) return true;
  return false;
}

// The whole file, or why it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& file, std::string& out) {
  // The return value is the reason for failure: nullopt means success, and only then is `out`
  // written. The overload with an error code keeps status() from throwing.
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

// The screens' folder of one engine (a session sets its own).
struct ScreenFolder {
  std::filesystem::path path;
};

std::filesystem::path& folder_setting() { return Engine::current().services().get<ScreenFolder>().path; }

}  // namespace

void LayoutLoader::set_folder(std::filesystem::path folder) { folder_setting() = std::move(folder); }
const std::filesystem::path& LayoutLoader::folder() { return folder_setting(); }
// Only builds the path, without looking whether the file exists: "home" gives home.json in the
// current engine's folder.
std::filesystem::path LayoutLoader::screen_file(std::string_view name) {
  return folder_setting() / (std::string(name) + ".json");
}

// `path` is a place inside the file named by source_, so source_ has to name the file being read
// whenever this is called.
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
  // With exceptions turned off, bad text comes back as a discarded value, which is tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    l.error("", "not JSON: the screen stays empty");
    return l;
  }
  // The file's own folder goes along because its includes are named relative to it.
  return parse(doc, file.string(), file.parent_path());
}

std::vector<std::string> LayoutLoader::damaged(const std::vector<std::filesystem::path>& screens) {
  std::vector<std::string> out;
  std::set<std::filesystem::path> seen;
  // As load() and read_library() read them: a screen, then the files it includes.
  std::function<void(const std::filesystem::path&, bool, int)> check = [&](const std::filesystem::path& file,
                                                                           bool screen, int depth) {
    // Each file is checked once per call, however many screens include it, which also ends a
    // circle of includes. The path is normalised as text, so "a/../b.json" and "b.json" count as
    // one.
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
    // Only a screen needs nodes; an included file may hold just styles and widgets.
    if (auto nodes = doc.find("nodes"); screen && (nodes == doc.end() || !nodes->is_array())) {
      out.push_back(file.string() + ": no list of \"nodes\"");
      return;
    }
    // The same limit as in read_library(): the screen is depth 0, files down to depth 4 are read,
    // and what those include is not.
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
  // Unknown keys are reported but do not stop the screen from loading.
  for (const auto& [key, v] : doc.items())
    if (key != "include" && key != "styles" && key != "widgets" && key != "nodes")
      l.error("/" + key, "no such key, ignored (include, styles, widgets, nodes)");
  auto nodes = doc.find("nodes");
  if (nodes == doc.end() || !nodes->is_array()) {
    l.error("/nodes", "missing, or not a list of nodes: the screen stays empty");
    return l;
  }
  // Set before the library is read: a bad include, style or widget costs only itself, not the
  // screen. From here on object() reports each missing id.
  l.ok_ = true;
  l.read_library(doc, folder, 0);
  l.nodes_ = *nodes;
  return l;
}

// The styles and widgets of `doc`, after those of the files it includes (its own win).
void LayoutLoader::read_library(const json& doc, const std::filesystem::path& folder, int depth) {
  // error() prints source_, so it names the included file while that one is read and is put back
  // afterwards.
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
      // Also what stops files that include each other, as no list of visited files is kept here.
      if (depth >= 4) {
        error(at, "includes nested too deep, ignored");
        continue;
      }
      // Relative to the including file: if ui/home.json includes "lib/base.json" and that includes
      // "more.json", the last is ui/lib/more.json.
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
      // Runs before the styles and widgets of `doc` are stored below, so those overwrite the
      // included ones. Among includes, a later file overwrites an earlier one.
      read_library(inc, file.parent_path(), depth + 1);
      source_ = here;
    }
  }
  if (auto it = doc.find("styles"); it != doc.end()) {
    if (!it->is_object()) error("/styles", "not an object of named styles");
    // The type is tested again in the loop condition because key() throws on an iterator that does
    // not come from an object.
    for (auto s = it->begin(); it->is_object() && s != it->end(); ++s) {
      const std::string at = "/styles/" + s.key();
      if (!s->is_object()) {
        error(at, "not an object of node keys");
        continue;
      }
      // Rebuilt from the accepted keys only, so one wrong key does not cost the whole style.
      json style = json::object();
      for (const auto& [key, v] : s->items())
        if (style_key(key) || key == "style") style[key] = v;
        else error(at + "/" + key, "no such key for a style, ignored");
      // Replaces a style of the same name whole, without merging: if an included "title" sets two
      // keys and this one sets only the first, the second is gone.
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

bool LayoutLoader::has(std::string_view id) const {
  auto it = built_.find(id);
  return it != built_.end() && it->second.get();
}

// Makes an inactive, empty object and records it under the id, so that later requests find the
// same one and the mistake is logged once.
Object& LayoutLoader::stand_in(std::string_view id) {
  Engine& e = engine_ ? *engine_ : Engine::current();
  Object& o = e.create(std::string(id));
  o.set_active(false);
  built_[std::string(id)] = Ref<Object>(o);
  stand_ins_.emplace_back(o);
  return o;
}

// Always gives an object, so callers need no null test. One that was built but has since been
// destroyed is treated like a missing id.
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
  // The real object exists but is of another kind. It is left as it is, and the substitute stays
  // out of built_, so object() still finds the real one under this id.
  Object& other = e.create(std::string(id));
  other.set_active(false);
  stand_ins_.emplace_back(other);
  return other.add<T>();
}

Text& LayoutLoader::text(std::string_view id) { return component<Text>(id, "a label"); }
Button& LayoutLoader::button(std::string_view id) { return component<Button>(id, "a button"); }
Image& LayoutLoader::image(std::string_view id) { return component<Image>(id, "an image"); }
Slider& LayoutLoader::slider(std::string_view id) { return component<Slider>(id, "a slider"); }

// Connects each button's stored operation name to a live target. A binding that fails a check is
// logged and skipped, and the rest go on.
void LayoutLoader::bind(const std::vector<std::pair<std::string_view, Behaviour*>>& targets) {
  for (const Binding& bn : bindings_) {
    // The button may have been destroyed since it was built; there is then nothing to connect or
    // report.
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
    // The number must be there exactly when the operation takes one; a mismatch either way leaves
    // the button unbound.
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
  // Failed bindings are dropped too, so all targets have to be passed in one call: a second call
  // finds nothing left to bind.
  bindings_.clear();
}

}  // namespace engine::ui
