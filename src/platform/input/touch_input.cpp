#include "platform/input/touch_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/look_pad.h"
#include "platform/input/touch_button.h"
#include "platform/ui/button.h"

namespace engine {
namespace {

struct Slot {
  std::string axis;
  float value = 0.f;  // what the buttons gave this frame
};

struct Layer {
  std::vector<TouchButton*> buttons;
  std::vector<LookPad*> pads;
  std::vector<Slot> values;  // every axis a button ever held, kept so it goes back to 0
  bool keyboard_walking = true;
  bool dragging = false;
  glm::vec2 last{0.f};
  // What the layer wrote last (the axes above, the look axes, the walking keys), and the input
  // state's version right after: while both stand, writing them again changes nothing.
  std::vector<float> now, sent;
  std::uint64_t sent_version = 0;
  bool sent_walking = false;
};

Layer& layer() {
  static Layer l;
  return l;
}

// Only the widget's own flag is read: the ui library stays out of the input package's links.
bool widget_pressed(const Component& c, TouchButton::WidgetCache& cache) {
  if (!c.active_and_enabled()) return false;
  const Object& o = c.object();
  if (!cache.widget && cache.seen != o.components().size()) {
    cache.widget = o.get<ui::Button>();
    cache.seen = o.components().size();
  }
  const auto* b = static_cast<const ui::Button*>(cache.widget);
  return b && b->enabled() && b->pressed;
}

int slot_of(std::vector<Slot>& values, const std::string& axis) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i].axis == axis) return int(i);
  values.push_back({axis, 0.f});
  return int(values.size()) - 1;
}

}  // namespace

TouchButton::TouchButton() { TouchInput::add(this); }
TouchButton::TouchButton(std::string axis_, float value_) : axis(std::move(axis_)), value(value_) { TouchInput::add(this); }
TouchButton::~TouchButton() { TouchInput::remove(this); }
bool TouchButton::held() const { return widget_pressed(*this, widget_); }

LookPad::LookPad() { TouchInput::add(this); }
LookPad::~LookPad() { TouchInput::remove(this); }
bool LookPad::held() const { return widget_pressed(*this, widget_); }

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
  for (const Slot& s : layer().values)
    if (s.axis == axis) return s.value;
  return 0.f;
}

void TouchInput::install(Engine& e) {
  Engine* ep = &e;
  e.add_hook(Engine::Hook::input, [ep](float) { update(*ep); });
}

void TouchInput::update(const Engine& e) {
  Layer& l = layer();
  // Axes held last frame go back to 0 unless a button still holds them.
  for (Slot& s : l.values) s.value = 0.f;
  for (TouchButton* b : l.buttons) {
    if (&b->engine() != &e || b->axis.empty()) continue;
    if (b->slot_ < 0 || std::size_t(b->slot_) >= l.values.size() || l.values[std::size_t(b->slot_)].axis != b->axis)
      b->slot_ = slot_of(l.values, b->axis);
    float& v = l.values[std::size_t(b->slot_)].value;
    if (b->held()) v = std::clamp(v + b->value, -1.f, 1.f);
  }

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

  l.now.clear();
  for (const Slot& s : l.values) l.now.push_back(s.value);
  l.now.push_back(look.x);
  l.now.push_back(look.y);
  if (l.keyboard_walking) {
    auto held = [](const char* a, const char* b) { return Input::key(a) || Input::key(b) ? 1.f : 0.f; };
    l.now.push_back(held("W", "UpArrow"));
    l.now.push_back(held("S", "DownArrow"));
    l.now.push_back(held("D", "RightArrow"));
    l.now.push_back(held("A", "LeftArrow"));
  }
  // Nothing touched the axes since the layer wrote these very values: they stand as they are.
  if (l.sent_version == Input::axes_version() && l.sent_walking == l.keyboard_walking && l.now.size() == l.sent.size() &&
      std::memcmp(l.now.data(), l.sent.data(), l.now.size() * sizeof(float)) == 0)
    return;

  std::size_t i = 0;
  for (const Slot& s : l.values) Input::set_axis(s.axis, l.now[i++], "touch");
  Input::set_axis("Mouse X", l.now[i++], "touch");
  Input::set_axis("Mouse Y", l.now[i++], "touch");
  if (l.keyboard_walking) {
    Input::set_axis("Vertical", l.now[i++], "keyboard");
    Input::set_axis("Horizontal", l.now[i++], "keyboard");
    Input::set_axis("Fire1", l.now[i++], "keyboard");
    Input::set_axis("Fire2", l.now[i++], "keyboard");
  }
  std::swap(l.sent, l.now);
  l.sent_walking = l.keyboard_walking;
  l.sent_version = Input::axes_version();
}

}  // namespace engine
