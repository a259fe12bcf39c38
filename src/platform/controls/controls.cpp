#include "platform/controls/controls.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "platform/controls/control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"

namespace engine {
namespace {

// Has to match the number of actions: the arrays below are sized by it and the constructor indexes
// them by the enum's value.
constexpr std::size_t count = 18;

struct ActionMap {
  std::array<std::vector<std::string>, count> bound;
  std::array<float, count> touch{};
  // Which sticks and triggers are past the press point, worked out once a frame for their edges.
  std::set<std::string, std::less<>> axes_pressed, axes_pressed_before;
  // Starts at a number no real frame has, so the first look does its work even on frame 0.
  std::uint64_t frame = ~std::uint64_t(0);
  std::uint64_t sticks_axes = 0;  // the axes' version they were read at
  std::uint64_t presses_seen = 0;
  bool presses_moved = true;
  // What held() found, while no key, button, touch or axis changed and no binding did: the car
  // asks every physics step, mostly of controls that stand as they were.
  std::array<signed char, count> held{};  // 0 not known, 1 held, -1 not
  std::uint64_t held_presses = 0, held_axes = 0;

  // Needed after any change to the lists, since the cached answers are otherwise dropped only when
  // Input's version numbers move.
  void forget() { held.fill(0); }

  ActionMap() {
    for (const ActionInfo& a : all_actions()) bound[std::size_t(a.action)].assign(a.defaults.begin(), a.defaults.end());
  }
};

ActionMap& map() { return Engine::current().services().get<ActionMap>(); }

// An action outside the enum lands on slot 0, the same fallback as action_info(), so the list and
// the info describe the same action.
std::size_t slot(Action a) {
  const auto i = std::size_t(a);
  return i < count ? i : 0;
}

bool any_pressed(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [](const std::string& n) { return Control::pressed(n); });
}

// Brings the frame's edges up to date; the hook does it early, a reader that comes first does it.
ActionMap& this_frame() {
  ActionMap& m = map();
  const std::uint64_t f = Engine::current().frame_count();
  // Later calls in the same frame must change nothing: a second pass would make the two sets equal
  // and wipe out the edge before other readers saw it.
  if (m.frame == f) return m;
  m.frame = f;
  // Nothing pressed or let go since the last look: no key or button has an edge now.
  const std::uint64_t presses = Input::presses_version();
  m.presses_moved = presses != m.presses_seen;
  m.presses_seen = presses;
  // No axis changed: the sticks stand where they stood, and last frame's edges are over.
  const std::uint64_t axes = Input::axes_version();
  // A trigger pulled past the press point in one frame is in axes_pressed only, which is an edge.
  // If it then rests, the sets are made equal here and the edge lasts a single frame.
  if (axes == m.sticks_axes) {
    if (m.axes_pressed_before != m.axes_pressed) m.axes_pressed_before = m.axes_pressed;
    return m;
  }
  m.sticks_axes = axes;
  // The old set moves over before the new one is read. A trigger going from 0.3 to 0.5 crosses 0.4
  // and appears only in the new set; from 0.5 to 0.7 it is in both and gives no edge.
  m.axes_pressed_before = std::move(m.axes_pressed);
  // A moved-from set may still hold something, so it is emptied before it is filled again.
  m.axes_pressed.clear();
  for (const std::string& n : Control::sticks())
    if (Control::pressed(n)) m.axes_pressed.insert(n);
  return m;
}

// A saved text's control names: blanks around them and empty entries ("J," or ",,,") go, and a
// name given twice counts once.
std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view part = text.substr(at, comma - at);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty() && std::find(out.begin(), out.end(), part) == out.end()) out.emplace_back(part);
    at = comma + 1;
  }
  return out;
}

bool has(const std::vector<std::string>& names, std::string_view n) {
  return std::find(names.begin(), names.end(), n) != names.end();
}

bool has_kind(const std::vector<std::string>& names, Control::Kind kind) {
  return std::any_of(names.begin(), names.end(), [kind](const std::string& n) { return Control::kind(n) == kind; });
}

// Keys stay ahead of the pad's controls, each in the order they came.
void add(std::vector<std::string>& names, const std::string& n) {
  if (has(names, n)) return;
  if (Control::kind(n) == Control::Kind::pad) {
    names.push_back(n);
    return;
  }
  const auto first_pad = std::find_if(names.begin(), names.end(),
                                      [](const std::string& x) { return Control::kind(x) == Control::Kind::pad; });
  names.insert(first_pad, n);
}

// Pause is the way out of a drive and of a walk: whatever the player rebinds, it keeps a key and a
// pad control.
bool keeps_each_kind(Action a) { return a == Action::pause; }

std::string_view kind_name(Control::Kind kind) { return kind == Control::Kind::pad ? "pad control" : "key"; }

void save(Action a) {
  const ActionMap& m = map();
  const ActionInfo& info = action_info(a);
  const auto& now = m.bound[slot(a)];
  if (std::equal(now.begin(), now.end(), info.defaults.begin(), info.defaults.end()))
    prefs().remove(Controls::pref_key(a));  // the defaults may change with the game
  else prefs().set_text(Controls::pref_key(a), Controls::join(now));
}

}  // namespace

void Controls::install(Engine& e) {
  // Looking every frame keeps the sets one frame apart; otherwise a stick moved while nobody asked
  // would show up as an edge later on.
  e.add_hook(Engine::Hook::input, [](float) { this_frame(); });
}

// The controls are read again only when Input's press or axis version differs from the one the
// cache was filled at. Then all the slots become unknown, and each is worked out when its action
// is next asked for.
bool Controls::held(Action a) {
  ActionMap& m = map();
  const std::uint64_t presses = Input::presses_version(), axes = Input::axes_version();
  if (presses != m.held_presses || axes != m.held_axes) {
    m.forget();
    m.held_presses = presses;
    m.held_axes = axes;
  }
  signed char& known = m.held[slot(a)];
  if (known == 0) known = any_pressed(m.bound[slot(a)]) ? 1 : -1;
  return known > 0;
}

bool Controls::any_edge() {
  const ActionMap& m = this_frame();
  return m.presses_moved || m.axes_pressed != m.axes_pressed_before;
}

// An edge of any one control is enough, even while another is held: pressing UpArrow with W
// already down reports accelerate as down again.
bool Controls::down(Action a) {
  const ActionMap& m = this_frame();
  if (!m.presses_moved && m.axes_pressed == m.axes_pressed_before) return false;  // asked every frame
  return std::any_of(m.bound[slot(a)].begin(), m.bound[slot(a)].end(), [&m](const std::string& n) {
    return Control::is_axis(n) ? m.axes_pressed.count(n) && !m.axes_pressed_before.count(n) : Control::went_down(n);
  });
}

bool Controls::up(Action a) {
  const ActionMap& m = this_frame();
  if (!m.presses_moved && m.axes_pressed == m.axes_pressed_before) return false;
  const auto& names = m.bound[slot(a)];
  // The action ends only with its last control: letting go of W while UpArrow is held gives no
  // edge.
  if (any_pressed(names)) return false;
  return std::any_of(names.begin(), names.end(), [&m](const std::string& n) {
    return Control::is_axis(n) ? m.axes_pressed_before.count(n) && !m.axes_pressed.count(n) : Control::went_up(n);
  });
}

// The strongest control wins and nothing adds up, so W together with a half-pulled trigger gives
// 1. An action with no controls gives 0.
float Controls::value(Action a) {
  float v = 0.f;
  for (const std::string& n : map().bound[slot(a)]) v = std::max(v, Control::value(n));
  return v;
}

float Controls::touch(Action a) { return map().touch[slot(a)]; }
// The value stays until the next call sets another; no frame step here clears it.
void Controls::set_touch(Action a, float v) { map().touch[slot(a)] = std::clamp(v, 0.f, 1.f); }

// The reference is to the live list, which bind(), reset() and load() rewrite.
const std::vector<std::string>& Controls::bindings(Action a) { return map().bound[slot(a)]; }

std::string Controls::join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::string Controls::describe(Action a) {
  std::string out;
  for (const std::string& n : bindings(a)) out += (out.empty() ? "" : ", ") + Control::label(n);
  return out.empty() ? "none" : out;
}

std::string Controls::pref_key(Action a) { return "Controls." + std::string(action_info(a).id); }

bool Controls::bind(Action a, std::string_view control) {
  const Control::Kind kind = Control::kind(control);
  if (kind == Control::Kind::none) {
    log_error(fmt::format("controls: no control is called \"{}\": {} keeps {}", control, action_info(a).id,
                          join(bindings(a))));
    return false;
  }
  ActionMap& m = map();
  const std::string name(control);
  auto& mine = m.bound[slot(a)];
  std::vector<std::string> given;  // what `a` lets go of, for an action left with none
  for (const std::string& n : mine)
    if (Control::kind(n) == kind && n != name) given.push_back(n);

  // Every action of a clashing context that has the control gives it up. One left with none of
  // its kind takes what `a` lets go of, but only what no action clashing with it still holds:
  // walking's W is no key for pause while accelerate has it too. The ones that lose it never
  // clash with each other (they shared it), so they may take the same.
  struct Loss {
    Action who;
    std::vector<std::string> takes;
  };
  std::vector<Loss> losses;
  for (const ActionInfo& other : all_actions()) {
    const auto& theirs = m.bound[slot(other.action)];
    if (!actions_clash(a, other.action) || !has(theirs, name)) continue;
    Loss loss{other.action, {}};
    const bool left_none = std::none_of(theirs.begin(), theirs.end(),
                                        [&](const std::string& n) { return n != name && Control::kind(n) == kind; });
    if (left_none)
      for (const std::string& g : given) {
        const bool free = std::none_of(all_actions().begin(), all_actions().end(), [&](const ActionInfo& y) {
          return y.action != a && actions_clash(other.action, y.action) && has(m.bound[slot(y.action)], g);
        });
        if (free) loss.takes.push_back(g);
      }
    if (left_none && loss.takes.empty() && keeps_each_kind(other.action)) {
      log(fmt::format("controls: {} is {}'s only {}: {} keeps {}", name, other.id, kind_name(kind), action_info(a).id,
                      join(mine)));
      return false;
    }
    losses.push_back(std::move(loss));
  }

  std::erase_if(mine, [kind](const std::string& n) { return Control::kind(n) == kind; });
  add(mine, name);
  m.forget();
  save(a);
  for (const Loss& loss : losses) {
    auto& theirs = m.bound[slot(loss.who)];
    std::erase(theirs, name);
    for (const std::string& n : loss.takes) add(theirs, n);
    log(fmt::format("controls: {} now {}", action_info(loss.who).id, join(theirs)));
    save(loss.who);
  }
  log(fmt::format("controls: {} now {}", action_info(a).id, join(mine)));
  return true;
}

// Removing the saved texts as well keeps the next load() from bringing the old bindings back.
void Controls::reset() {
  ActionMap& m = map();
  m.forget();
  for (const ActionInfo& a : all_actions()) {
    m.bound[slot(a.action)].assign(a.defaults.begin(), a.defaults.end());
    prefs().remove(pref_key(a.action));
  }
  log("controls: every action back to its defaults");
}

void Controls::load() {
  ActionMap& m = map();
  m.forget();
  const PrefStore& store = prefs();
  std::array<bool, count> taken{};  // the action holds its saved binding, not its defaults
  for (const ActionInfo& a : all_actions()) {
    auto& list = m.bound[slot(a.action)];
    list.assign(a.defaults.begin(), a.defaults.end());
    const std::string key = pref_key(a.action);
    if (!store.has(key)) continue;
    const std::string dflt = join(list);
    if (!store.holds_text(key)) {
      log_error(fmt::format("controls: saved {} is not a text of control names: using the default {}", key, dflt));
      continue;
    }
    std::vector<std::string> names = split(store.get_text(key));
    const auto bad = std::find_if(names.begin(), names.end(), [](const std::string& n) { return !Control::known(n); });
    if (names.empty()) {
      log_error(fmt::format("controls: saved {} binds nothing: using the default {}", key, dflt));
    } else if (bad != names.end()) {
      log_error(fmt::format("controls: saved {} names no control \"{}\": using the default {}", key, *bad, dflt));
    } else if (keeps_each_kind(a.action) && !has_kind(names, Control::Kind::keyboard)) {
      log_error(fmt::format("controls: saved {} leaves {} no key: using the default {}", key, a.id, dflt));
    } else if (keeps_each_kind(a.action) && !has_kind(names, Control::Kind::pad)) {
      log_error(fmt::format("controls: saved {} leaves {} no pad control: using the default {}", key, a.id, dflt));
    } else {
      list = std::move(names);
      taken[slot(a.action)] = true;
    }
  }
  // A saved binding with a control of another action it clashes with gives way to that one and
  // keeps its defaults. The defaults never clash, so giving way ends; one that gave way may show
  // another saved one in the wrong, hence the passes until none does.
  for (bool again = true; again;) {
    again = false;
    for (const ActionInfo& a : all_actions()) {
      if (!taken[slot(a.action)]) continue;
      auto& list = m.bound[slot(a.action)];
      for (const ActionInfo& other : all_actions()) {
        if (!actions_clash(a.action, other.action)) continue;
        const auto& theirs = m.bound[slot(other.action)];
        const auto shared = std::find_if(list.begin(), list.end(), [&](const std::string& n) { return has(theirs, n); });
        if (shared == list.end()) continue;
        const std::string control = *shared;
        list.assign(a.defaults.begin(), a.defaults.end());
        log_error(fmt::format("controls: saved {} takes {} from {}: using the default {}", pref_key(a.action), control,
                              other.id, join(list)));
        taken[slot(a.action)] = false;
        again = true;
        break;
      }
    }
  }
}

// When several controls of one kind go down in the same frame, the order of Control::all()
// decides, so pad buttons come before sticks and triggers.
std::string Controls::pressed_now() {
  const ActionMap& m = this_frame();
  // The pad first: its A also confirms, which the window passes on as a press of Return.
  for (const Control::Kind kind : {Control::Kind::pad, Control::Kind::keyboard})
    for (const std::string& n : Control::all()) {
      if (Control::kind(n) != kind) continue;
      if (Control::is_axis(n)) {
        if (m.axes_pressed.count(n) && !m.axes_pressed_before.count(n)) return n;
      } else if (Control::went_down(n)) {
        return n;
      }
    }
  return {};
}

}  // namespace engine
