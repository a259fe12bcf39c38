#include "platform/input/input.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace engine {
namespace {

struct KeyEvent {
  std::string name;
  bool down;
};

struct State {
  std::map<std::string, std::map<std::string, float, std::less<>>, std::less<>> axes;
  std::map<std::string, float, std::less<>> deltas, pending_deltas;
  std::set<std::string, std::less<>> held, went_down, went_up;
  std::vector<KeyEvent> queue;
  glm::vec2 pointer{0.f};
  bool buttons[3] = {false, false, false};
  bool b_down[3] = {false, false, false};
  bool b_up[3] = {false, false, false};
  std::vector<std::pair<int, bool>> button_queue;
};

State& st() {
  static State s;
  return s;
}

std::uint64_t axes_version_ = 1;  // outside State: a reset moves it on, never back

bool valid(int b) { return b >= 0 && b < 3; }

}  // namespace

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
  auto& axes = st().axes;
  auto it = axes.find(name);
  if (it == axes.end()) it = axes.emplace(std::string(name), std::map<std::string, float, std::less<>>{}).first;
  auto& sources = it->second;
  if (auto s = sources.find(source); s != sources.end()) {
    if (std::bit_cast<std::uint32_t>(s->second) != std::bit_cast<std::uint32_t>(value)) ++axes_version_;
    s->second = value;
  } else {
    sources.emplace(std::string(source), value);
    ++axes_version_;
  }
}

std::uint64_t Input::axes_version() { return axes_version_; }

void Input::clear_axis(std::string_view name, std::string_view source) {
  if (auto it = st().axes.find(name); it != st().axes.end()) {
    if (auto j = it->second.find(source); j != it->second.end()) {
      it->second.erase(j);
      ++axes_version_;
    }
  }
}

void Input::clear_source(std::string_view source) {
  for (auto& [n, srcs] : st().axes)
    if (auto j = srcs.find(source); j != srcs.end()) {
      srcs.erase(j);
      ++axes_version_;
    }
}

void Input::add_axis_delta(std::string_view name, float delta) { st().pending_deltas[std::string(name)] += delta; }

bool Input::key(std::string_view n) { return st().held.count(n) > 0; }
bool Input::key_down(std::string_view n) { return st().went_down.count(n) > 0; }
bool Input::key_up(std::string_view n) { return st().went_up.count(n) > 0; }
void Input::set_key(std::string_view name, bool down) { st().queue.push_back({std::string(name), down}); }

glm::vec2 Input::pointer() { return st().pointer; }
bool Input::pointer_held(int b) { return valid(b) && st().buttons[b]; }
bool Input::pointer_down(int b) { return valid(b) && st().b_down[b]; }
bool Input::pointer_up(int b) { return valid(b) && st().b_up[b]; }
void Input::set_pointer(glm::vec2 p) { st().pointer = p; }
void Input::set_pointer_button(int b, bool down) {
  if (valid(b)) st().button_queue.emplace_back(b, down);
}

void Input::begin_frame() {
  State& s = st();
  s.went_down.clear();
  s.went_up.clear();
  for (auto& e : s.queue) {
    if (e.down) {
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
  s.deltas = std::move(s.pending_deltas);
  s.pending_deltas.clear();
}

void Input::reset() {
  st() = State{};
  ++axes_version_;
}

}  // namespace engine
