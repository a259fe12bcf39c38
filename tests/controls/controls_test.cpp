// The action map: today's keys by default, rebinding with swaps, saved bindings read back, and
// the sticks' edges.
#include "platform/controls/controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/controls/control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/driver_input.h"

namespace {

using engine::Action;
using engine::Controls;
using engine::Input;
namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Each test gets its own engine, and with it a default map and no keys held. Input moves on in the
// engine's input hook, so a key set between two frames shows its edge in the next frame().
struct ActionMap : ::testing::Test {
  engine::Engine e;  // whose map, keys and store these are
  // errors() reports what was logged after this point. A test moves it forward to leave earlier
  // lines out.
  std::size_t mark = engine::Log::mark();

  ActionMap() {
    Input::reset();
    e.add_hook(engine::Engine::Hook::input, [](float) { Input::begin_frame(); });
    Controls::install(e);
  }
  void frame() { e.frame(engine::physics_step_ticks); }
  // Lets go of everything first, so after the frame exactly the given keys are down and nothing
  // carries over from the case before.
  void hold(std::initializer_list<const char*> keys) {
    Input::reset();
    for (const char* k : keys) Input::set_key(k, true);
    frame();
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::since(mark))
      if (l.level == engine::LogLevel::error) out.push_back(l.text);
    return out;
  }
};

// Within each context no control is on two actions (pause's clashes with all), no action names
// one twice, pause has a key and a pad control, and the store holds what is bound ("" if so).
std::string broken_invariant() {
  // Returns the first breach found as a sentence and an empty text when there is none, so a failed
  // comparison with "" prints which action and control broke the rule.
  const auto actions = engine::all_actions();
  for (const engine::ActionInfo& a : actions) {
    const Names& mine = Controls::bindings(a.action);
    for (std::size_t i = 0; i < mine.size(); ++i)
      for (std::size_t j = i + 1; j < mine.size(); ++j)
        if (mine[i] == mine[j]) return std::string(a.id) + " names " + mine[i] + " twice";
    for (const engine::ActionInfo& b : actions) {
      // Comparing the action values visits each pair once and skips an action against itself.
      // Pairs that do not clash may share a control: W is on both accelerate and walk_forward by
      // default.
      if (a.action >= b.action || !engine::actions_clash(a.action, b.action)) continue;
      for (const std::string& n : mine)
        if (std::find(Controls::bindings(b.action).begin(), Controls::bindings(b.action).end(), n) !=
            Controls::bindings(b.action).end())
          return n + " on both " + std::string(a.id) + " and " + std::string(b.id);
    }
    const std::string key = Controls::pref_key(a.action);
    // Order counts here: the same controls in another order are not the default and must be saved.
    const bool is_default = std::equal(mine.begin(), mine.end(), a.defaults.begin(), a.defaults.end());
    // An action at its defaults must have no entry in the store at all; any other must be stored
    // as the joined text of its bindings.
    if (is_default ? engine::prefs().has(key) : engine::prefs().get_text(key) != Controls::join(mine))
      return std::string(a.id) + " saved otherwise than bound";
  }
  // Mouse buttons count as the keyboard kind, so pause on MouseRight alone would satisfy the rule
  // for a key.
  for (const auto kind : {engine::Control::Kind::keyboard, engine::Control::Kind::pad}) {
    const Names& pause = Controls::bindings(Action::pause);
    if (std::none_of(pause.begin(), pause.end(),
                     [kind](const std::string& n) { return engine::Control::kind(n) == kind; }))
      return kind == engine::Control::Kind::pad ? "pause has no pad control" : "pause has no key";
  }
  return "";
}

TEST_F(ActionMap, TheDefaultsAreTheKeysAndPadOfBefore) {
  struct Case {
    const char* control;
    // Two entries for one control mean that it serves two contexts at once, such as W for driving
    // and walking.
    std::vector<Action> holds;  // of the actions checked below
  } cases[] = {
      {"W", {Action::accelerate, Action::walk_forward}},
      {"UpArrow", {Action::accelerate, Action::walk_forward}},
      {"S", {Action::brake, Action::walk_back}},
      {"LeftArrow", {Action::steer_left, Action::walk_left}},
      {"D", {Action::steer_right, Action::walk_right}},
      {"Space", {Action::handbrake}},
      {"H", {Action::horn}},
      {"R", {Action::reload}},
      {"Escape", {Action::pause}},
      {"PadB", {Action::handbrake}},
      {"PadX", {Action::horn}},
      {"PadY", {Action::reload}},
      {"PadStart", {Action::pause}},
      {"Q", {}},
  };
  const Action checked[] = {Action::accelerate,   Action::brake,     Action::steer_left, Action::steer_right,
                            Action::handbrake,    Action::horn,      Action::reload,     Action::pause,
                            Action::walk_forward, Action::walk_back, Action::walk_left,  Action::walk_right};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    hold({c.control});
    // Every control is tried against all twelve actions, so one that sets off an action too many
    // fails as surely as one that sets off too few.
    for (Action a : checked) {
      const bool want = std::find(c.holds.begin(), c.holds.end(), a) != c.holds.end();
      EXPECT_EQ(Controls::held(a), want) << engine::action_info(a).id;
    }
  }
  // Sticks and triggers hold past the press point, with their travel as the value.
  struct Axis {
    const char* axis;
    // The sign picks the direction: PadLeftY at 0.9 is forward, at -0.9 it brakes. The press point
    // lies between 0.3, which does not hold the trigger, and 0.5, which does.
    float v;
    Action action;
    bool held;
  } axes[] = {
      {"PadRightTrigger", 0.3f, Action::accelerate, false}, {"PadRightTrigger", 0.5f, Action::accelerate, true},
      {"PadLeftY", 0.9f, Action::walk_forward, true},       {"PadLeftY", -0.9f, Action::brake, true},
      {"PadLeftX", -0.5f, Action::steer_left, true},        {"PadLeftX", -0.5f, Action::steer_right, false},
      {"PadRightX", 0.7f, Action::look_right, true},
  };
  for (const Axis& a : axes) {
    SCOPED_TRACE(std::string(a.axis) + " " + std::to_string(a.v));
    // No frame runs between setting the axis and asking, so held() and value() must answer from
    // the axis as it stands now.
    Input::reset();
    Input::set_axis(a.axis, a.v, "pad");
    EXPECT_EQ(Controls::held(a.action), a.held);
    // The value is the travel without its sign: steering left at -0.5 reads 0.5.
    if (a.held) { EXPECT_FLOAT_EQ(Controls::value(a.action), std::abs(a.v)); }
  }
  Input::reset();
}

TEST_F(ActionMap, RebindingReplacesItsKindSwapsWithinAContextAndSaves) {
  // A bind replaces the action's controls of the same kind, key or pad, and leaves the other kind
  // alone. An action that loses its last control of that kind gets the ones given up: horn to R
  // hands H to reload. One with another left only loses: horn to W leaves accelerate its UpArrow,
  // and H goes free.
  struct Case {
    const char* what;
    Action action;
    const char* control;
    Names mine;
    // The other action is the one the control is taken from, or one that must stay as it was, like
    // walk_forward when the horn takes W.
    Action other;
    Names theirs;
  } cases[] = {
      {"a free key", Action::horn, "J", {"J", "PadX"}, Action::reload, {"R", "PadY"}},
      {"a key of another driving action swaps", Action::horn, "R", {"R", "PadX"}, Action::reload, {"H", "PadY"}},
      {"one it has more of is only taken",
       Action::horn,
       "W",
       {"W", "PadX"},
       Action::accelerate,
       {"UpArrow", "PadRightTrigger", "PadLeftStickUp"}},
      {"walking keeps what driving takes",
       Action::horn,
       "W",
       {"W", "PadX"},
       Action::walk_forward,
       {"W", "UpArrow", "PadLeftStickUp"}},
      {"a pad button replaces only the pad's", Action::handbrake, "PadA", {"Space", "PadA"}, Action::horn, {"H", "PadX"}},
      {"a pad button of another swaps", Action::handbrake, "PadX", {"Space", "PadX"}, Action::horn, {"H", "PadB"}},
      {"pause clashes with everything", Action::pause, "Space", {"Space", "PadStart"}, Action::handbrake, {"Escape", "PadB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the defaults, so the expected names do not depend on the order of the
    // table.
    Controls::reset();
    ASSERT_TRUE(Controls::bind(c.action, c.control));
    EXPECT_EQ(Controls::bindings(c.action), c.mine);
    EXPECT_EQ(Controls::bindings(c.other), c.theirs);
    EXPECT_EQ(engine::prefs().get_text(Controls::pref_key(c.action)), Controls::join(c.mine));
    // Beyond the names, the new control must really work the action once it is pressed.
    hold({c.control});
    EXPECT_TRUE(Controls::held(c.action));
  }
  EXPECT_TRUE(errors().empty());

  // A key already held holds the action it is bound to at once, and the one it left lets go.
  Controls::reset();
  // K is down before it is bound to anything. The checks below run no frame after a bind, so
  // held() must look at the current bindings and keys each time.
  hold({"K"});
  EXPECT_FALSE(Controls::held(Action::accelerate));
  Controls::bind(Action::accelerate, "K");
  EXPECT_TRUE(Controls::held(Action::accelerate));
  // K was accelerate's only key by now, so the swap gives it the horn's H. H is not down, and
  // accelerate lets go.
  Controls::bind(Action::horn, "K");
  EXPECT_TRUE(Controls::held(Action::horn));
  EXPECT_FALSE(Controls::held(Action::accelerate)) << "K moved to the horn";

  // What does not exist is refused and changes nothing.
  Controls::reset();
  EXPECT_FALSE(Controls::bind(Action::horn, "Hx"));
  EXPECT_EQ(Controls::bindings(Action::horn), (Names{"H", "PadX"}));
  // The list was empty further up, so the one line now in it belongs to the refused bind.
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0], "controls: no control is called \"Hx\": horn keeps H, PadX");

  // Back to the defaults: nothing of the player's is left saved.
  Controls::bind(Action::accelerate, "K");
  Controls::reset();
  EXPECT_EQ(Controls::bindings(Action::accelerate), (Names{"W", "UpArrow", "PadRightTrigger", "PadLeftStickUp"}));
  // A reset removes the entries instead of saving the defaults as text, so an action at its
  // defaults has nothing in the store.
  EXPECT_FALSE(engine::prefs().has(Controls::pref_key(Action::accelerate)));
  EXPECT_FALSE(engine::prefs().has(Controls::pref_key(Action::horn)));
  // describe() gives the labels a player reads, in binding order, while the store and bind() use
  // the control names: RT here is PadRightTrigger there.
  EXPECT_EQ(Controls::describe(Action::accelerate), "W, Up arrow, RT, LS up");
}

TEST_F(ActionMap, NoRebindPutsAControlOnTwoActionsOfAContextOrLeavesPauseWithoutAKey) {
  // A refused step is a plain result of bind(), not a failure of the test. The steps of a case
  // build on each other, so a later one may be refused only because of an earlier one.
  struct Step {
    Action action;
    const char* control;
    bool taken;  // else refused, and nothing changes
  };
  // Pause clashes with every action and must keep a key and a pad control. Walking forward to
  // Escape would offer pause W and UpArrow, but both are still on accelerate, so pause can take
  // neither and the bind is refused. Once walk_forward has moved to K they are free of it, and
  // accelerate can trade them for Escape.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // Bindings expected after the last step, for the actions named only. The invariant check
    // covers the rest.
    std::vector<std::pair<Action, Names>> then;
  } cases[] = {
      {"walking to Escape: pause has nothing free to take, W and Up accelerate",
       {{Action::walk_forward, "Escape", false}},
       {{Action::walk_forward, {"W", "UpArrow", "PadLeftStickUp"}}, {Action::pause, {"Escape", "PadStart"}}}},
      {"accelerating to Escape: W and Up walk",
       {{Action::accelerate, "Escape", false}},
       {{Action::accelerate, {"W", "UpArrow", "PadRightTrigger", "PadLeftStickUp"}},
        {Action::pause, {"Escape", "PadStart"}}}},
      {"walking to Start: the left stick accelerates",
       {{Action::walk_forward, "PadStart", false}},
       {{Action::walk_forward, {"W", "UpArrow", "PadLeftStickUp"}}, {Action::pause, {"Escape", "PadStart"}}}},
      {"looking to Escape: it has no key to give",
       {{Action::look_left, "Escape", false}},
       {{Action::look_left, {"PadRightStickLeft"}}, {Action::pause, {"Escape", "PadStart"}}}},
      {"a key pause took in a swap is kept the same way",
       {{Action::horn, "Escape", true}, {Action::walk_forward, "H", false}},
       {{Action::pause, {"H", "PadStart"}}, {Action::walk_forward, {"W", "UpArrow", "PadLeftStickUp"}}}},
      {"the horn's H is free of walking: it swaps with pause",
       {{Action::horn, "Escape", true}},
       {{Action::horn, {"Escape", "PadX"}}, {Action::pause, {"H", "PadStart"}}}},
      {"a pad button swaps with pause's Start",
       {{Action::horn, "PadStart", true}},
       {{Action::horn, {"H", "PadStart"}}, {Action::pause, {"Escape", "PadX"}}}},
      {"once walking has let W and Up go, accelerating to Escape swaps",
       {{Action::walk_forward, "K", true}, {Action::accelerate, "Escape", true}},
       {{Action::accelerate, {"Escape", "PadRightTrigger", "PadLeftStickUp"}},
        {Action::pause, {"W", "UpArrow", "PadStart"}},
        {Action::walk_forward, {"K", "PadLeftStickUp"}}}},
      {"pause itself takes W from driving and walking",
       {{Action::pause, "W", true}},
       {{Action::pause, {"W", "PadStart"}},
        {Action::accelerate, {"UpArrow", "PadRightTrigger", "PadLeftStickUp"}},
        {Action::walk_forward, {"UpArrow", "PadLeftStickUp"}}}},
      {"pause itself takes a stick: walking, left with no pad control, takes Start",
       {{Action::pause, "PadLeftStickUp", true}},
       {{Action::pause, {"Escape", "PadLeftStickUp"}},
        {Action::accelerate, {"W", "UpArrow", "PadRightTrigger"}},
        {Action::walk_forward, {"W", "UpArrow", "PadStart"}}}},
      {"pause itself to a free pad button", {{Action::pause, "PadA", true}}, {{Action::pause, {"Escape", "PadA"}}}},
      {"driving and walking both left with none both take Escape",
       {{Action::walk_forward, "K", true}, {Action::accelerate, "K", true}, {Action::pause, "K", true}},
       {{Action::pause, {"K", "PadStart"}},
        {Action::accelerate, {"Escape", "PadRightTrigger", "PadLeftStickUp"}},
        {Action::walk_forward, {"Escape", "PadLeftStickUp"}}}},
      {"Escape once pause gave it away is a key like another",
       {{Action::pause, "Space", true}, {Action::walk_forward, "Escape", true}},
       {{Action::pause, {"Space", "PadStart"}},
        {Action::handbrake, {"Escape", "PadB"}},
        {Action::walk_forward, {"Escape", "PadLeftStickUp"}}}},
      {"walking to the handbrake's key: another context, both keep it",
       {{Action::walk_forward, "Space", true}},
       {{Action::walk_forward, {"Space", "PadLeftStickUp"}}, {Action::handbrake, {"Space", "PadB"}}}},
      {"walking left to W: only walking forward gives it up",
       {{Action::walk_left, "W", true}},
       {{Action::walk_left, {"W", "PadLeftStickLeft"}},
        {Action::walk_forward, {"UpArrow", "PadLeftStickUp"}},
        {Action::accelerate, {"W", "UpArrow", "PadRightTrigger", "PadLeftStickUp"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Controls::reset();
    // Where pause gives up Escape and both accelerate and walk_forward lose K to it, both receive
    // Escape: they do not clash with each other, so one control can make up for both losses.
    for (const Step& s : c.steps) {
      SCOPED_TRACE(std::string(engine::action_info(s.action).id) + " to " + s.control);
      // A copy of all bindings from before the step, kept in the order of all_actions(). The
      // lookup below uses the action's value as index, so that list must stay in the order of the
      // enum.
      std::vector<Names> before;
      for (const engine::ActionInfo& a : engine::all_actions()) before.push_back(Controls::bindings(a.action));
      EXPECT_EQ(Controls::bind(s.action, s.control), s.taken);
      // A refusal must leave the whole map as it was, not just the action asked for: half a swap
      // would take a control from another action.
      if (!s.taken) {
        for (const engine::ActionInfo& a : engine::all_actions()) {
          EXPECT_EQ(Controls::bindings(a.action), before[std::size_t(a.action)]) << a.id;
        }
      }
      // Checked after every step, refused ones included, so a breach is caught at the step that
      // made it and not covered up by a later one.
      EXPECT_EQ(broken_invariant(), "");
    }
    for (const auto& [action, want] : c.then) {
      EXPECT_EQ(Controls::bindings(action), want) << engine::action_info(action).id;
    }
  }
  Controls::reset();
  // Moves the mark past the refusals of the table, so the line looked for can only come from the
  // bind below.
  mark = engine::Log::mark();
  Controls::bind(Action::walk_forward, "Escape");
  EXPECT_TRUE(engine::Log::contains_since(
      mark, "controls: Escape is pause's only key: walk_forward keeps W, UpArrow, PadLeftStickUp"));
  EXPECT_TRUE(errors().empty()) << "the player's choice, refused, is no fault";

  // Every action to every control from the defaults, and a long run of rebinds one after another.
  for (const engine::ActionInfo& a : engine::all_actions())
    for (const std::string& n : engine::Control::all()) {
      Controls::reset();
      // The result is left unread on purpose of this check: taken or refused, the map must keep
      // its rules either way.
      Controls::bind(a.action, n);
      ASSERT_EQ(broken_invariant(), "") << a.id << " to " << n;
    }
  Controls::reset();
  // The fixed seed and the plain remainder below give the same series of rebinds on every run, so
  // a failure at a given index can be repeated.
  std::mt19937 rng(7);
  const auto actions = engine::all_actions();
  const auto controls = engine::Control::all();
  int refused = 0;
  // There is no reset inside this loop, so the bindings drift far from the defaults and reach
  // states that the table and the single rebinds above do not.
  for (int i = 0; i < 4000; ++i) {
    const Action a = actions[rng() % actions.size()].action;
    const std::string& n = controls[rng() % controls.size()];
    // Adds 1 for each refusal, since bind() returns false then.
    refused += !Controls::bind(a, n);
    ASSERT_EQ(broken_invariant(), "") << "rebind " << i << ": " << engine::action_info(a).id << " to " << n;
  }
  EXPECT_GT(refused, 0) << "the run reached pause's last key";
}

TEST_F(ActionMap, BadSavedBindingsFallBackToTheDefaultWithOneErrorLine) {
  using Saved = std::vector<std::pair<const char*, const char*>>;  // Controls.<action>, its text
  // A bad entry costs the whole saved action, not only the bad name: "J, Hx" does not keep J.
  // Spaces around names, empty entries and repeats are forgiven, as long as at least one name is
  // left.
  struct Case {
    const char* what;
    Saved saved;
    // Clashes are judged across all saved actions together: horn on R with reload on H loads as it
    // is, while horn on R alone clashes with reload's default and falls back.
    std::vector<std::pair<Action, Names>> want;  // every other action keeps its defaults
    // The exact lines in order. Falling back can cause the next fault: horn returns to H because
    // of Hx, and so reload's saved H, fine until then, is now taken from horn and falls back too.
    std::vector<const char*> errors;
    // Runs after the texts are written and stores a number under the same key, which a list of
    // texts cannot express.
    void (*save)() = nullptr;  // a value that is no text
  } cases[] = {
      {"good", {{"horn", " J ,PadA "}}, {{Action::horn, {"J", "PadA"}}}, {}},
      {"an unknown name",
       {{"horn", "J, Hx"}},
       {},
       {"controls: saved Controls.horn names no control \"Hx\": using the default H, PadX"}},
      {"empty", {{"horn", ""}}, {}, {"controls: saved Controls.horn binds nothing: using the default H, PadX"}},
      {"commas alone", {{"horn", ",,,"}}, {}, {"controls: saved Controls.horn binds nothing: using the default H, PadX"}},
      {"a comma left over", {{"horn", "J,"}}, {{Action::horn, {"J"}}}, {}},
      {"empty entries between", {{"horn", " ,J,, PadA ,"}}, {{Action::horn, {"J", "PadA"}}}, {}},
      {"a name twice", {{"horn", "J, J, PadX"}}, {{Action::horn, {"J", "PadX"}}}, {}},
      {"a number",
       {},
       {},
       {"controls: saved Controls.horn is not a text of control names: using the default H, PadX"},
       [] { engine::prefs().set_int("Controls.horn", 11); }},
      {"a float",
       {},
       {},
       {"controls: saved Controls.horn is not a text of control names: using the default H, PadX"},
       [] { engine::prefs().set_float("Controls.horn", 1.5f); }},
      {"pause on accelerate's and walking's W",
       {{"pause", "W, PadStart"}},
       {},
       {"controls: saved Controls.pause takes W from accelerate: using the default Escape, PadStart"}},
      {"the horn on reload's R",
       {{"horn", "R, PadX"}},
       {},
       {"controls: saved Controls.horn takes R from reload: using the default H, PadX"}},
      {"a swap saved on both sides",
       {{"horn", "R, PadX"}, {"reload", "H, PadY"}},
       {{Action::horn, {"R", "PadX"}}, {Action::reload, {"H", "PadY"}}},
       {}},
      {"the handbrake's key for walking: another context",
       {{"walk_forward", "Space, PadLeftStickUp"}},
       {{Action::walk_forward, {"Space", "PadLeftStickUp"}}},
       {}},
      {"two saved on one key: the first gives way",
       {{"horn", "R, PadX"}, {"reload", "R, PadY"}},
       {{Action::reload, {"R", "PadY"}}},
       {"controls: saved Controls.horn takes R from reload: using the default H, PadX"}},
      {"one falling back shows another in the wrong",
       {{"horn", "R, PadX, Hx"}, {"reload", "H, PadY"}},
       {},
       {"controls: saved Controls.horn names no control \"Hx\": using the default H, PadX",
        "controls: saved Controls.reload takes H from horn: using the default R, PadY"}},
      {"walking to Escape as it was saved before",
       {{"pause", "W, UpArrow, PadStart"}, {"walk_forward", "Escape, PadLeftStickUp"}},
       {},
       {"controls: saved Controls.pause takes W from accelerate: using the default Escape, PadStart",
        "controls: saved Controls.walk_forward takes Escape from pause: using the default W, UpArrow, PadLeftStickUp"}},
      {"pause with no key",
       {{"pause", "PadA"}},
       {},
       {"controls: saved Controls.pause leaves pause no key: using the default Escape, PadStart"}},
      {"pause with no pad control",
       {{"pause", "P"}},
       {},
       {"controls: saved Controls.pause leaves pause no pad control: using the default Escape, PadStart"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No case may see what the one before it saved, since a leftover entry would add bindings and
    // error lines of its own.
    engine::set_prefs(nullptr);
    // Written straight to the store, past bind() and its checks, as a file edited by hand or kept
    // from earlier would be. load() is the only judge of it.
    for (const auto& [id, text] : c.saved) engine::prefs().set_text(std::string("Controls.") + id, text);
    if (c.save) c.save();
    mark = engine::Log::mark();
    Controls::load();
    for (const engine::ActionInfo& a : engine::all_actions()) {
      // Starts from the defaults and replaces them only where the case says so, which makes every
      // action checked and a fallback that spills over onto another one visible.
      Names want(a.defaults.begin(), a.defaults.end());
      for (const auto& [action, names] : c.want)
        if (action == a.action) want = names;
      EXPECT_EQ(Controls::bindings(a.action), want) << a.id;
    }
    std::vector<std::string> want_errors(c.errors.begin(), c.errors.end());
    // Compares number, text and order, so a fault reported twice fails as well as one not
    // reported.
    EXPECT_EQ(errors(), want_errors);
  }
  engine::set_prefs(nullptr);
  engine::prefs().set_text("Controls.horn", "J,");
  Controls::load();
  // The saved text names no pad control, and the horn is left without one. Only pause is held to
  // having both kinds.
  EXPECT_EQ(Controls::describe(Action::horn), "J");
}

TEST_F(ActionMap, EdgesOfKeysAndSticksAndTheNextPressForRebinding) {
  // A frame with nothing pressed gives the edges below a state to differ from.
  frame();
  EXPECT_EQ(Controls::pressed_now(), "");
  Input::set_key("H", true);
  frame();
  EXPECT_TRUE(Controls::down(Action::horn));
  EXPECT_EQ(Controls::pressed_now(), "H");
  // Nothing changed since the last frame, so the edge is over while the hold goes on.
  frame();
  EXPECT_FALSE(Controls::down(Action::horn)) << "held, not pressed anew";
  EXPECT_TRUE(Controls::held(Action::horn));
  Input::set_key("H", false);
  frame();
  EXPECT_TRUE(Controls::up(Action::horn));

  // A trigger is pressed once it crosses the press point, and let go when it comes back.
  Controls::bind(Action::horn, "PadLeftTrigger");
  // 0.2 is short of the press point, so the trigger neither works the horn nor offers itself as
  // the next press for a rebind.
  Input::set_axis("PadLeftTrigger", 0.2f, "pad");
  frame();
  EXPECT_FALSE(Controls::down(Action::horn));
  EXPECT_EQ(Controls::pressed_now(), "");
  Input::set_axis("PadLeftTrigger", 0.8f, "pad");
  frame();
  EXPECT_TRUE(Controls::down(Action::horn));
  EXPECT_EQ(Controls::pressed_now(), "PadLeftTrigger");
  frame();
  EXPECT_FALSE(Controls::down(Action::horn));
  // pressed_now() names a fresh press for one frame only; a trigger still held down must not be
  // offered again.
  EXPECT_EQ(Controls::pressed_now(), "");
  Input::set_axis("PadLeftTrigger", 0.f, "pad");
  frame();
  EXPECT_TRUE(Controls::up(Action::horn));
  // A pad button pressed with a key (the window makes A's confirm a Return) is the pad's.
  Input::set_key("Return", true);
  // Return goes down and up between two frames, so it may still count as a press in the next one.
  // The pad button must win over it.
  Input::set_key("Return", false);
  Input::set_key("PadA", true);
  frame();
  EXPECT_EQ(Controls::pressed_now(), "PadA");
  Input::set_key("PadA", false);
  // The mouse's side buttons count; its left button is the pointer's.
  Input::set_pointer_button(1, true);
  frame();
  EXPECT_EQ(Controls::pressed_now(), "MouseRight");
  Input::set_pointer_button(1, false);
  Input::set_pointer_button(0, true);
  frame();
  EXPECT_EQ(Controls::pressed_now(), "");
  Input::reset();
}

TEST(ControlNames, KindsAndLabels) {
  struct Case {
    const char* name;
    // Mouse buttons are of the keyboard kind, so binding one replaces an action's keys and leaves
    // its pad controls. MouseLeft and unknown names have no kind.
    engine::Control::Kind kind;
    const char* label;
  } cases[] = {
      {"W", engine::Control::Kind::keyboard, "W"},
      {"F11", engine::Control::Kind::keyboard, "F11"},
      {"Alpha3", engine::Control::Kind::keyboard, "3"},
      {"LeftControl", engine::Control::Kind::keyboard, "Left control"},
      {"MouseRight", engine::Control::Kind::keyboard, "Mouse right"},
      {"PadA", engine::Control::Kind::pad, "Pad A"},
      {"PadLeftStickUp", engine::Control::Kind::pad, "LS up"},
      {"PadRightTrigger", engine::Control::Kind::pad, "RT"},
      {"PadZ", engine::Control::Kind::none, ""},
      {"MouseLeft", engine::Control::Kind::none, ""},
      {"", engine::Control::Kind::none, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Control::kind(c.name), c.kind) << c.name;
    // Labels are checked for real controls only; what label() returns for a name without a kind is
    // not fixed here.
    if (c.kind != engine::Control::Kind::none) { EXPECT_EQ(engine::Control::label(c.name), c.label); }
  }
}

// Rebound, saved, and a fresh game on the same folder drives on the new key.
TEST(ActionMapSaved, ARebindingSurvivesARestartAndTheCarReadsIt) {
  std::random_device rd;
  // The process id and a random number keep the folder apart from those of other runs, at the same
  // time or earlier, whose saved bindings would otherwise be read here.
  const fs::path dir = fs::temp_directory_path() /
                       ("siren-controls-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  siren::SessionOptions so;
  so.register_game = false;
  so.data_dir = dir;
  {
    // This session ends with its block, before the next one opens the same folder, so the second
    // can know the binding only from what was saved.
    siren::Session s(so);
    ASSERT_TRUE(Controls::bind(Action::accelerate, "K"));
    s.frame();  // the frame's end saves
  }
  {
    siren::Session s(so);
    // K took the place of both default keys, W and UpArrow, while the trigger and the stick came
    // back untouched.
    EXPECT_EQ(Controls::bindings(Action::accelerate), (Names{"K", "PadRightTrigger", "PadLeftStickUp"}));
    engine::DriverInput car;
    for (const char* key : {"K", "W"}) {
      // Lets go of the key from the round before, so W is tried alone and not with K still down.
      Input::reset();
      Input::set_key(key, true);
      s.frame();
      // K must give full throttle and W none: the old default key has to stop driving, not merely
      // be joined by the new one.
      EXPECT_EQ(car.read(true).throttle, key[0] == 'K' ? 1.f : 0.f) << key;
    }
    Input::reset();
  }
  // With an error code remove_all() reports trouble there instead of throwing, so a failed
  // clean-up does not fail the test.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
