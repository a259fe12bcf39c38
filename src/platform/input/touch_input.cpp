#include "platform/input/touch_input.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/look_pad.h"
#include "platform/input/touch_button.h"
#include "platform/ui/button.h"

namespace engine {
namespace {

struct Layer {
  std::vector<TouchButton*> buttons;
  std::vector<LookPad*> pads;
  std::map<std::string, float, std::less<>> values;  // what the buttons gave this frame
  bool keyboard_walking = true;
  bool dragging = false;
  glm::vec2 last{0.f};
};

Layer& layer() {
  static Layer l;
  return l;
}

// Only the widget's own flag is read: the ui library stays out of the input package's links.
bool widget_pressed(const Component& c) {
  if (!c.active_and_enabled()) return false;
  const auto* b = c.object().get<ui::Button>();
  return b && b->enabled() && b->pressed;
}

}  // namespace

TouchButton::TouchButton() { TouchInput::add(this); }
TouchButton::TouchButton(std::string axis_, float value_) : axis(std::move(axis_)), value(value_) { TouchInput::add(this); }
TouchButton::~TouchButton() { TouchInput::remove(this); }
bool TouchButton::held() const { return widget_pressed(*this); }

LookPad::LookPad() { TouchInput::add(this); }
LookPad::~LookPad() { TouchInput::remove(this); }
bool LookPad::held() const { return widget_pressed(*this); }

void TouchInput::add(TouchButton* b) { layer().buttons.push_back(b); }
void TouchInput::remove(TouchButton* b) {
  auto& v = layer().buttons;
  v.erase(std::remove(v.begin(), v.end(), b), v.end());
}
void TouchInput::add(LookPad* p) { layer().pads.push_back(p); }
void TouchInput::remove(LookPad* p) {
  auto& v = layer().pads;
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

void TouchInput::set_keyboard_walking(bool on) {
  layer().keyboard_walking = on;
  if (!on) Input::clear_source("keyboard");
}

float TouchInput::value(std::string_view axis) {
  auto& v = layer().values;
  auto it = v.find(axis);
  return it == v.end() ? 0.f : it->second;
}

void TouchInput::install(Engine& e) {
  Engine* ep = &e;
  e.add_hook(Engine::Hook::input, [ep](float) { update(*ep); });
}

void TouchInput::update(const Engine& e) {
  Layer& l = layer();
  // Axes held last frame go back to 0 unless a button still holds them.
  for (auto& [axis, v] : l.values) v = 0.f;
  for (TouchButton* b : l.buttons) {
    if (&b->engine() != &e || b->axis.empty()) continue;
    float& v = l.values[b->axis];
    if (b->held()) v = std::clamp(v + b->value, -1.f, 1.f);
  }
  for (auto& [axis, v] : l.values) Input::set_axis(axis, v, "touch");

  const LookPad* pad = nullptr;
  for (LookPad* p : l.pads)
    if (&p->engine() == &e && p->held()) {
      pad = p;
      break;
    }
  glm::vec2 look(0.f);
  const glm::vec2 now = Input::pointer();
  if (pad) {
    if (l.dragging) look = glm::vec2(now.x - l.last.x, l.last.y - now.y) * pad->sensitivity;
    l.dragging = true;
    l.last = now;
  } else {
    l.dragging = false;
  }
  Input::set_axis("Mouse X", look.x, "touch");
  Input::set_axis("Mouse Y", look.y, "touch");

  if (l.keyboard_walking) {
    auto held = [](const char* a, const char* b) { return Input::key(a) || Input::key(b); };
    Input::set_axis("Vertical", held("W", "UpArrow") ? 1.f : 0.f, "keyboard");
    Input::set_axis("Horizontal", held("S", "DownArrow") ? 1.f : 0.f, "keyboard");
    Input::set_axis("Fire1", held("D", "RightArrow") ? 1.f : 0.f, "keyboard");
    Input::set_axis("Fire2", held("A", "LeftArrow") ? 1.f : 0.f, "keyboard");
  }
}

}  // namespace engine
