/*
 * Turns SDL events into calls on Input and collects the few meant for the application, such as
 * quitting or losing focus, in an Actions value. handle takes one event at a time: keys, mouse and
 * fingers go on at once, while controller buttons are first counted per name so that several pads
 * can share one key. Sticks and triggers are not taken from events but polled in end_events, which
 * belongs after the frame's last handle call. A primary press that starts under a full-screen ad
 * is remembered here, so that its release goes to AdOverlay and not to Input.
 */
#include "platform/render/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/controls/control.h"
#include "platform/input/input.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/gl_window.h"

namespace engine::render {
namespace {

constexpr float stick_dead_zone = 0.15f;

// Rescales what lies beyond the dead zone so the value grows from 0 without a jump: 0.15 gives 0,
// 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and 1 stays 1. Negative values mirror this.
float stick(SDL_GameController* c, SDL_GameControllerAxis a) {
  float v = float(SDL_GameControllerGetAxis(c, a)) / 32767.f;
  // SDL's axes reach down to -32768, which would come out slightly below -1.
  v = std::clamp(v, -1.f, 1.f);
  if (std::abs(v) < stick_dead_zone) return 0.f;
  return (v - std::copysign(stick_dead_zone, v)) / (1.f - stick_dead_zone);
}

// Null means the button has no key name, and handle then passes nothing on for it.
const char* button_key(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "PadA";
    case SDL_CONTROLLER_BUTTON_B: return "PadB";
    case SDL_CONTROLLER_BUTTON_X: return "PadX";
    case SDL_CONTROLLER_BUTTON_Y: return "PadY";
    case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
    case SDL_CONTROLLER_BUTTON_START: return "PadStart";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "PadLeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "PadRightStick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PadLeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "PadRightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "PadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "PadRight";
    default: return nullptr;
  }
}

}  // namespace

SdlInput::SdlInput() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  // The index i serves only to open the pad. The map is keyed by instance id, because that is what
  // a removal event carries.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i))
      if (SDL_GameController* c = SDL_GameControllerOpen(i))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
}

SdlInput::~SdlInput() {
  // The handles belong to the controller subsystem, so they are closed before it quits.
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The ranges rely on SDL numbering A to Z, 1 to 9 and F1 to F12 without gaps: the scancode two
// after SDL_SCANCODE_1 gives "Alpha3".
std::string SdlInput::key_name(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return std::string(1, char('A' + (sc - SDL_SCANCODE_A)));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return std::string("Alpha").append(std::to_string(1 + sc - SDL_SCANCODE_1));
  // SDL puts 0 after 9, so it cannot share the sum above, which would name it "Alpha10".
  if (sc == SDL_SCANCODE_0) return "Alpha0";
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return std::string("F").append(std::to_string(1 + sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_UP: return "UpArrow";
    case SDL_SCANCODE_DOWN: return "DownArrow";
    case SDL_SCANCODE_LEFT: return "LeftArrow";
    case SDL_SCANCODE_RIGHT: return "RightArrow";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_RETURN: return "Return";
    case SDL_SCANCODE_KP_ENTER: return "KeypadEnter";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_LSHIFT: return "LeftShift";
    case SDL_SCANCODE_RSHIFT: return "RightShift";
    case SDL_SCANCODE_LCTRL: return "LeftControl";
    case SDL_SCANCODE_RCTRL: return "RightControl";
    case SDL_SCANCODE_LALT: return "LeftAlt";
    case SDL_SCANCODE_RALT: return "RightAlt";
    default: return {};
  }
}

// The position is set before the button, so a press or release is seen where it happened. Only
// button 0 can belong to the ad; the others go straight to Input.
void SdlInput::pointer_button(int button, bool down, glm::vec2 p) {
  Input::set_pointer(p);
  if (button == 0) {
    // A full-screen ad covers the game: its presses stay with the overlay.
    if (down && AdOverlay::full_screen_showing()) {
      ad_press_ = true;
      return;
    }
    // What decides is where the press began, not whether the ad still shows. A press made in the
    // game before the ad appeared is still released in the game.
    if (!down && ad_press_) {
      ad_press_ = false;
      AdOverlay::release(p);
      return;
    }
  }
  Input::set_pointer_button(button, down);
}

void SdlInput::finger(Finger what, long long sdl_id, glm::vec2 p, long long device) {
  const FingerKey key{device, sdl_id};
  // A full-screen ad covers the game: the finger pressing it stays with the overlay.
  if (ad_finger_down_ && key == ad_finger_) {
    // Moves of this finger are swallowed; only its lift reaches the overlay.
    if (what == Finger::up) {
      ad_finger_down_ = false;
      AdOverlay::release(p);
    }
    return;
  }
  auto it = fingers_.find(key);
  if (it == fingers_.end()) {
    // A finger whose press was swallowed by an ad, or forgotten by release_all, may still move or
    // lift. Ignoring it keeps Input from getting a move or an up for a touch that never went down.
    if (what != Finger::down) return;
    if (AdOverlay::full_screen_showing()) {
      // One press at a time belongs to the ad, be it finger or mouse. Further fingers are dropped,
      // and their later moves and lifts end at the check above.
      if (!ad_finger_down_ && !ad_press_) {
        ad_finger_down_ = true;
        ad_finger_ = key;
      }
      return;
    }
    // With ids 0, 1 and 2 held, lifting 1 makes the next finger 1 again.
    int id = 0;  // the lowest free: ids stay small however many fingers come and go
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_.emplace(key, id);
    Input::touch_down(id, p);
  } else if (what == Finger::up) {
    // The id is read from the entry, so the touch ends before the entry is erased.
    Input::touch_up(it->second, p);
    fingers_.erase(it);
  } else {
    // A repeated down for a finger already held also lands here and counts as a move.
    Input::touch_move(it->second, p);
  }
}

// Flags in `out` are only ever set here, so one Actions can gather a whole frame's events; the
// caller has to start each round with a fresh one.
void SdlInput::handle(const SDL_Event& ev, const GlWindow& window, Actions& out) {
  switch (ev.type) {
    case SDL_QUIT: out.quit = true; break;
    case SDL_WINDOWEVENT:
      // Hidden (a browser tab in the background, a minimized window) counts as leaving it.
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_HIDDEN ||
          ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
        out.focus_lost = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key repeats its down event; without this, holding F11 would ask for the fullscreen
      // switch again and again.
      if (ev.key.repeat) break;
      const bool down = ev.type == SDL_KEYDOWN;
      if (down && ev.key.keysym.scancode == SDL_SCANCODE_F11) out.toggle_fullscreen = true;
      const std::string name = key_name(ev.key.keysym.scancode);
      if (name.empty()) break;
      Input::set_key(name, down);
      break;
    }
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      // Held buttons make the movement a drag: the engine's input turns it into the look axes.
      Input::set_pointer(window.to_canvas({float(ev.motion.x), float(ev.motion.y)}));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL numbers the buttons left 1, middle 2, right 3, while 1 is right and 2 is middle here,
      // so subtracting one would swap them.
      const int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                    : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                    : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
      if (b < 0) break;
      pointer_button(b, ev.type == SDL_MOUSEBUTTONDOWN, window.to_canvas({float(ev.button.x), float(ev.button.y)}));
      break;
    }
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      Input::add_axis_delta("Mouse ScrollWheel", float(ev.wheel.y) * Input::wheel_per_notch);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, so they are scaled first: 0.5
      // across an 800 wide window is 400.
      const glm::ivec2 ws = window.window_size();
      const glm::vec2 p = window.to_canvas({ev.tfinger.x * float(ws.x), ev.tfinger.y * float(ws.y)});
      finger(ev.type == SDL_FINGERDOWN ? Finger::down
             : ev.type == SDL_FINGERUP ? Finger::up
                                       : Finger::move,
             (long long)ev.tfinger.fingerId, p, (long long)ev.tfinger.touchId);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, good only for opening; in the removal event below it is
      // the instance id.
      if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(ev.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        controllers_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
      // The button still goes on as "PadA" as well.
      if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_A && down) out.confirm = true;
      if (const char* k = button_key(ev.cbutton.button)) pad_button(k, down);
      break;
    }
    default: break;
  }
}

// The comparisons are strict, so a value exactly at the press point does not count. Opposite
// directions can both be true, as with the stick pushed up and the left trigger pulled.
SdlInput::StickKeys SdlInput::stick_keys(float x, float y, float lt, float rt) {
  constexpr float press = Control::press;
  StickKeys k;
  k.w = y > press || rt > press;
  k.s = y < -press || lt > press;
  k.d = x > press;
  k.a = x < -press;
  return k;
}

// Input hears only the first press and the last release. If two pads press A, the count goes 1, 2
// and the key is set once; it is cleared when both have let go.
void SdlInput::pad_button(const char* name, bool down) {
  int& n = pad_presses_[name];
  const bool was = n > 0;
  // A release can arrive after release_all has cleared the counts. Without the floor the count
  // would drop to -1, and the next press would only bring it to 0 and be lost.
  n = std::max(0, n + (down ? 1 : -1));
  if (was != (n > 0)) Input::set_key(name, n > 0);
}

void SdlInput::end_events() {
  // Several pads add up; the action map reads these as the pad's axes.
  float lx = 0.f, ly = 0.f, rx = 0.f, ry = 0.f, lt = 0.f, rt = 0.f;
  for (auto& [id, p] : controllers_) {
    auto* c = static_cast<SDL_GameController*>(p);
    lx += stick(c, SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's stick Y grows downwards, so it is negated to make up positive.
    ly += -stick(c, SDL_CONTROLLER_AXIS_LEFTY);
    rx += stick(c, SDL_CONTROLLER_AXIS_RIGHTX);
    ry += -stick(c, SDL_CONTROLLER_AXIS_RIGHTY);
    // Triggers take the strongest pull instead of a sum.
    lt = std::max(lt, stick(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    rt = std::max(rt, stick(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  }
  const std::pair<const char*, float> axes[] = {{"PadLeftX", lx},  {"PadLeftY", ly},       {"PadRightX", rx},
                                                {"PadRightY", ry}, {"PadLeftTrigger", lt}, {"PadRightTrigger", rt}};
  // Two sticks pushed fully the same way sum to 2, hence the clamp. The axes are sent even at 0,
  // so they return to rest once the last pad is gone.
  for (auto [name, v] : axes) Input::set_axis(name, std::clamp(v, -1.f, 1.f), "pad");
}

void SdlInput::rumble(float strength, float seconds) {
  // Clamped before the cast, since a float outside the integer's range has no defined conversion.
  // A strength of 0.5 gives 32767, and a rumble lasts at most 5000 ms.
  const auto level = Uint16(std::clamp(strength, 0.f, 1.f) * 65535.f);
  const auto ms = Uint32(std::clamp(seconds, 0.f, 5.f) * 1000.f);
  // Pads without motors answer -1: nothing to do for them.
  for (auto& [id, p] : controllers_) SDL_GameControllerRumble(static_cast<SDL_GameController*>(p), level, level, ms);
}

// Clears only the records kept here and sends nothing to Input. Pads stay open, and a finger still
// on the screen is ignored until it goes down anew.
void SdlInput::release_all() {
  pad_presses_.clear();
  fingers_.clear();
  ad_finger_down_ = false;
  ad_press_ = false;
}

}  // namespace engine::render
