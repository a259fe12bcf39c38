#include "platform/touch/touch_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/touch/look_pad.h"
#include "platform/touch/touch_button.h"
#include "platform/ui/button.h"

namespace engine {
namespace {

struct Slot {
  std::string axis;
  float value = 0.f;  // what the buttons gave this frame
};

}  // namespace

// One engine's on-screen controls and what they last gave.
struct TouchLayer {
  std::vector<TouchButton*> buttons;
  std::vector<LookPad*> pads;
  std::vector<Slot> values;  // every axis a button ever held, kept so it goes back to 0
  bool any_held = false;     // one of them is not 0
  // What the layer wrote last (the axes above, the look axes, the walking keys), and the input
  // state's version right after: while both stand, writing them again changes nothing.
  std::vector<float> now, sent;
  std::uint64_t sent_version = 0;
  // The last pass saw no press point (every control at rest), with these presses: while that
  // holds there is nothing to work out.
  bool at_rest = false;
  std::uint64_t rest_presses = 0;
};

namespace {

TouchLayer& layer_of(const Engine& e) { return e.services().get<TouchLayer>(); }
TouchLayer& layer() { return layer_of(Engine::current()); }

// Only the widget's own fields are read: the ui library stays out of the input package's links.
const ui::Button* widget(const Component& c, TouchButton::WidgetCache& cache) {
  if (!c.active_and_enabled()) return nullptr;
  const Object& o = c.object();
  if (!cache.widget && cache.seen != o.components().size()) {
    cache.widget = o.get<ui::Button>();
    cache.seen = o.components().size();
  }
  const auto* b = static_cast<const ui::Button*>(cache.widget);
  return b && b->enabled() ? b : nullptr;
}

// Where a press point is this frame, if it is still held: a finger, or the mouse's left button.
std::optional<glm::vec2> press_point(int id) {
  if (id == Input::mouse_id) {
    if (Input::pointer_held(0) && !Input::pointer_is_finger()) return Input::pointer();
    return std::nullopt;
  }
  const Input::Touch* t = Input::touch(id);
  if (!t || t->up) return std::nullopt;
  return t->position;
}

bool any_press_point() { return !Input::touches().empty() || Input::pointer_held(0); }

// The actions that share an axis with the buttons get what the buttons give it, their way.
void feed_actions(const TouchLayer& l) {
  for (const ActionInfo& a : all_actions()) {
    if (a.touch_axis.empty()) continue;
    float v = 0.f;
    if (l.any_held)
      for (const Slot& s : l.values)
        if (s.axis == a.touch_axis) v = std::max(0.f, s.value * a.touch_sign);
    Controls::set_touch(a.action, v);
  }
}

int slot_of(std::vector<Slot>& values, const std::string& axis) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i].axis == axis) return int(i);
  values.push_back({axis, 0.f});
  return int(values.size()) - 1;
}

}  // namespace

// Controls join the layer of their object's engine as they join the object.
TouchButton::TouchButton() = default;
TouchButton::TouchButton(std::string axis_, float value_) : axis(std::move(axis_)), value(value_) {}
TouchButton::~TouchButton() { TouchInput::remove(this); }
void TouchButton::refresh_state() {
  if (!layer_) TouchInput::add(this);
}
bool TouchButton::held() const {
  const ui::Button* b = widget(*this, widget_);
  return b && b->touches > 0;
}

LookPad::LookPad() = default;
LookPad::~LookPad() { TouchInput::remove(this); }
void LookPad::refresh_state() {
  if (!layer_) TouchInput::add(this);
}
bool LookPad::held() const { return finger_ && widget(*this, widget_); }

void TouchInput::add(TouchButton* b) {
  if (b->layer_) return;
  b->layer_ = &layer_of(b->engine());
  b->layer_->buttons.push_back(b);
}
void TouchInput::remove(TouchButton* b) {
  if (!b->layer_) return;
  auto& v = b->layer_->buttons;
  v.erase(std::remove(v.begin(), v.end(), b), v.end());
  b->layer_ = nullptr;
}
void TouchInput::add(LookPad* p) {
  if (p->layer_) return;
  p->layer_ = &layer_of(p->engine());
  p->layer_->pads.push_back(p);
}
void TouchInput::remove(LookPad* p) {
  if (!p->layer_) return;
  auto& v = p->layer_->pads;
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
  p->layer_ = nullptr;
}

float TouchInput::value(std::string_view axis) {
  const TouchLayer& l = layer();
  if (!l.any_held) return 0.f;  // the cars ask every step, mostly with nothing held
  for (const Slot& s : l.values)
    if (s.axis == axis) return s.value;
  return 0.f;
}

void TouchInput::install(Engine& e) {
  Engine* ep = &e;
  e.add_hook(Engine::Hook::input, [ep](float) { update(*ep); });
}

void TouchInput::update(const Engine& e) {
  TouchLayer& l = layer_of(e);
  const bool pressing = any_press_point();
  if (!pressing && l.at_rest && l.rest_presses == Input::presses_version() && l.sent_version == Input::axes_version())
    return;
  l.at_rest = !pressing;
  l.rest_presses = Input::presses_version();

  // Axes held last frame go back to 0 unless a button still holds them.
  for (Slot& s : l.values) s.value = 0.f;
  for (TouchButton* b : l.buttons) {
    if (b->axis.empty()) continue;
    if (b->slot_ < 0 || std::size_t(b->slot_) >= l.values.size() || l.values[std::size_t(b->slot_)].axis != b->axis)
      b->slot_ = slot_of(l.values, b->axis);
    float& v = l.values[std::size_t(b->slot_)].value;
    if (pressing && b->held()) v = std::clamp(v + b->value, -1.f, 1.f);
  }

  // Each pad keeps the finger that went down on it; the first pad that moves is the look.
  glm::vec2 look(0.f);
  bool looked = false;
  for (LookPad* p : l.pads) {
    const ui::Button* w = widget(*p, p->widget_);
    if (!w) {
      p->finger_.reset();
      continue;
    }
    if (p->finger_) {
      if (const auto at = press_point(*p->finger_)) {
        if (!looked) look = glm::vec2(at->x - p->last_.x, p->last_.y - at->y) * p->sensitivity;
        looked = true;
        p->last_ = *at;
      } else {
        p->finger_.reset();
      }
    }
    if (!p->finger_ && w->touch_started)
      if (const auto at = press_point(*w->touch_started)) {
        p->finger_ = *w->touch_started;
        p->last_ = *at;  // the touch itself is no movement
      }
  }

  l.now.clear();
  l.any_held = false;
  for (const Slot& s : l.values) {
    l.now.push_back(s.value);
    l.any_held = l.any_held || s.value != 0.f;
  }
  l.now.push_back(look.x);
  l.now.push_back(look.y);
  feed_actions(l);
  auto held = [](Action a) { return Controls::held(a) ? 1.f : 0.f; };
  l.now.push_back(held(Action::walk_forward));
  l.now.push_back(held(Action::walk_back));
  l.now.push_back(held(Action::walk_right));
  l.now.push_back(held(Action::walk_left));
  // The look actions turn as the pad's stick always did: their travel each frame.
  l.now.push_back(Controls::value(Action::look_right) - Controls::value(Action::look_left));
  l.now.push_back(Controls::value(Action::look_up) - Controls::value(Action::look_down));
  // Nothing touched the axes since the layer wrote these very values: they stand as they are.
  if (l.sent_version == Input::axes_version() && l.now.size() == l.sent.size() &&
      std::memcmp(l.now.data(), l.sent.data(), l.now.size() * sizeof(float)) == 0)
    return;

  std::size_t i = 0;
  for (const Slot& s : l.values) Input::set_axis(s.axis, l.now[i++], "touch");
  Input::set_axis("Mouse X", l.now[i++], "touch");
  Input::set_axis("Mouse Y", l.now[i++], "touch");
  Input::set_axis("Vertical", l.now[i++], "keyboard");
  Input::set_axis("Horizontal", l.now[i++], "keyboard");
  Input::set_axis("Fire1", l.now[i++], "keyboard");
  Input::set_axis("Fire2", l.now[i++], "keyboard");
  Input::set_axis("Mouse X", l.now[i++], "keyboard");
  Input::set_axis("Mouse Y", l.now[i++], "keyboard");
  std::swap(l.sent, l.now);
  l.sent_version = Input::axes_version();
}

}  // namespace engine
