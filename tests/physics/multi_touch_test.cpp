// Several fingers on the on-screen controls at once: each button is held while any finger (or the
// mouse's left button) is on it, the look pad follows the finger that went down on it, and menu
// buttons stay with the first finger.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "physics/physics_fixture.h"
#include "platform/touch/look_pad.h"
#include "platform/touch/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace {

using engine::Input;

// A driving and walking HUD laid out in canvas pixels (centres), with a menu button that counts
// its clicks.
struct TwoHands {
  test::PhysicsScene s;
  // Centres by widget name, plus "empty", a spot under no widget. play looks names up with at(),
  // which throws on a misspelt one; the tests that use [] would get {0, 0} instead.
  std::map<std::string, glm::vec2> at;
  int clicks = 0;

  TwoHands() {
    engine::Object& hud = s.e.create("hud");
    hud.add<engine::ui::Canvas>();
    auto widget = [&](const char* name, glm::vec2 centre, glm::vec2 size) -> engine::Object& {
      engine::Object& o = s.e.create(name, &hud);
      o.add<engine::ui::Rect>(glm::vec2(0.f), centre, size);
      o.add<engine::ui::Button>();
      at[name] = centre;
      return o;
    };
    widget("pad", {960.f, 300.f}, {600.f, 400.f}).add<engine::LookPad>().sensitivity = 0.1f;
    widget("gas", {1180.f, 620.f}, {120.f, 120.f}).add<engine::TouchButton>("Gas");
    widget("left", {100.f, 620.f}, {120.f, 120.f}).add<engine::TouchButton>("Steer", -1.f);
    widget("right", {250.f, 620.f}, {120.f, 120.f}).add<engine::TouchButton>("Steer", 1.f);
    widget("walk", {100.f, 400.f}, {100.f, 100.f}).add<engine::TouchButton>("Vertical");
    // The callback holds this, so a TwoHands must stay where it was built: a copy or move would
    // leave the button counting in the old object.
    widget("ok", {500.f, 200.f}, {100.f, 100.f}).get<engine::ui::Button>()->bind("ok", [this] { ++clicks; });
    at["empty"] = {640.f, 650.f};
  }
  // Input is static and outlives the scene, so without this reset a finger or button left down by
  // one case would carry into the next.
  ~TwoHands() { Input::reset(); }
};

enum class Do { down, move, up, mouse_down, mouse_move, mouse_up };
// One event, placed at the centre of the widget named by `on` plus the offset. The offset is not a
// step from the finger's last position: pad offsets {20, -10} and then {-10, -10} are a drag of
// -30 across and 0 down, which at sensitivity 0.1 reads Mouse X -3 and Mouse Y 0.
struct Act {
  Do what;
  int finger;  // unused for the mouse
  const char* on;
  glm::vec2 offset{0.f};
};
// The acts are all sent before a single step, and then the axes are read. Only the axes listed are
// checked, and an empty acts list is a frame in which the fingers rest where they were.
struct Frame {
  std::vector<Act> acts;
  std::map<std::string, float> axes;  // what the axes read after the frame
};
struct Case {
  const char* what;
  std::vector<Frame> frames;
};

void play(TwoHands& h, const Act& a) {
  const glm::vec2 p = h.at.at(a.on) + a.offset;
  switch (a.what) {
    case Do::down: Input::touch_down(a.finger, p); break;
    case Do::move: Input::touch_move(a.finger, p); break;
    case Do::up: Input::touch_up(a.finger, p); break;
    case Do::mouse_down:
      // The pointer is placed before the button changes, so that the press lands on the widget
      // meant and not where the mouse last was.
      Input::set_pointer(p);
      Input::set_pointer_button(0, true);
      break;
    case Do::mouse_move: Input::set_pointer(p); break;
    case Do::mouse_up:
      Input::set_pointer(p);
      Input::set_pointer_button(0, false);
      break;
  }
}

// A button counts the fingers on it now: "right" spans x 190 to 310, so an offset of 50 (x = 300)
// still holds it, and moving to "empty" lets it go. The pad keeps the finger that pressed it: from
// {950, 290} to "empty" at {640, 650} the drag is -310 and +360, read as -31 and, with y turned
// over, -36. The two Steer buttons give -1 and 1, which add up to 0. The mouse is apart from
// finger 0, so both can hold controls at once.
TEST(MultiTouch, EachControlFollowsTheFingersOnIt) {
  const Case cases[] = {
      {"gas and steer held together, then one finger lifts",
       {{{{Do::down, 0, "gas"}, {Do::down, 1, "right"}}, {{"Gas", 1.f}, {"Steer", 1.f}}},
        {{}, {{"Gas", 1.f}, {"Steer", 1.f}}},
        {{{Do::up, 1, "right"}}, {{"Gas", 1.f}, {"Steer", 0.f}}},
        {{{Do::down, 1, "left"}}, {{"Gas", 1.f}, {"Steer", -1.f}}},
        {{{Do::up, 0, "gas"}}, {{"Gas", 0.f}, {"Steer", -1.f}}}}},
      {"the first finger down lifts first",
       {{{{Do::down, 0, "right"}, {Do::down, 1, "gas"}}, {{"Gas", 1.f}, {"Steer", 1.f}}},
        {{{Do::up, 0, "right"}}, {{"Gas", 1.f}, {"Steer", 0.f}}}}},
      {"a finger sliding off a button lets it go, and onto another holds that",
       {{{{Do::down, 0, "gas"}, {Do::down, 1, "right"}}, {{"Gas", 1.f}, {"Steer", 1.f}}},
        {{{Do::move, 1, "right", {50.f, 0.f}}}, {{"Gas", 1.f}, {"Steer", 1.f}}},  // still on its edge
        {{{Do::move, 1, "empty"}}, {{"Gas", 1.f}, {"Steer", 0.f}}},
        {{{Do::move, 1, "left"}}, {{"Gas", 1.f}, {"Steer", -1.f}}}}},
      {"a button two fingers hold stays held until both lift",
       {{{{Do::down, 0, "gas", {-30.f, 0.f}}, {Do::down, 1, "gas", {30.f, 0.f}}}, {{"Gas", 1.f}}},
        {{{Do::up, 0, "gas"}}, {{"Gas", 1.f}}},
        {{{Do::up, 1, "gas"}}, {{"Gas", 0.f}}}}},
      {"both steer buttons held cancel out", {{{{Do::down, 0, "left"}, {Do::down, 1, "right"}}, {{"Steer", 0.f}}}}},
      {"a tap inside one frame holds nothing", {{{{Do::down, 0, "gas"}, {Do::up, 0, "gas"}}, {{"Gas", 0.f}}}}},
      {"the look pad follows its own finger while another walks",
       {{{{Do::down, 0, "walk"}, {Do::down, 1, "pad"}}, {{"Vertical", 1.f}, {"Mouse X", 0.f}, {"Mouse Y", 0.f}}},
        {{{Do::move, 1, "pad", {20.f, -10.f}}}, {{"Vertical", 1.f}, {"Mouse X", 2.f}, {"Mouse Y", 1.f}}},
        {{{Do::move, 0, "walk", {10.f, 10.f}}}, {{"Vertical", 1.f}, {"Mouse X", 0.f}, {"Mouse Y", 0.f}}},
        {{{Do::move, 1, "pad", {-10.f, -10.f}}}, {{"Vertical", 1.f}, {"Mouse X", -3.f}, {"Mouse Y", 0.f}}},
        // A second finger on the pad does not take it over.
        {{{Do::down, 2, "pad", {100.f, 100.f}}}, {{"Mouse X", 0.f}, {"Mouse Y", 0.f}}},
        {{{Do::move, 2, "pad", {150.f, 150.f}}}, {{"Mouse X", 0.f}, {"Mouse Y", 0.f}}},
        // Its own finger, dragged off the pad, still looks.
        {{{Do::move, 1, "empty"}}, {{"Vertical", 1.f}, {"Mouse X", -31.f}, {"Mouse Y", -36.f}}},
        {{{Do::up, 1, "empty"}, {Do::up, 0, "walk"}}, {{"Vertical", 0.f}, {"Mouse X", 0.f}}}}},
      {"the mouse alone presses, slides off and drags the pad",
       {{{{Do::mouse_down, 0, "gas"}}, {{"Gas", 1.f}}},
        {{{Do::mouse_move, 0, "empty"}}, {{"Gas", 0.f}}},
        {{{Do::mouse_move, 0, "gas"}}, {{"Gas", 1.f}}},
        {{{Do::mouse_up, 0, "gas"}}, {{"Gas", 0.f}}},
        {{{Do::mouse_move, 0, "pad"}}, {{"Mouse X", 0.f}}},  // no button: no look
        {{{Do::mouse_move, 0, "pad", {10.f, 0.f}}}, {{"Mouse X", 0.f}}},
        {{{Do::mouse_down, 0, "pad"}}, {{"Mouse X", 0.f}}},
        {{{Do::mouse_move, 0, "pad", {10.f, 0.f}}}, {{"Mouse X", 1.f}}},
        {{{Do::mouse_up, 0, "pad", {10.f, 0.f}}}, {{"Mouse X", 0.f}}}}},
      {"the mouse on the gas and a finger on the steering",
       {{{{Do::mouse_down, 0, "gas"}, {Do::down, 0, "right"}}, {{"Gas", 1.f}, {"Steer", 1.f}}},
        {{{Do::mouse_up, 0, "gas"}}, {{"Gas", 0.f}, {"Steer", 1.f}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoHands h;
    int n = 0;
    for (const Frame& f : c.frames) {
      for (const Act& a : f.acts) play(h, a);
      // Touches sent between steps are taken in at the next frame start, so a down and an up
      // played together before this step leave Gas at 0.
      h.s.steps(1);
      ++n;
      for (const auto& [axis, want] : f.axes)
        EXPECT_NEAR(Input::axis(axis), want, 1e-4f) << axis << " after frame " << n;
    }
    EXPECT_EQ(h.clicks, 0);
  }
}

// Equality is exact and comes after two steps, so a value that eased in or added up over frames
// would fail.
TEST(MultiTouch, ButtonsReadExactlyOneWhileHeld) {
  TwoHands h;
  Input::touch_down(0, h.at["gas"]);
  Input::touch_down(1, h.at["walk"]);
  h.s.steps(2);
  EXPECT_EQ(Input::axis("Gas"), 1.f);
  EXPECT_EQ(Input::axis("Vertical"), 1.f);
  EXPECT_EQ(engine::TouchInput::value("Gas"), 1.f);
}

TEST(MultiTouch, MenuButtonsAndThePointerStayWithTheFirstFinger) {
  TwoHands h;
  Input::touch_down(0, h.at["gas"]);
  h.s.steps(1);
  EXPECT_TRUE(Input::pointer_down(0));
  EXPECT_EQ(Input::pointer(), h.at["gas"]);

  // A second finger taps OK: no click, and the pointer stays on the first.
  Input::touch_down(1, h.at["ok"]);
  // The tap's down and up fall in separate frames, because a tap inside one frame holds nothing
  // and would prove little here.
  h.s.steps(1);
  Input::touch_up(1, h.at["ok"]);
  h.s.steps(1);
  EXPECT_EQ(h.clicks, 0);
  EXPECT_TRUE(Input::pointer_held(0));
  EXPECT_EQ(Input::pointer(), h.at["gas"]);
  EXPECT_EQ(Input::axis("Gas"), 1.f);

  // The first finger lifts: the pointer is up; the next finger down is the pointer and clicks.
  Input::touch_up(0, h.at["gas"]);
  h.s.steps(1);
  EXPECT_TRUE(Input::pointer_up(0));
  EXPECT_FALSE(Input::pointer_held(0));
  // No finger is down now, so finger 1 becomes the pointer although its earlier tap was ignored:
  // what counts is being the first down, not the id.
  Input::touch_down(1, h.at["ok"]);
  h.s.steps(1);
  Input::touch_up(1, h.at["ok"]);
  h.s.steps(1);
  EXPECT_EQ(h.clicks, 1);

  // With the mouse's button down, a finger is a touch only.
  Input::set_pointer(h.at["gas"]);
  Input::set_pointer_button(0, true);
  h.s.steps(1);
  Input::touch_down(2, h.at["ok"]);
  Input::touch_up(2, h.at["ok"]);
  h.s.steps(2);
  EXPECT_EQ(h.clicks, 1);
  EXPECT_EQ(Input::pointer(), h.at["gas"]);
}

TEST(MultiTouch, TouchesGoDownAndLiftAtTheNextFrameStart) {
  TwoHands h;
  Input::touch_down(3, {10.f, 20.f});
  EXPECT_TRUE(Input::touches().empty()) << "not before the frame starts";
  h.s.steps(1);
  ASSERT_NE(Input::touch(3), nullptr);
  EXPECT_TRUE(Input::touch(3)->down);
  EXPECT_FALSE(Input::touch(3)->up);

  Input::touch_move(3, {30.f, 40.f});
  Input::touch_move(7, {1.f, 1.f});   // never went down
  Input::touch_down(-1, {1.f, 1.f});  // refused
  h.s.steps(1);
  // A count of one shows that both stray events were dropped: neither the move for finger 7 nor
  // the down with a negative id added a touch.
  ASSERT_EQ(Input::touches().size(), 1u);
  EXPECT_FALSE(Input::touch(3)->down);
  EXPECT_EQ(Input::touch(3)->position, glm::vec2(30.f, 40.f));

  Input::touch_up(3, {35.f, 45.f});
  h.s.steps(1);
  ASSERT_NE(Input::touch(3), nullptr) << "listed for the frame it lifts";
  EXPECT_TRUE(Input::touch(3)->up);
  EXPECT_EQ(Input::touch(3)->position, glm::vec2(35.f, 45.f));
  // A lifted touch lasts one frame, in which its up flag and final position can be read; the step
  // after drops it.
  h.s.steps(1);
  EXPECT_TRUE(Input::touches().empty());
}

}  // namespace
