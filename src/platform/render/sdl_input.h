#pragma once
// SDL's events as the engine's input. Keys by their usual names ("W", "UpArrow", "Space",
// "Escape", ...), by position so WASD works on any layout; the game's packages read the keys
// themselves (the vehicle drives on WASD and the arrows, the touch-input package walks on them).
// The mouse and the first finger on the screen are the pointer, mapped onto the screen
// canvas (engine::Screen); every finger is also a touch, by the lowest id free when it went down
// (mouse events SDL makes up from fingers are dropped, so no finger counts twice). Moving the
// mouse with a button held, or sliding a finger, is a drag that engine::Input turns into "Mouse X"
// and "Mouse Y" (free movement must not turn the camera while the player reaches for a button),
// and two fingers pinching into "Mouse ScrollWheel"; the wheel gives "Mouse ScrollWheel" too.
// Game controllers give their buttons as keys of their own ("PadA", "PadStart", ...) and their
// sticks and triggers as the axes "PadLeftX", "PadLeftY" (up +), "PadRightX", "PadRightY",
// "PadLeftTrigger", "PadRightTrigger" (source "pad"), which the action map binds
// (engine::Controls); A also confirms. Rumble goes to every pad that has it.
// While a full-screen test ad shows, pointer presses go to its overlay instead of the game.
#include <functional>
#include <map>
#include <utility>
#include <set>
#include <string>

#include <glm/glm.hpp>

union SDL_Event;

namespace engine::render {

class GlWindow;

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  struct Actions {
    bool quit = false;
    bool toggle_fullscreen = false;
    bool focus_lost = false;
    bool confirm = false;  // a controller's A
  };
  void handle(const SDL_Event& ev, const GlWindow& window, Actions& out);
  // After the frame's events: the axes that come from held keys and sticks.
  void end_events();
  // Forget what is held (the window lost focus).
  void release_all();
  // A finger of SDL's, already mapped to the canvas, as a touch of the engine's. Finger ids are
  // only unique on their own touch device, so the device is part of the finger's name.
  enum class Finger { down, move, up };
  void finger(Finger what, long long sdl_id, glm::vec2 canvas, long long device = 0);

  static std::string key_name(int scancode);  // "" for keys the game has no name for

  // The driving directions the default bindings take from a controller's left stick (x right,
  // y up, -1..1) and triggers (0..1): the action map's press point over the same layout.
  struct StickKeys {
    bool w = false, a = false, s = false, d = false;
  };
  static StickKeys stick_keys(float x, float y, float left_trigger, float right_trigger);

  // Shakes every pad that can, at `strength` (0..1).
  void rumble(float strength, float seconds);

 private:
  void pointer_button(int button, bool down, glm::vec2 canvas);
  void pad_button(const char* name, bool down);

  std::map<std::string, int> pad_presses_;            // pads holding each pad button (several may)
  std::map<int, void*> controllers_;                  // by joystick instance id
  using FingerKey = std::pair<long long, long long>;  // SDL's touch device and finger id
  std::map<FingerKey, int> fingers_;                  // to touch ids
  FingerKey ad_finger_{0, 0};                         // the finger pressing a full-screen ad
  bool ad_finger_down_ = false;
  bool ad_press_ = false;
};

}  // namespace engine::render
