/*
 * Turns a control's name into a reading. Fixed tables tell stick and trigger halves, pad buttons
 * and mouse buttons apart, and a name that is neither a half nor a mouse button goes to Input as a
 * key, pad buttons included. The same tables build one list of names, which serves both
 * enumeration and the check that a keyboard or mouse name exists. Nothing here remembers an
 * earlier frame, so a half has a value but no edge, and Controls works its edges out by comparing
 * frames.
 */
#include "platform/controls/control.h"

#include <algorithm>
#include <utility>
#include <cctype>
#include <vector>

#include "platform/input/input.h"

namespace engine {
namespace {

// One direction of a pad axis, treated as a control of its own. Multiplying the axis by `sign`
// makes travel in that direction positive; both triggers use 1.
struct Half {
  std::string_view name, axis;
  float sign;
};
constexpr Half halves[] = {
    {"PadLeftStickUp", "PadLeftY", 1.f},       {"PadLeftStickDown", "PadLeftY", -1.f},
    {"PadLeftStickLeft", "PadLeftX", -1.f},    {"PadLeftStickRight", "PadLeftX", 1.f},
    {"PadRightStickUp", "PadRightY", 1.f},     {"PadRightStickDown", "PadRightY", -1.f},
    {"PadRightStickLeft", "PadRightX", -1.f},  {"PadRightStickRight", "PadRightX", 1.f},
    {"PadLeftTrigger", "PadLeftTrigger", 1.f}, {"PadRightTrigger", "PadRightTrigger", 1.f},
};
constexpr std::string_view pad_buttons[] = {
    "PadA",         "PadB",          "PadX",  "PadY",    "PadStart", "PadBack", "PadLeftShoulder", "PadRightShoulder",
    "PadLeftStick", "PadRightStick", "PadUp", "PadDown", "PadLeft",  "PadRight"};
// The order matters: mouse_button() returns the index plus one.
constexpr std::string_view mouse_buttons[] = {"MouseRight", "MouseMiddle"};  // pointer buttons 1, 2

// Matches the whole name, so "PadLeftStick", the click, is not taken for "PadLeftStickUp". The
// pointer stays valid because the table is static; null means the name is no half.
const Half* half(std::string_view n) {
  for (const Half& h : halves)
    if (h.name == n) return &h;
  return nullptr;
}

int mouse_button(std::string_view n) {
  for (int i = 0; i < 2; ++i)
    if (mouse_buttons[i] == n) return i + 1;
  return -1;
}

// Built on the first call and kept for the program's life, so the spans handed out by all() and
// sticks() stay valid.
const std::vector<std::string>& names() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> v;
    for (char c = 'A'; c <= 'Z'; ++c) v.emplace_back(1, c);
    for (int i = 0; i <= 9; ++i) v.push_back("Alpha" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) v.push_back("F" + std::to_string(i));
    for (const char* k :
         {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space", "Return", "KeypadEnter", "Escape", "Tab",
          "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt"})
      v.emplace_back(k);
    for (auto m : mouse_buttons) v.emplace_back(m);
    for (auto b : pad_buttons) v.emplace_back(b);
    // The halves must be added last, since sticks() cuts them off the end by count.
    for (const Half& h : halves) v.emplace_back(h.name);
    return v;
  }();
  return list;
}

}  // namespace

std::span<const std::string> Control::all() { return names(); }

std::span<const std::string> Control::sticks() {
  constexpr std::size_t n = std::size(halves);
  return std::span<const std::string>(names()).last(n);
}

Control::Kind Control::kind(std::string_view n) {
  // Pad names are settled here, before the search below: the full list holds them too and would
  // report them as keyboard.
  if (n.starts_with("Pad")) {
    if (half(n) || std::find(std::begin(pad_buttons), std::end(pad_buttons), n) != std::end(pad_buttons))
      return Kind::pad;
    return Kind::none;
  }
  const auto& v = names();
  return std::find(v.begin(), v.end(), n) != v.end() ? Kind::keyboard : Kind::none;
}

bool Control::is_axis(std::string_view n) { return half(n) != nullptr; }

float Control::value(std::string_view n) {
  // Opposite halves share an axis, and the clamp silences the one pointing away. With PadLeftX at
  // -0.7, "PadLeftStickLeft" gives 0.7 and "PadLeftStickRight" gives -0.7, clamped to 0.
  if (const Half* h = half(n)) return std::clamp(Input::axis(h->axis) * h->sign, 0.f, 1.f);
  if (const int b = mouse_button(n); b > 0) return Input::pointer_held(b) ? 1.f : 0.f;
  return Input::key(n) ? 1.f : 0.f;
}

bool Control::went_down(std::string_view n) {
  // False here means "not answered", not "no edge": callers test is_axis() first and compare the
  // axes pressed this frame and last.
  if (half(n)) return false;
  if (const int b = mouse_button(n); b > 0) return Input::pointer_down(b);
  return Input::key_down(n);
}

bool Control::went_up(std::string_view n) {
  if (half(n)) return false;
  if (const int b = mouse_button(n); b > 0) return Input::pointer_up(b);
  return Input::key_up(n);
}

std::string Control::label(std::string_view n) {
  // The pad's parts by the short names printed on pads and in manuals.
  static constexpr std::pair<std::string_view, std::string_view> pad[] = {{"PadLeftTrigger", "LT"},
                                                                          {"PadRightTrigger", "RT"},
                                                                          {"PadLeftShoulder", "LB"},
                                                                          {"PadRightShoulder", "RB"},
                                                                          {"PadLeftStick", "LS click"},
                                                                          {"PadRightStick", "RS click"},
                                                                          {"PadLeftStickUp", "LS up"},
                                                                          {"PadLeftStickDown", "LS down"},
                                                                          {"PadLeftStickLeft", "LS left"},
                                                                          {"PadLeftStickRight", "LS right"},
                                                                          {"PadRightStickUp", "RS up"},
                                                                          {"PadRightStickDown", "RS down"},
                                                                          {"PadRightStickLeft", "RS left"},
                                                                          {"PadRightStickRight", "RS right"},
                                                                          {"PadStart", "Start"},
                                                                          {"PadBack", "Back"},
                                                                          {"PadUp", "D-pad up"},
                                                                          {"PadDown", "D-pad down"},
                                                                          {"PadLeft", "D-pad left"},
                                                                          {"PadRight", "D-pad right"}};
  // Pad names missing from the table, such as "PadA", fall through to the word splitting below.
  for (const auto& [name, short_name] : pad)
    if (name == n) return std::string(short_name);
  std::string name(n);
  // Drops the five letters of "Alpha", so "Alpha7" reads "7".
  if (name.starts_with("Alpha")) return name.substr(5);
  if (name.size() <= 3) return name;  // "W", "F11"
  // "PadLeftStickUp" -> "Pad left stick up": a word at each capital; a letter alone stays ("Pad A").
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i > 0 && std::isupper(static_cast<unsigned char>(c))) {
      // The end-of-name test comes first, so name[i + 1] is read only when it exists. In "PadA"
      // the A is last and stays a capital; in "UpArrow" the A is followed by "r", giving "Up
      // arrow".
      const bool alone = i + 1 == name.size() || std::isupper(static_cast<unsigned char>(name[i + 1]));
      out += ' ';
      out += alone ? c : char(std::tolower(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
