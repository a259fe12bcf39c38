// Screens built from layout files: every kind of widget, anchors, styles, widgets with parts,
// repeats, bindings by operation name, and the error line (file and JSON path) of each mistake.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/touch/look_pad.h"
#include "platform/touch/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/layout/layout_loader.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/spinner.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace engine;
using namespace engine::ui;
using nlohmann::json;

// Publishes an operation without an argument and one with.
struct Counter : Behaviour {
  // Kept on the behaviour itself, so with two Counters a test can tell which of them a button ran.
  int taps = 0;
  std::vector<int> picks;
  void publish(Operations& ops) override {
    // The lambda holds a pointer to this Counter, so an operation may run only while the Counter
    // still exists at the same address.
    ops.add("Tap", [this] { ++taps; });
    // Registered with add_int, this one needs a whole number: a button naming it without "arg" is
    // refused, as one naming "Tap" with an "arg" is (see BindingMistakesLeaveTheButtonUnbound).
    ops.add_int("Pick", [this](int n) { picks.push_back(n); });
  }
};

// Records the order in which hooks and behaviours ran.
struct Marker : Behaviour {};

// Googletest makes a new fixture for each test, so every test starts with its own Engine. A test
// that loops over cases keeps that one engine for all of them, and so looks objects up through the
// case's own loader.
struct LayoutFixture : ::testing::Test {
  Engine e;
  // Position in the log up to which lines have been read; errors() reports what came after it and
  // moves it on.
  std::size_t mark = 0;
  void SetUp() override {
    UiSystem::reset();
    // Taken after the reset, so that nothing logged by an earlier test or by the reset itself is
    // counted against this one.
    mark = Log::mark();
  }
  // The error lines logged since the last call.
  std::vector<std::string> errors() {
    // Reading consumes: the mark moves past all lines, also those of other levels that are skipped
    // here, so a second call with nothing logged between is empty. Tests rely on this to tie an
    // error to the step just before it.
    std::vector<std::string> out;
    for (const LogLine& l : Log::since(mark))
      if (l.level == LogLevel::error) out.push_back(l.text);
    mark = Log::mark();
    return out;
  }
  // A file of `nodes` under a canvas, with the styles and widgets given.
  LayoutLoader built(const json& nodes, const json& styles = json::object(), const json& widgets = json::object(),
                     const LayoutLoader::Hooks& hooks = {}) {
    // A caller that skips styles or widgets to reach a later argument passes {}, which makes a
    // null json, not an empty object; it is turned into an object here so that the document keeps
    // its shape. The canvas is the only top node, so the first node a test gives has the path
    // /nodes/0/children/0 in error lines.
    json doc = {{"styles", styles.is_null() ? json::object() : styles},
                {"widgets", widgets.is_null() ? json::object() : widgets},
                {"nodes", {{{"kind", "canvas"}, {"id", "Canvas"}, {"children", nodes}}}}};
    // The name is only what error lines call the document; it is parsed from memory and no file of
    // that name is read.
    LayoutLoader l = LayoutLoader::parse(doc, "test.json");
    l.build(e, nullptr, hooks);
    return l;
  }
};

Box box_of(LayoutLoader& l, const char* id) { return l.object(id).get<Rect>()->box(); }

// Each kind builds its components, in the order the renderer and the hit test read them.
TEST_F(LayoutFixture, EachKindBuildsItsWidget) {
  // The check gets the loader as well as the object, because some kinds build further objects,
  // such as a button's caption, that are reached by their own ids.
  struct Case {
    const char* name;
    json node;
    std::function<void(LayoutLoader&, Object&)> check;
  };
  const std::vector<Case> cases = {
      {"object", {{"kind", "object"}, {"id", "o"}}, [](LayoutLoader&, Object& o) { EXPECT_TRUE(o.components().empty()); }},
      {"canvas",
       {{"kind", "canvas"}, {"id", "c"}, {"sort_order", 7}, {"above_ads", true}},
       [](LayoutLoader&, Object& o) {
         // Stops the case before the index below if a component is missing. The Canvas has to come
         // first and the Rect after it.
         ASSERT_EQ(o.components().size(), 2u);
         auto* c = dynamic_cast<Canvas*>(o.components()[0].get());
         ASSERT_TRUE(c);
         EXPECT_EQ(c->sort_order, 7);
         EXPECT_TRUE(c->above_ads);
         // Nothing in the node asks for this: a canvas stretches by its kind.
         EXPECT_TRUE(o.get<Rect>()->stretch);
       }},
      {"group",
       {{"kind", "group"}, {"id", "g"}, {"anchor", {1, 0}}, {"position", {-20, 30}}, {"size", {200, 100}}, {"pivot", {1, 0}}},
       [](LayoutLoader&, Object& o) {
         ASSERT_EQ(o.components().size(), 1u);
         // The canvas is 1280 x 720 with y growing downwards. Anchor and pivot are both the top
         // right corner, so the right edge is 1280 - 20 = 1260 and the left 1260 - 200 = 1060; the
         // top is 0 + 30 and the bottom 30 + 100 = 130.
         const Box b = o.get<Rect>()->box();
         EXPECT_FLOAT_EQ(b.min.x, 1060.f);
         EXPECT_FLOAT_EQ(b.min.y, 30.f);
         EXPECT_FLOAT_EQ(b.max.x, 1260.f);
         EXPECT_FLOAT_EQ(b.max.y, 130.f);
       }},
      {"fill",
       {{"kind", "fill"}, {"id", "f"}, {"margins", {10, 20, 30, 40}}},
       [](LayoutLoader&, Object& o) {
         // Margins go left, top, right, bottom, each measured inwards: the right edge is 1280 - 30
         // = 1250 and the bottom 720 - 40 = 680.
         const Box b = o.get<Rect>()->box();
         EXPECT_FLOAT_EQ(b.min.x, 10.f);
         EXPECT_FLOAT_EQ(b.min.y, 20.f);
         EXPECT_FLOAT_EQ(b.max.x, 1250.f);
         EXPECT_FLOAT_EQ(b.max.y, 680.f);
       }},
      {"panel",
       {{"kind", "panel"}, {"id", "p"}, {"size", {10, 10}}, {"color", {0.5, 0.25, 0, 0.5}}, {"corner_radius", 20}},
       [](LayoutLoader&, Object& o) {
         Image* img = o.get<Image>();
         ASSERT_TRUE(img);
         EXPECT_EQ(img->color, glm::vec4(0.5f, 0.25f, 0.f, 0.5f));
         EXPECT_FLOAT_EQ(img->corner_radius, 20.f);
         // A panel stops presses without being told to, unlike the plain image further down.
         EXPECT_TRUE(img->blocks_pointer);
       }},
      {"panel that slides in",
       {{"kind", "panel"}, {"id", "p"}, {"appear", "slide"}},
       [](LayoutLoader&, Object& o) { EXPECT_EQ(o.get<Rect>()->appear, Appear::slide); }},
      {"counting label",
       {{"kind", "label"}, {"id", "l"}, {"text", "0"}, {"count_up", true}},
       [](LayoutLoader&, Object& o) { EXPECT_TRUE(o.get<Text>()->count_up); }},
      {"screen",
       {{"kind", "screen"}, {"id", "s"}, {"color", {0, 0, 0}}, {"appear", "fade"}},
       [](LayoutLoader&, Object& o) {
         EXPECT_EQ(o.get<Rect>()->appear, Appear::fade);
         EXPECT_TRUE(o.get<Rect>()->stretch);
         EXPECT_EQ(o.get<Image>()->color, glm::vec4(0.f, 0.f, 0.f, 1.f));  // no alpha: opaque
         EXPECT_TRUE(o.get<Image>()->blocks_pointer);
       }},
      {"image",
       {{"kind", "image"}, {"id", "i"}, {"texture", "flag_a"}, {"fill", "radial"}, {"fill_amount", 0.25}},
       [](LayoutLoader&, Object& o) {
         Image* img = o.get<Image>();
         EXPECT_EQ(img->texture, "flag_a");
         EXPECT_EQ(img->fill, Fill::radial);
         EXPECT_FLOAT_EQ(img->fill_amount, 0.25f);
         EXPECT_FALSE(img->blocks_pointer);  // a picture lets presses through
       }},
      {"label",
       {{"kind", "label"},
        {"id", "l"},
        {"text", "Hello"},
        {"font_size", 44},
        {"bold", true},
        {"align", "left"},
        {"color", {1, 0, 0, 1}}},
       [](LayoutLoader&, Object& o) {
         Text* t = o.get<Text>();
         ASSERT_TRUE(t);
         EXPECT_EQ(t->text, "Hello");
         EXPECT_FLOAT_EQ(t->font_size, 44.f);
         EXPECT_TRUE(t->bold);
         EXPECT_EQ(t->align, Align::left);
         EXPECT_EQ(t->color, glm::vec4(1.f, 0.f, 0.f, 1.f));
       }},
      {"button",
       {{"kind", "button"},
        {"id", "b"},
        {"text", "Go"},
        {"size", {200, 50}},
        {"min_height", 80},
        {"font_size", 24},
        {"bold", true},
        {"interactable", false}},
       [](LayoutLoader& l, Object& o) {
         // The height of 50 is raised to the min_height of 80; the width of 200 stays as given.
         EXPECT_EQ(o.get<Rect>()->size, glm::vec2(200.f, 80.f));  // never lower than its minimum
         EXPECT_TRUE(o.get<Image>());
         ASSERT_TRUE(o.get<Button>());
         EXPECT_FALSE(o.get<Button>()->interactable);
         ASSERT_EQ(o.children().size(), 1u);
         // The text goes into a child object named after the button with " Label" added, which is
         // how code reaches the caption.
         Object& caption = l.object("b Label");
         EXPECT_EQ(caption.parent(), &o);
         EXPECT_TRUE(caption.get<Rect>()->stretch);
         EXPECT_EQ(caption.get<Text>()->text, "Go");
         // The font keys are written on the button but take effect on its caption.
         EXPECT_FLOAT_EQ(caption.get<Text>()->font_size, 24.f);
         EXPECT_TRUE(caption.get<Text>()->bold);
       }},
      {"button with a picture",
       {{"kind", "button"}, {"id", "p"}, {"text", "2"}, {"caption_margins", {0, 84, 0, 0}}},
       [](LayoutLoader& l, Object&) {
         // Same order as a fill's margins, so only the top is pushed in: the caption's box starts
         // 84 below the button's upper edge.
         EXPECT_EQ(l.object("p Label").get<Rect>()->margins, glm::vec4(0.f, 84.f, 0.f, 0.f));
       }},
      {"touch button",
       {{"kind", "button"}, {"id", "t"}, {"touch", {{"axis", "Steer"}, {"value", -1}}}},
       [](LayoutLoader&, Object& o) {
         // The component comes from the "touch" key; the kind is still "button".
         ASSERT_TRUE(o.get<TouchButton>());
         EXPECT_EQ(o.get<TouchButton>()->axis, "Steer");
         EXPECT_FLOAT_EQ(o.get<TouchButton>()->value, -1.f);
         EXPECT_TRUE(o.children().empty());  // no text, no caption
       }},
      {"look pad",
       {{"kind", "button"}, {"id", "pad"}, {"look_pad", {{"sensitivity", 0.12}}}},
       [](LayoutLoader&, Object& o) {
         ASSERT_TRUE(o.get<LookPad>());
         EXPECT_FLOAT_EQ(o.get<LookPad>()->sensitivity, 0.12f);
       }},
      {"slider",
       {{"kind", "slider"}, {"id", "v"}, {"min", 0}, {"max", 10}, {"whole_numbers", true}, {"value", 3.4}, {"corner_radius", 10}},
       [](LayoutLoader&, Object& o) {
         Slider* s = o.get<Slider>();
         ASSERT_TRUE(s);
         EXPECT_FLOAT_EQ(s->max_value, 10.f);
         // 3.4 becomes 3 because of whole_numbers; without that key the value would keep its
         // fraction.
         EXPECT_FLOAT_EQ(s->value(), 3.f);
         EXPECT_FLOAT_EQ(o.get<Image>()->corner_radius, 10.f);
       }},
      {"spinner",
       {{"kind", "spinner"}, {"id", "sp"}, {"color", {0, 0, 1, 1}}, {"turns_per_second", 1.5}, {"arc", 0.5}},
       [](LayoutLoader&, Object& o) {
         Spinner* s = o.get<Spinner>();
         ASSERT_TRUE(s);
         EXPECT_EQ(s->color, glm::vec4(0.f, 0.f, 1.f, 1.f));
         EXPECT_FLOAT_EQ(s->turns_per_second, 1.5f);
         EXPECT_FLOAT_EQ(s->arc, 0.5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // json::array is spelled out because bare braces around a single json value may be taken as a
    // copy of it instead of a list with one element.
    LayoutLoader l = built(json::array({c.node}));
    // Checked before the lookups below, so that an error here comes from building the node and not
    // from asking for a wrong id.
    EXPECT_TRUE(errors().empty());
    Object& o = l.object(c.node["id"].get<std::string>());
    EXPECT_EQ(o.name, c.node["id"].get<std::string>());
    // The node must hang directly under the canvas that built() wraps around it.
    EXPECT_EQ(o.parent(), &l.object("Canvas"));
    c.check(l, o);
  }
}

// Children sit in their parent's rect, in the order of the file (the drawing order); "active"
// and "aliases" apply to the object.
TEST_F(LayoutFixture, ChildrenAnchorsAliasesAndActive) {
  LayoutLoader l = built(json::parse(R"([
    {"kind": "panel", "id": "box", "anchor": [0.5, 0.5], "position": [0, 0], "size": [400, 200], "children": [
      {"kind": "label", "id": "top", "text": "a", "anchor": [0.5, 0], "position": [0, 20], "size": [100, 40]},
      {"kind": "image", "id": "corner", "anchor": [1, 1], "position": [-10, -10], "size": [20, 20],
       "aliases": ["Corner", "the corner"], "active": false}
    ]}])"));
  // Also moves the mark, although the node marked inactive must not cause a line of its own.
  EXPECT_TRUE(errors().empty());
  Object& box = l.object("box");
  ASSERT_EQ(box.children().size(), 2u);
  EXPECT_EQ(box.children()[0]->name, "top");
  EXPECT_EQ(box.children()[1]->name, "corner");
  // The box is 400 x 200 around the middle (640, 360), so it spans 440 to 840 across and 260 to
  // 460 down. Anchor [0.5, 0] is the middle of its top edge, (640, 260), and the position adds 20
  // down. With no pivot given, the label's centre sits on that point.
  const Box top = box_of(l, "top");
  EXPECT_FLOAT_EQ(top.center().x, 640.f);
  EXPECT_FLOAT_EQ(top.center().y, 260.f + 20.f);
  // Anchor [1, 1] is the box's lower right corner, (840, 460), so the centre is at (830, 450). The
  // box is worked out although the object is inactive.
  const Box corner = box_of(l, "corner");
  EXPECT_FLOAT_EQ(corner.center().x, 840.f - 10.f);
  EXPECT_FLOAT_EQ(corner.center().y, 460.f - 10.f);
  EXPECT_FALSE(l.object("corner").active_self());
  EXPECT_TRUE(l.object("corner").answers_to("the corner"));
  // The engine's own lookup finds the object by its alias too, even while it is inactive.
  EXPECT_EQ(e.find("Corner"), &l.object("corner"));
}

// The kind's style first, then the named ones in order (each after those it builds on), then the
// node's own keys; a style's keys that mean nothing to a kind pass it by.
TEST_F(LayoutFixture, StylesApplyInOrder) {
  // A style named like a kind applies to each node of that kind without being asked for. It may
  // build on others itself, as "button" does on "gold", and "style" takes one name or a list.
  const json styles = json::parse(R"({
    "gold": {"color": [1, 0.5, 0, 1]},
    "title": {"font_size": 44},
    "label": {"font_size": 28, "color": [1, 1, 1, 1]},
    "button": {"style": "gold", "size": [260, 80], "corner_radius": 16, "bold": true},
    "heading": {"style": ["title", "gold"], "bold": true}
  })");
  LayoutLoader l = built(json::parse(R"([
    {"kind": "label", "id": "plain", "text": "x"},
    {"kind": "label", "id": "heading", "text": "x", "style": "heading"},
    {"kind": "label", "id": "own", "text": "x", "style": ["title", "gold"], "font_size": 20},
    {"kind": "button", "id": "b", "text": "x"},
    {"kind": "panel", "id": "p", "style": "heading"}
  ])"),
                         styles);
  EXPECT_TRUE(errors().empty());
  // Names no style, so what it shows comes from the "label" style alone.
  EXPECT_FLOAT_EQ(l.text("plain").font_size, 28.f);
  EXPECT_EQ(l.text("plain").color, glm::vec4(1.f));
  // The size goes 28 from "label", then 44 from "title"; the colour goes white from "label", then
  // gold; "bold" is the style's own key.
  EXPECT_FLOAT_EQ(l.text("heading").font_size, 44.f);
  EXPECT_EQ(l.text("heading").color, glm::vec4(1.f, 0.5f, 0.f, 1.f));
  EXPECT_TRUE(l.text("heading").bold);
  // The size goes 28, then 44 from "title", then 20, as the node's own key comes last.
  EXPECT_FLOAT_EQ(l.text("own").font_size, 20.f);
  // The colour arrives by two steps: the kind's style "button" and the "gold" it builds on.
  EXPECT_EQ(l.image("b").color, glm::vec4(1.f, 0.5f, 0.f, 1.f));
  EXPECT_EQ(l.object("b").get<Rect>()->size, glm::vec2(260.f, 80.f));
  EXPECT_FLOAT_EQ(l.image("b").corner_radius, 16.f);
  // A style's font keys reach the caption just as keys on the node do.
  EXPECT_TRUE(l.text("b Label").bold);
  EXPECT_EQ(l.image("p").color, glm::vec4(1.f, 0.5f, 0.f, 1.f));  // font and bold mean nothing to a panel
}

// A widget is a node of its own: "{id}" in its parts' ids is the using node's id, the using
// node's keys go over the widget's, and "parts" change a part by its id.
TEST_F(LayoutFixture, WidgetsExpandWithTheirParts) {
  const json widgets = json::parse(R"({
    "overlay": {"kind": "screen", "color": [0, 0, 0, 0.9], "active": false, "children": [
      {"kind": "label", "id": "{id} Text", "text": "Wait", "size": [600, 60]},
      {"kind": "image", "id": "{id} Ring", "position": [0, -20], "size": [110, 110], "behaviours": ["Marker"]}
    ]}})");
  LayoutLoader::Hooks hooks;
  // The file can only name a behaviour; the function that adds it comes from the code, and a name
  // without one is an error line.
  hooks.behaviours["Marker"] = [](Object& o) { o.add<Marker>(); };
  // A takes the widget as it is. B changes keys of the widget's root, moves one part and adds a
  // child. The key in "parts" is the finished id, "B Ring", not the pattern "{id} Ring".
  LayoutLoader l = built(json::parse(R"([
    {"kind": "overlay", "id": "A"},
    {"kind": "overlay", "id": "B", "active": true, "color": [0, 0, 0, 0], "parts": {"B Ring": {"position": [0, 190]}},
     "children": [{"kind": "group", "id": "B Extra"}]}
  ])"),
                         {}, widgets, hooks);
  EXPECT_TRUE(errors().empty());
  EXPECT_FALSE(l.object("A").active_self());
  EXPECT_EQ(l.text("A Text").text, "Wait");
  EXPECT_TRUE(l.object("A Ring").get<Marker>());
  // Still the widget's own position: the change made under "parts" is for B alone and must not
  // leak into the shared definition.
  EXPECT_EQ(l.object("A Ring").get<Rect>()->position, glm::vec2(0.f, -20.f));
  EXPECT_TRUE(l.object("B").active_self());
  EXPECT_FLOAT_EQ(l.image("B").color.a, 0.f);
  EXPECT_EQ(l.object("B Ring").get<Rect>()->position, glm::vec2(0.f, 190.f));
  // The widget's two children come first and the using node's own after them, so "B Extra" is at
  // index 2 and is drawn over the parts.
  ASSERT_EQ(l.object("B").children().size(), 3u);
  EXPECT_EQ(l.object("B").children()[2]->name, "B Extra");
}

// A repeat builds its nodes once per item of the scene's list, with the item's values, on a grid.
TEST_F(LayoutFixture, RepeatsBuildTheScenesLists) {
  LayoutLoader::Hooks hooks;
  // The list is found by the repeat's id, "levels". Levels start at 2 and {i} at 0, so level = i +
  // 2 and a mix-up of the two shows in the checks below.
  for (int n = 2; n <= 4; ++n) hooks.lists["levels"].push_back({{"level", n}});
  LayoutLoader l = built(json::parse(R"([
    {"kind": "repeat", "id": "levels", "columns": 2, "step": [200, 100], "skip": 1, "nodes": [
      {"kind": "button", "id": "level[{i}]", "aliases": ["Level{level}"], "text": "{level}", "position": [10, 20],
       "target": "t", "op": "Pick", "arg": "{level}"},
      {"kind": "label", "id": "note[{i}]", "text": "Level {level} of {i}"}
    ]}])"),
                         {}, {}, hooks);
  EXPECT_TRUE(errors().empty());
  // Targets may be created after the build, since operations are looked up only when bind() runs.
  Counter& t = e.create("T").add<Counter>();
  // "t" is the name the file uses for the target; it need not be the object's name, which is "T"
  // here.
  l.bind({{"t", &t}});
  EXPECT_TRUE(errors().empty());
  // Item i in cell i + 1 of two columns.
  EXPECT_EQ(l.object("level[0]").get<Rect>()->position, glm::vec2(210.f, 20.f));
  // Item 1 is in cell 2, which is column 2 % 2 = 0 and row 2 / 2 = 1, so the step adds (0, 100) to
  // the node's own (10, 20).
  EXPECT_EQ(l.object("level[1]").get<Rect>()->position, glm::vec2(10.f, 120.f));
  // Item 2 is in cell 3, column 1 and row 1: (10, 20) + (200, 100).
  EXPECT_EQ(l.object("level[2]").get<Rect>()->position, glm::vec2(210.f, 120.f));
  // The note has no position of its own, so it shows the bare offset of cell 3.
  EXPECT_EQ(l.object("note[2]").get<Rect>()->position, glm::vec2(200.f, 100.f));
  // Values are put into ids as well as texts, and the caption's id follows from the finished one:
  // item 1 carries level 3.
  EXPECT_EQ(l.text("level[1] Label").text, "3");
  EXPECT_EQ(l.text("note[1]").text, "Level 3 of 1");
  EXPECT_TRUE(l.object("level[2]").answers_to("Level4"));
  // The file has to write "arg" as the text "{level}"; once the value is in, it must count as the
  // whole number 4, or Pick could not be bound.
  EXPECT_EQ(l.button("level[2]").label(), "Pick(4)");
  // In the file's order, each item's nodes together.
  const auto& kids = l.object("Canvas").children();
  // Three items of two nodes each. The repeat adds no object of its own: what it builds are direct
  // children of the canvas.
  ASSERT_EQ(kids.size(), 6u);
  EXPECT_EQ(kids[0]->name, "level[0]");
  EXPECT_EQ(kids[1]->name, "note[0]");
  EXPECT_EQ(kids[2]->name, "level[1]");
}

// Buttons bind to their target's operation by name, with the argument; the target is inherited
// from the nearest node that names one.
TEST_F(LayoutFixture, ButtonsBindByOperationName) {
  LayoutLoader l = built(json::parse(R"([
    {"kind": "group", "id": "menu", "target": "a", "children": [
      {"kind": "button", "id": "tap", "op": "Tap"},
      {"kind": "button", "id": "pick", "op": "Pick", "arg": 3},
      {"kind": "button", "id": "other", "target": "b", "op": "Tap"}
    ]}])"));
  Counter& a = e.create("A").add<Counter>();
  Counter& b = e.create("B").add<Counter>();
  // The keys are the names used as "target" in the file, and the values the behaviours whose
  // operations are published under them.
  l.bind({{"a", &a}, {"b", &b}});
  EXPECT_TRUE(errors().empty());
  // The label is the operation's name, with the argument in brackets only when there is one.
  EXPECT_EQ(l.button("tap").label(), "Tap");
  EXPECT_EQ(l.button("pick").label(), "Pick(3)");
  // click() tells whether the button did something; the counts below tell what it did and on which
  // target.
  EXPECT_TRUE(l.button("tap").click());
  EXPECT_TRUE(l.button("pick").click());
  EXPECT_TRUE(l.button("other").click());
  EXPECT_EQ(a.taps, 1);
  EXPECT_EQ(a.picks, std::vector<int>{3});
  // "other" names its own target, which goes before the one inherited from "menu": had it run on
  // a, a.taps would be 2 and this 0.
  EXPECT_EQ(b.taps, 1);
}

// One control for two operations of the same effect: it runs its own, and answers to the other's
// label too, so the runner presses it by either.
TEST_F(LayoutFixture, AButtonAnswersToItsOperationAliases) {
  // The raw string needs the js delimiter because "Pick(2)" contains a bracket followed by a
  // quote, which would end a plain one.
  LayoutLoader l = built(json::parse(R"js([
    {"kind": "button", "id": "fix", "target": "a", "op": "Tap", "op_aliases": ["Mend", "Pick(2)"]},
    {"kind": "image", "id": "arrow", "rotation": -135}])js"));
  Counter& a = e.create("A").add<Counter>();
  l.bind({{"a", &a}});
  // Counter has no operation "Mend", and that is no mistake: an alias is only a label to answer to
  // and is not looked up on the target.
  EXPECT_TRUE(errors().empty());
  const engine::ui::Button& fix = l.button("fix");
  EXPECT_EQ(fix.label(), "Tap");
  for (const char* label : {"Tap", "Mend", "Pick(2)"}) EXPECT_TRUE(fix.answers_to(label)) << label;
  // The match is exact: a name without its argument, another case of the letters and the empty
  // text are all refused.
  for (const char* label : {"Pick", "mend", ""}) EXPECT_FALSE(fix.answers_to(label)) << label;
  EXPECT_FLOAT_EQ(l.image("arrow").rotation, -135.f);
}

// A button that cannot be bound stays in the screen with an empty label, and a click on it runs
// nothing. Each case differs in target, op and arg only; the loop adds the kind and the id, then
// builds and binds it.
TEST_F(LayoutFixture, BindingMistakesLeaveTheButtonUnbound) {
  struct Case {
    const char* name;
    json button;
    std::string error;
  };
  // A binding that fails is reported at the node's path. The last case is about the key itself, an
  // "op" with no target on the node or above it, so its path ends in /op.
  const std::vector<Case> cases = {
      {"no target given",
       {{"target", "nobody"}, {"op", "Tap"}},
       "layout test.json: /nodes/0/children/0: no target \"nobody\" for \"Tap\": the button does nothing"},
      {"no such operation",
       {{"target", "a"}, {"op", "Tapp"}},
       "layout test.json: /nodes/0/children/0: a has no operation \"Tapp\": the button does nothing"},
      {"argument missing",
       {{"target", "a"}, {"op", "Pick"}},
       "layout test.json: /nodes/0/children/0: \"Pick\" takes a whole number (\"arg\"): the button does nothing"},
      {"argument not taken",
       {{"target", "a"}, {"op", "Tap"}, {"arg", 2}},
       "layout test.json: /nodes/0/children/0: \"Tap\" takes no \"arg\": the button does nothing"},
      {"no target at all",
       {{"op", "Tap"}},
       "layout test.json: /nodes/0/children/0/op: \"Tap\" has no \"target\" to bind to, ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json node = c.button;
    node["kind"] = "button";
    node["id"] = "b";
    LayoutLoader l = built(json::array({node}));
    // A new Counter for each case, so the count checked below starts from 0.
    Counter& a = e.create("A").add<Counter>();
    l.bind({{"a", &a}});
    // Read once, after both the build and the bind, so the comparison covers the lines of both
    // steps and allows exactly one.
    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(l.button("b").label(), "");
    // The result is not looked at: what matters is that the click leaves the count at 0.
    l.button("b").click();
    EXPECT_EQ(a.taps, 0);
  }
}

// Each mistake is one error line naming the file and the JSON path; the rest of the file builds.
TEST_F(LayoutFixture, MistakesNameTheFileAndThePath) {
  // The error is compared whole, as a list with one entry, so a second line for the same mistake
  // fails the case just as a wrong text does.
  struct Case {
    const char* name;
    json node;
    std::string error;
    bool built;  // the node's object is there anyway
  };
  // A path ends at the key in question where there is one, and in an index for a list entry, as in
  // behaviours/0. A widget's name in braces, such as {bad}, marks where the path goes on inside
  // that widget's definition.
  const std::vector<Case> cases = {
      {"unknown kind",
       {{"kind", "buton"}, {"id", "x"}},
       "layout test.json: /nodes/0/children/0/kind: unknown kind \"buton\": the node is not built",
       false},
      {"no kind",
       {{"id", "x"}},
       "layout test.json: /nodes/0/children/0/kind: missing, or not a text: the node is not built",
       false},
      {"no id",
       {{"kind", "group"}},
       "layout test.json: /nodes/0/children/0/id: missing, or not a name: the node is not built",
       false},
      {"unknown key",
       {{"kind", "group"}, {"id", "x"}, {"colour", {1, 1, 1}}},
       "layout test.json: /nodes/0/children/0/colour: no such key for a group, ignored",
       true},
      {"key of another kind",
       {{"kind", "label"}, {"id", "x"}, {"op", "Tap"}},
       "layout test.json: /nodes/0/children/0/op: no such key for a label, ignored",
       true},
      {"size of the wrong shape",
       {{"kind", "group"}, {"id", "x"}, {"size", {1, 2, 3}}},
       "layout test.json: /nodes/0/children/0/size: [1,2,3] is not [2 numbers not below 0], ignored",
       true},
      {"colour out of range",
       {{"kind", "panel"}, {"id", "x"}, {"color", {2, 0, 0}}},
       "layout test.json: /nodes/0/children/0/color: [2,0,0] is not a colour [r, g, b] or [r, g, b, a] of numbers from "
       "0 "
       "to 1, ignored",
       true},
      {"text not a text",
       {{"kind", "label"}, {"id", "x"}, {"text", true}},
       "layout test.json: /nodes/0/children/0/text: true is not a text, ignored",
       true},
      {"unknown fill",
       {{"kind", "image"}, {"id", "x"}, {"fill", "round"}},
       "layout test.json: /nodes/0/children/0/fill: \"round\" is not none, horizontal, vertical or radial, ignored",
       true},
      {"unknown entrance",
       {{"kind", "panel"}, {"id", "x"}, {"appear", "spin"}},
       "layout test.json: /nodes/0/children/0/appear: \"spin\" is not none, fade or slide, ignored",
       true},
      {"unknown style",
       {{"kind", "group"}, {"id", "x"}, {"style", "shiny"}},
       "layout test.json: /nodes/0/children/0/style: no style \"shiny\", ignored",
       true},
      {"unknown behaviour",
       {{"kind", "group"}, {"id", "x"}, {"behaviours", {"Spin"}}},
       "layout test.json: /nodes/0/children/0/behaviours/0: no behaviour \"Spin\" to add, ignored",
       true},
      {"op aliases not texts",
       {{"kind", "button"}, {"id", "x"}, {"op_aliases", {"Fix", 3}}},
       "layout test.json: /nodes/0/children/0/op_aliases: [\"Fix\",3] is not a list of texts, ignored",
       true},
      {"rotation not a number",
       {{"kind", "image"}, {"id", "x"}, {"rotation", "left"}},
       "layout test.json: /nodes/0/children/0/rotation: \"left\" is not a number, ignored",
       true},
      {"touch without axis",
       {{"kind", "button"}, {"id", "x"}, {"touch", {{"value", 1}}}},
       "layout test.json: /nodes/0/children/0/touch/axis: a touch control needs the name of its axis, ignored",
       true},
      {"parts on a plain node",
       {{"kind", "group"}, {"id", "x"}, {"parts", json::object()}},
       "layout test.json: /nodes/0/children/0/parts: only a widget has parts, ignored",
       true},
      {"nodes on a plain node",
       {{"kind", "group"}, {"id", "x"}, {"nodes", json::array()}},
       "layout test.json: /nodes/0/children/0/nodes: only a repeat has nodes, ignored",
       true},
      {"repeat without its list",
       {{"kind", "repeat"}, {"id", "x"}, {"nodes", json::array()}},
       "layout test.json: /nodes/0/children/0: no items for repeat \"x\" from the scene's code",
       false},
      {"inside a widget",
       {{"kind", "bad"}, {"id", "x"}},
       "layout test.json: /nodes/0/children/0{bad}/children/0/size: \"big\" is not [2 numbers not below 0], ignored",
       true},
      {"unknown part",
       {{"kind", "w"}, {"id", "x"}, {"parts", {{"x Nope", {{"size", {1, 1}}}}}}},
       "layout test.json: /nodes/0/children/0/parts/x Nope: no such part of w",
       true},
      {"widget in itself",
       {{"kind", "loop"}, {"id", "x"}},
       "layout test.json: "
       "/nodes/0/children/0{loop}/children/0{loop}/children/0{loop}/children/0{loop}/children/0{loop}/"
       "children/0{loop}/children/0{loop}/children/0{loop}/children/0: widget \"loop\" is nested too deep (in "
       "itself?): "
       "the node is not built",
       true},
  };
  // "w" is sound, "bad" has a mistake in its child, and "loop" contains itself. The loop is
  // expanded eight times and the ninth use is refused, so the path shows {loop} eight times. Each
  // round adds " In" to the id, as in "x In" and "x In In", so the ids stay distinct.
  const json widgets = {{"w", {{"kind", "group"}, {"children", {{{"kind", "group"}, {"id", "{id} In"}}}}}},
                        {"bad",
                         {{"kind", "group"}, {"children", {{{"kind", "group"}, {"id", "{id} In"}, {"size", "big"}}}}}},
                        {"loop", {{"kind", "group"}, {"children", {{{"kind", "loop"}, {"id", "{id} In"}}}}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The label comes after the case's node, so it shows that a mistake in one node does not stop
    // the siblings that follow.
    LayoutLoader l = built(json::array({c.node, {{"kind", "label"}, {"id", "after"}, {"text", "still here"}}}), {},
                           widgets);
    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    // has() only asks. For a node that was not built it logs nothing, unlike object(), and the
    // last check of this loop would catch such a line.
    EXPECT_EQ(l.has("x"), c.built);
    EXPECT_EQ(l.text("after").text, "still here");
    EXPECT_TRUE(errors().empty());
  }
}

// The ids the scene's code asks for: a missing one is an error line and a stand-in that is
// drawn nowhere; asking for a component the object has not is one too.
TEST_F(LayoutFixture, MissingIdsGetStandIns) {
  LayoutLoader l = built(json::parse(R"([{"kind": "group", "id": "g"}])"));
  EXPECT_TRUE(errors().empty());
  // Kept as a reference, so the checks below can compare addresses and not just names.
  Object& missing = l.object("PCFlagPannel");
  EXPECT_EQ(errors(),
            std::vector<std::string>{"layout test.json: no object \"PCFlagPannel\": the scene's code gets a stand-in"});
  EXPECT_EQ(missing.name, "PCFlagPannel");
  EXPECT_EQ(missing.parent(), nullptr);
  EXPECT_FALSE(missing.active_self());
  EXPECT_EQ(&l.object("PCFlagPannel"), &missing);  // the same stand-in every time, one line
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(missing.get<Rect>(), nullptr);

  // Here the object exists but has no Text, which gives a different line from that for a missing
  // id.
  Text& t = l.text("g");
  EXPECT_EQ(errors(),
            std::vector<std::string>{"layout test.json: \"g\" is not a label: the scene's code gets a stand-in"});
  EXPECT_NE(&t.object(), &l.object("g"));
  EXPECT_EQ(l.object("g").get<Text>(), nullptr);
  t.text = "written";                  // the scene's code may use it
  Button& none = l.button("nothing");  // one line for the id, none more for its button
  EXPECT_EQ(errors(),
            std::vector<std::string>{"layout test.json: no object \"nothing\": the scene's code gets a stand-in"});
  EXPECT_FALSE(none.reachable());
  EXPECT_FALSE(none.click());
}

// Hooks run on the node's object after its own parts and behaviours, before its children; one
// for a node that is not in the file says so.
TEST_F(LayoutFixture, HooksRunInTheFilesOrder) {
  std::vector<std::string> order;
  LayoutLoader::Hooks hooks;
  // The hooks hold a reference to `order`, so it has to outlive the build that calls them.
  hooks.behaviours["Marker"] = [&](Object& o) {
    order.push_back("behaviour on " + o.name);
    o.add<Marker>();
  };
  // The hook writes down what it finds at that moment: 0 children shows that it runs before they
  // are built, and "marked" that the behaviours are already on.
  hooks.nodes["panel"] = [&](Object& o) {
    order.push_back("hook on " + o.name + " with " + std::to_string(o.children().size()) + " children, " +
                    (o.get<Marker>() ? "marked" : "unmarked"));
  };
  hooks.nodes["child"] = [&](Object& o) { order.push_back("hook on " + o.name); };
  // No node has this id, so the function must not run; if it did, "never" would turn up in the
  // order.
  hooks.nodes["gone"] = [&](Object&) { order.push_back("never"); };
  // The loader is not kept: the order and the log are all that is compared.
  built(json::parse(R"([
    {"kind": "panel", "id": "panel", "behaviours": ["Marker"], "children": [{"kind": "group", "id": "child"}]}
  ])"),
        {}, {}, hooks);
  EXPECT_EQ(order,
            (std::vector<std::string>{"behaviour on panel", "hook on panel with 0 children, marked", "hook on child"}));
  EXPECT_EQ(errors(), std::vector<std::string>{"layout test.json: no node \"gone\" for the scene's code to build at"});
}

// For tests that need real files, since load() reads from disk and an include is found beside the
// file that names it. Each test gets an empty folder, removed again when it ends.
struct LayoutFiles : LayoutFixture {
  std::filesystem::path dir;
  void SetUp() override {
    // This SetUp replaces the fixture's, so it has to call it: without that the UI system would
    // not be reset and the mark would stay at 0.
    LayoutFixture::SetUp();
    // The process id keeps test programs that run side by side out of each other's folders. Tests
    // within one process share the name, which works because they run one after another and each
    // removes the folder.
    dir = std::filesystem::temp_directory_path() / ("siren-layout-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the path is returned.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
};

// A screen uses the styles and widgets of the files it includes; its own styles win.
TEST_F(LayoutFiles, IncludesShareStylesAndWidgets) {
  write("theme.json", R"({"styles": {"gold": {"color": [1, 0.5, 0, 1]}, "big": {"font_size": 40}},
                          "widgets": {"badge": {"kind": "label", "text": "!", "style": "gold"}}})");
  // "big" is in both files, with 40 in the theme and 60 here, while "gold" and "badge" come from
  // the theme alone.
  const auto file = write("screen.json", R"({"include": ["theme.json"], "styles": {"big": {"font_size": 60}},
    "nodes": [{"kind": "canvas", "id": "C", "children": [
      {"kind": "label", "id": "l", "text": "x", "style": ["gold", "big"]},
      {"kind": "badge", "id": "b"}]}]})");
  // load() reads the file and its includes; objects appear in the engine only with build().
  LayoutLoader l = LayoutLoader::load(file);
  l.build(e);
  EXPECT_TRUE(l.ok());
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(l.text("l").color, glm::vec4(1.f, 0.5f, 0.f, 1.f));
  // 60 and not 40: the screen's own "big" goes over the included one.
  EXPECT_FLOAT_EQ(l.text("l").font_size, 60.f);
  EXPECT_EQ(l.text("b").text, "!");
  // A widget from the included file finds the style it names there.
  EXPECT_EQ(l.text("b").color, glm::vec4(1.f, 0.5f, 0.f, 1.f));

  LayoutLoader::set_folder(dir);
  // Code names a screen without folder or ending; the folder set above and ".json" are added to
  // it.
  EXPECT_EQ(LayoutLoader::screen_file("screen"), file);
}

// A file that cannot be used is one error line and an empty screen: the scene's code still
// gets a stand-in for every id, quietly.
TEST_F(LayoutFiles, UnusableFilesBuildNothing) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file at all
    std::string error;
  };
  // Error lines carry the path as it was given to load(), so the expected texts are made from the
  // same path.
  const std::string at = (dir / "s.json").string();
  const std::vector<Case> cases = {
      {"missing", "", "layout " + at + ": no such file: the screen stays empty"},
      {"cut short", R"({"nodes": [{"kind": "gro)", "layout " + at + ": not JSON: the screen stays empty"},
      {"not an object", "[1, 2]", "layout " + at + ": not a JSON object with \"nodes\": the screen stays empty"},
      {"no nodes", R"({"styles": {}})",
       "layout " + at + ": /nodes: missing, or not a list of nodes: the screen stays empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away the file of the case before, so that each starts with none; remove() does not
    // mind if there is nothing to remove.
    std::filesystem::remove(dir / "s.json");
    if (!c.text.empty()) write("s.json", c.text);
    // Counted before the load, to show that neither load() nor build() leaves a half-built screen
    // behind.
    const std::size_t objects = e.object_count();
    LayoutLoader l = LayoutLoader::load(dir / "s.json");
    LayoutLoader::Hooks hooks;
    // In a file that can be used, a hook for an absent node is an error line of its own. Here it
    // must stay silent, so that the file's one line is all there is.
    hooks.nodes["panel"] = [](Object&) {};
    l.build(e, nullptr, hooks);
    EXPECT_EQ(e.object_count(), objects);
    EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    // The log was read just above, so the check at the end covers these calls alone: for an
    // unusable file the lookups and the bind add no lines.
    Object& o = l.object("panel");
    EXPECT_FALSE(o.active_self());
    l.text("label").text = "x";
    l.bind({});
    EXPECT_TRUE(errors().empty());
  }
}

// An include that cannot be found costs only the styles and widgets it would have brought: the
// screen's own nodes are still built.
TEST_F(LayoutFiles, MissingIncludeIsOneLine) {
  const auto file = write("screen.json", R"({"include": ["nope.json"], "nodes": [{"kind": "group", "id": "g"}]})");
  LayoutLoader l = LayoutLoader::load(file);
  l.build(e);
  // The line names the screen file, the place in its list of includes, and the full path tried,
  // which is the name resolved against the screen's folder.
  EXPECT_EQ(errors(), std::vector<std::string>{"layout " + file.string() +
                                               ": /include/0: " + (dir / "nope.json").string() + ": no such file"});
  EXPECT_TRUE(l.has("g"));
}

}  // namespace
