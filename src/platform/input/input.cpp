/*
 * Gathers what the window reports between frames and turns it into state the game can poll. Key,
 * button and touch setters only queue their events; begin_frame() replays the queues in order and
 * works out the edges. It then moves in the pending axis deltas and adds the movement of drags and
 * pinches. Axis values and the pointer position skip the queues and count at once. Two version
 * counters let readers skip work while nothing has changed.
 */
#include "platform/input/input.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct KeyEvent {
  std::string name;
  bool down;
};

struct State {
  // Axis name, then source name, to value. The transparent comparator lets a string_view be looked
  // up without building a string.
  std::map<std::string, std::map<std::string, float, std::less<>>, std::less<>> axes;
  std::map<std::string, float, std::less<>> deltas, pending_deltas;
  std::set<std::string, std::less<>> held, went_down, went_up;
  std::vector<KeyEvent> queue;
  glm::vec2 pointer{0.f};
  bool buttons[3] = {false, false, false};
  bool b_down[3] = {false, false, false};
  bool b_up[3] = {false, false, false};
  std::vector<std::pair<int, bool>> button_queue;
  enum class Move { down, move, up };
  struct TouchEvent {
    int id;
    glm::vec2 at;
    Move move;
  };
  std::vector<Input::Touch> touches;
  std::vector<TouchEvent> touch_queue;
  bool mouse_left = false;  // what the mouse last asked of button 0
  int primary = no_finger;  // the finger that is the pointer
  // Not -1, which is Input::mouse_id; finger ids start at 0.
  static constexpr int no_finger = -2;
  // Each press point (a finger, or Input::mouse_id while a mouse button is held) where the last
  // frame saw it, and whether a control took it.
  struct Drag {
    glm::vec2 last{0.f};
    bool claimed = false;
  };
  // Keyed by finger id or Input::mouse_id. drag_axes() rebuilds it each frame, so a lifted press
  // drops out together with its claim.
  std::map<int, Drag> drags;
};

// One engine's input.
struct InputService {
  State state;
  // Outside State: a reset moves them on, never back.
  std::uint64_t axes_version = 1;
  std::uint64_t presses_version = 1;
};

InputService& service() { return Engine::current().services().get<InputService>(); }
State& st() { return service().state; }

bool valid(int b) { return b >= 0 && b < 3; }

}  // namespace

// With "keyboard" at 0.3 and "touch" at -1 the result is -1. On equal magnitudes the first source
// by name wins, as the comparison is strict. The frame's delta is added on top and nothing is
// clamped.
float Input::axis(std::string_view name) {
  State& s = st();
  float best = 0.f;
  if (auto it = s.axes.find(name); it != s.axes.end())
    for (auto& [src, v] : it->second)
      if (std::abs(v) > std::abs(best)) best = v;
  if (auto it = s.deltas.find(name); it != s.deltas.end()) best += it->second;
  return best;
}

void Input::set_axis(std::string_view name, float value, std::string_view source) {
  // Touch controls set their axes every frame: find before making strings.
  InputService& in = service();
  auto& axes = in.state.axes;
  auto it = axes.find(name);
  if (it == axes.end()) it = axes.emplace(std::string(name), std::map<std::string, float, std::less<>>{}).first;
  auto& sources = it->second;
  if (auto s = sources.find(source); s != sources.end()) {
    // Bits are compared, not floats: writing the same NaN again is no change, while going from 0
    // to -0 is one.
    if (std::bit_cast<std::uint32_t>(s->second) != std::bit_cast<std::uint32_t>(value)) ++in.axes_version;
    s->second = value;
  } else {
    sources.emplace(std::string(source), value);
    ++in.axes_version;
  }
}

std::uint64_t Input::axes_version() { return service().axes_version; }

void Input::clear_axis(std::string_view name, std::string_view source) {
  InputService& in = service();
  if (auto it = in.state.axes.find(name); it != in.state.axes.end()) {
    if (auto j = it->second.find(source); j != it->second.end()) {
      it->second.erase(j);
      ++in.axes_version;
    }
  }
}

void Input::clear_source(std::string_view source) {
  InputService& in = service();
  for (auto& [n, srcs] : in.state.axes)
    if (auto j = srcs.find(source); j != srcs.end()) {
      srcs.erase(j);
      ++in.axes_version;
    }
}

// Deltas add up here until the next begin_frame(), then last for that one frame.
void Input::add_axis_delta(std::string_view name, float delta) { st().pending_deltas[std::string(name)] += delta; }

bool Input::key(std::string_view n) {
  // Asked each physics step for every driving key: with none held there is nothing to look up.
  const auto& held = st().held;
  return !held.empty() && held.count(n) > 0;
}
bool Input::key_down(std::string_view n) {
  const auto& down = st().went_down;
  return !down.empty() && down.count(n) > 0;
}
bool Input::key_up(std::string_view n) {
  const auto& up = st().went_up;
  return !up.empty() && up.count(n) > 0;
}
void Input::set_key(std::string_view name, bool down) { st().queue.push_back({std::string(name), down}); }

glm::vec2 Input::pointer() { return st().pointer; }
bool Input::pointer_held(int b) { return valid(b) && st().buttons[b]; }
bool Input::pointer_down(int b) { return valid(b) && st().b_down[b]; }
bool Input::pointer_up(int b) { return valid(b) && st().b_up[b]; }
void Input::set_pointer(glm::vec2 p) { st().pointer = p; }
void Input::set_pointer_button(int b, bool down) {
  if (!valid(b)) return;
  // Noted at once, not at the frame's start, so that a touch_down() arriving before then already
  // sees the mouse's button as taken.
  if (b == 0) st().mouse_left = down;
  st().button_queue.emplace_back(b, down);
}

const std::vector<Input::Touch>& Input::touches() { return st().touches; }

// Points into the list that begin_frame() edits, so the result holds only until the next frame's
// start. Null when no listed finger has the id.
const Input::Touch* Input::touch(int id) {
  for (const Touch& t : st().touches)
    if (t.id == id) return &t;
  return nullptr;
}

void Input::touch_down(int id, glm::vec2 p) {
  State& s = st();
  if (id < 0) {
    log_error(fmt::format("touch {} refused: finger ids start at 0", id));
    return;
  }
  s.touch_queue.push_back({id, p, State::Move::down});
  // The pointer is whoever got there first: the mouse's button, or the first finger.
  if (s.primary == State::no_finger && !s.mouse_left) {
    s.primary = id;
    s.pointer = p;
    s.button_queue.emplace_back(0, true);
  } else if (s.primary == id) {
    s.pointer = p;
  }
}

void Input::touch_move(int id, glm::vec2 p) {
  State& s = st();
  if (id < 0) return;
  s.touch_queue.push_back({id, p, State::Move::move});
  if (s.primary == id) s.pointer = p;
}

void Input::touch_up(int id, glm::vec2 p) {
  State& s = st();
  if (id < 0) return;
  s.touch_queue.push_back({id, p, State::Move::up});
  if (s.primary == id) {
    s.pointer = p;
    s.button_queue.emplace_back(0, false);
    // The other fingers still down do not inherit the pointer; it waits for the next touch_down()
    // or the mouse.
    s.primary = State::no_finger;
  }
}

bool Input::pointer_is_finger() { return st().primary != State::no_finger; }

// Works only once begin_frame() has entered the press in `drags`; an unknown id is ignored. A
// claim made in the frame the press went down is in time, since a new press gives no movement
// until the next frame.
void Input::claim(int id) {
  auto& drags = st().drags;
  if (auto it = drags.find(id); it != drags.end()) it->second.claimed = true;
}

namespace {

// The frame's drags and pinches into the pointer axes (see the header).
void drag_axes(State& s) {
  std::map<int, State::Drag> now;
  std::vector<std::pair<glm::vec2, glm::vec2>> moves;  // free press points held since last frame
  auto visit = [&](int id, glm::vec2 at, bool fresh) {
    State::Drag d;
    // A press new this frame has no earlier position to measure from, so it only records where it
    // is.
    if (auto it = s.drags.find(id); it != s.drags.end() && !fresh) {
      d = it->second;
      if (!d.claimed) moves.emplace_back(d.last, at);
    }
    d.last = at;
    now.emplace(id, d);
  };
  for (const Input::Touch& t : s.touches)
    if (!t.up) visit(t.id, t.position, t.down);
  // Button 0 may be down on behalf of a finger, so it counts as the mouse's only while mouse_left
  // agrees.
  const bool mouse_held = (s.mouse_left && s.buttons[0]) || s.buttons[1] || s.buttons[2];
  if (mouse_held && s.primary == State::no_finger) visit(Input::mouse_id, s.pointer, !s.drags.count(Input::mouse_id));
  s.drags = std::move(now);
  if (moves.size() == 1) {
    // A slide from (100, 50) to (110, 45) gives d = (10, -5): "Mouse X" gains 1 and "Mouse Y"
    // gains 0.5. Y is subtracted because canvas y grows downwards.
    const glm::vec2 d = moves[0].second - moves[0].first;
    if (d.x != 0.f) s.deltas["Mouse X"] += d.x * Input::drag_per_unit;
    if (d.y != 0.f) s.deltas["Mouse Y"] -= d.y * Input::drag_per_unit;
  } else if (moves.size() >= 2) {
    // Only the first two free presses count. Going from 200 to 240 units apart adds 40 * 0.0025 =
    // 0.1, as much as one notch of the wheel.
    const float was = glm::distance(moves[0].first, moves[1].first);
    const float is = glm::distance(moves[0].second, moves[1].second);
    if (is != was) s.deltas["Mouse ScrollWheel"] += (is - was) * Input::pinch_per_unit;
  }
}

}  // namespace

std::uint64_t Input::presses_version() { return service().presses_version; }

void Input::begin_frame() {
  InputService& in = service();
  State& s = in.state;
  // Edges that expire are a change too, so the version also moves in the frame after a press or
  // release.
  bool changed = !s.went_down.empty() || !s.went_up.empty();
  s.went_down.clear();
  s.went_up.clear();
  changed = changed || !s.queue.empty() || !s.button_queue.empty() || !s.touch_queue.empty();
  for (auto& e : s.queue) {
    if (e.down) {
      // insert() succeeds only for a key not yet held, so key repeat gives no new edge. A key
      // pressed and released within one queue gets both edges and ends up not held.
      if (s.held.insert(e.name).second) s.went_down.insert(e.name);
    } else if (s.held.erase(e.name)) {
      s.went_up.insert(e.name);
    }
  }
  s.queue.clear();
  for (int b = 0; b < 3; ++b) s.b_down[b] = s.b_up[b] = false;
  for (auto [b, down] : s.button_queue) {
    if (down && !s.buttons[b]) s.b_down[b] = true;
    if (!down && s.buttons[b]) s.b_up[b] = true;
    s.buttons[b] = down;
  }
  s.button_queue.clear();

  // Fingers lifted last frame are gone; the edges were last frame's.
  if (!s.touches.empty()) {
    for (const Touch& t : s.touches) changed = changed || t.down || t.up;
    std::erase_if(s.touches, [](const Touch& t) { return t.up; });
    // Must come before the queue is replayed, or the flags of fingers that go down this frame
    // would be wiped.
    for (Touch& t : s.touches) t.down = false;
  }
  for (const State::TouchEvent& ev : s.touch_queue) {
    Touch* t = nullptr;
    for (Touch& k : s.touches)
      if (k.id == ev.id) t = &k;
    if (ev.move == State::Move::down) {
      if (!t) {
        s.touches.push_back({ev.id, ev.at, true, false});
        continue;
      }
      t->up = false;  // down again before this frame saw it lift
    }
    if (t) t->position = ev.at;
    if (t && ev.move == State::Move::up) t->up = true;
  }
  s.touch_queue.clear();
  if (changed) ++in.presses_version;

  // The new deltas replace last frame's before drag_axes() adds to them; the other way round, the
  // drag would be lost.
  s.deltas = std::move(s.pending_deltas);
  // A moved-from map has no guaranteed contents, so it is emptied explicitly.
  s.pending_deltas.clear();
  drag_axes(s);
}

void Input::reset() {
  InputService& in = service();
  // Drops queued events and every source's axes as well. Held keys vanish without an "up" edge.
  in.state = State{};
  ++in.axes_version;
  ++in.presses_version;
}

}  // namespace engine
