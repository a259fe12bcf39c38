#pragma once
// Screens laid out in data. A layout file is JSON:
//
//   {"include": ["theme.json"],        files beside this one whose styles and widgets it uses
//    "styles":  {"NAME": {KEY: VALUE}}, named sets of node keys
//    "widgets": {"NAME": NODE},         compound widgets, used as a node's kind
//    "nodes":   [NODE, ...]}            built in order under the build's parent
//
// A node is {"kind": KIND, "id": NAME, KEY: VALUE, ..., "children": [NODE, ...]}; its object is
// named by its id. The kinds:
//   object   a bare object          canvas   a screen canvas ("sort_order", "above_ads")
//   group    a rect, nothing drawn  fill     a rect over its parent ("margins")
//   panel    a rounded image        screen   an image over its parent that takes every press
//            (both: "appear": none, fade or slide, how the window brings them on)
//   image    a picture that lets the pointer through ("texture", "fill", "fill_amount",
//            "rotation" in degrees clockwise)
//   label    a text ("text", "font_size", "bold", "align", "count_up" for a number that counts,
//            "outline": canvas units of a dark ring round the glyphs, for text over the world)
//   button   an image that presses, its caption in a child "ID Label" ("op", "arg", "target",
//            "op_aliases": other labels the runner may press it by, "min_height", "interactable",
//            "caption_margins" (left, top, right, bottom, the caption's room inside the button),
//            "touch": {"axis", "value"}, "look_pad": {"sensitivity"})
//   slider   an image with a slider ("min", "max", "whole_numbers", "value")
//   spinner  a turning arc ("turns_per_second", "thickness", "arc")
//   repeat   no object: its "nodes" once for each item of a list the scene's code gives by the
//            repeat's id (from game data); "{key}" in their texts stands for the item's value
//            ("{i}" for its index), and a text that is only "{key}" takes the value itself (a
//            number for "arg"). "columns" and "step" lay the items out on a grid: item i sits in
//            cell i + "skip", its nodes moved by the cell's step from their positions
// Canvas, fill and screen cover their parent; the other kinds but object take "anchor",
// "position", "size" and "pivot" (see Rect). "color" tints what the node draws (the image, the
// text of a label, the arc), "corner_radius" rounds its image. Any node takes "style" (a name or a
// list, applied in order after the style named like its kind, its own keys last; a style may
// build on others with a "style" of its own), "active", "aliases", "behaviours" (names of
// behaviours the scene's code adds), and "target" (the behaviour, by name, that the buttons of its
// subtree bind "op" to; see bind). A widget's node may override the widget's parts by id:
// "parts": {"ID": {KEY: VALUE}}; "{id}" in the widget's ids stands for the node's id.
//
// A file that is missing or is not such JSON is one error line, and builds nothing. A mistake in
// a node (an unknown kind or key, a value of the wrong type) is one error line naming the file and
// the node's JSON path; the key is left at its default, and a node of an unknown kind is not built.
// Asking for an id that was not built is an error line too, and hands back a stand-in object
// outside any canvas, so the scene's code runs on and draws nothing there.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/ref.h"

namespace engine {
class Behaviour;
class Engine;
class Object;
}  // namespace engine

namespace engine::ui {

class Button;
class Image;
class Slider;
class Text;
namespace layout_detail {
class Keys;
}  // namespace layout_detail

class LayoutLoader {
 public:
  using Hook = std::function<void(Object&)>;
  // What the scene's code adds while the tree is built, so that objects and behaviours come to be
  // in the order of the file.
  struct Hooks {
    // By the names in nodes' "behaviours": adds the behaviour to the node's object.
    std::map<std::string, Hook, std::less<>> behaviours;
    // By node id: runs on the node's object once its own parts are made, before its children.
    std::map<std::string, Hook, std::less<>> nodes;
    // By repeat id: the items, each an object of values for its "{key}"s.
    std::map<std::string, std::vector<nlohmann::json>, std::less<>> lists;
  };

  // Where the current engine's screens' files are (set once by the session).
  static void set_folder(std::filesystem::path folder);
  static const std::filesystem::path& folder();
  // The file of screen `name` in that folder.
  static std::filesystem::path screen_file(std::string_view name);

  // Reads a layout file and those it includes.
  static LayoutLoader load(const std::filesystem::path& file);
  // The files among these screens and those they include that cannot be built at all, each once,
  // in order, as "FILE: why" (it cannot be read, is not JSON or not an object, or a screen has no
  // list of "nodes"). A mistake inside a node is not such damage. Logs nothing.
  static std::vector<std::string> damaged(const std::vector<std::filesystem::path>& screens);
  // A parsed document; `source` names it in error lines, includes are read from `folder`.
  static LayoutLoader parse(const nlohmann::json& doc, std::string source, std::filesystem::path folder = {});

  bool ok() const { return ok_; }
  // The colour a named style gives ("color", through the styles it builds on); none when there
  // is no such style or it gives none.
  std::optional<glm::vec4> style_color(std::string_view style) const;
  const std::string& source() const { return source_; }

  // Builds the nodes under `parent` (scene roots when null).
  void build(Engine& e, Object* parent = nullptr, const Hooks& hooks = {});

  bool has(std::string_view id) const;
  Object& object(std::string_view id);
  Text& text(std::string_view id);
  Button& button(std::string_view id);
  Image& image(std::string_view id);
  Slider& slider(std::string_view id);

  // Binds every built button with an "op" to its target, looked up by name here. A target that
  // is not given, or has no such operation (or none taking that argument), is an error line and
  // leaves the button unbound.
  void bind(const std::vector<std::pair<std::string_view, Behaviour*>>& targets);

 private:
  struct Binding {
    Ref<Button> button;
    std::string target, op, path;
    std::optional<int> arg;
  };
  struct Building;

  void error(std::string_view path, std::string_view message) const;
  void read_library(const nlohmann::json& doc, const std::filesystem::path& folder, int depth);
  bool expand_widget(nlohmann::json& node, const std::string& path) const;
  nlohmann::json resolve(const nlohmann::json& node, const std::string& kind, const std::string& where) const;
  void build_node(Building& b, const nlohmann::json& node, const std::string& path, Object* parent,
                  const std::string& target);
  void build_repeat(Building& b, const nlohmann::json& node, const std::string& id, const std::string& where,
                    const layout_detail::Keys& k, Object* parent, const std::string& target);
  void add_aliases_and_behaviours(Building& b, const nlohmann::json& node, const std::string& where, Object& o);
  Object& stand_in(std::string_view id);
  template <class T>
  T& component(std::string_view id, const char* what);

  bool ok_ = false;
  std::string source_;
  nlohmann::json nodes_ = nlohmann::json::array();
  std::map<std::string, nlohmann::json, std::less<>> styles_;
  // A widget's node and the file that defined it (error lines name it).
  std::map<std::string, std::pair<nlohmann::json, std::string>, std::less<>> widgets_;
  Engine* engine_ = nullptr;
  std::map<std::string, Ref<Object>, std::less<>> built_;
  std::vector<Ref<Object>> stand_ins_;
  std::vector<Binding> bindings_;
};

}  // namespace engine::ui
