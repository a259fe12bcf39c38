#pragma once
// Keys, axes and the pointer, as the window (or the runner) reports them; read by the game.
// Each engine has its own: these act on the current engine's.
//
// Axes have several sources ("keyboard", "touch", "script", ...); an axis reads the value of
// largest magnitude among them, plus this frame's movement for the pointer axes.
// Key names follow the usual key-code names: "W", "A", "UpArrow", "Space", "LeftAlt",
// "LeftControl", "Escape", "H", "R", "Return", "F11".
// The pointer is in canvas coordinates (1280x720, origin top left); buttons 0 left, 1 right, 2 middle.
// Fingers on a touch screen are touches, by small ids the window gives them (0, 1, ...). The first
// finger down while the mouse's left button is up is also the pointer with button 0, until it
// lifts, so menus and sliders work by touch as by mouse; the other fingers are touches only.
//
// Dragging gives the pointer axes, in the window and headless alike: the mouse moved with a button
// held, or one finger slid, adds its movement to "Mouse X" and "Mouse Y" (`drag_per_unit` a canvas
// unit, x right and y up), and two fingers pinching apart or together add the change of their
// distance to "Mouse ScrollWheel" (`pinch_per_unit`; apart zooms in, as the wheel turned away
// does). A press that went down on a control (claim()) drags the control, not the axes: a finger
// holding a walking button or the look pad, the mouse pressing a button or a slider.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Input {
 public:
  static float axis(std::string_view name);
  static void set_axis(std::string_view name, float value, std::string_view source = "script");
  static void clear_axis(std::string_view name, std::string_view source = "script");
  static void clear_source(std::string_view source);
  static void add_axis_delta(std::string_view name, float delta);  // "Mouse X", "Mouse ScrollWheel"
  static constexpr float drag_per_unit = 0.1f;
  static constexpr float pinch_per_unit = 0.0025f;
  static constexpr float wheel_per_notch = 0.1f;  // "Mouse ScrollWheel" for one notch of the wheel
  // Grows whenever an axis value of any source is set to something else, cleared or reset: a
  // source that finds it where it left it knows its values still stand.
  static std::uint64_t axes_version();

  static bool key(std::string_view name);                 // held
  static bool key_down(std::string_view name);            // went down this frame
  static bool key_up(std::string_view name);              // went up this frame
  static void set_key(std::string_view name, bool down);  // takes effect at the next frame's start

  static glm::vec2 pointer();
  static bool pointer_held(int button = 0);
  static bool pointer_down(int button = 0);
  static bool pointer_up(int button = 0);
  static void set_pointer(glm::vec2 canvas_position);
  static void set_pointer_button(int button, bool down);  // takes effect at the next frame's start

  struct Touch {
    int id = 0;
    glm::vec2 position{0.f};  // canvas coordinates
    bool down = false;        // went down this frame
    bool up = false;          // lifted this frame: listed for this frame only, no longer held
  };
  // The fingers of this frame, in the order they went down.
  static const std::vector<Touch>& touches();
  static const Touch* touch(int id);
  // Each takes effect at the next frame's start; ids below 0 are refused. A finger that goes down
  // again while down only moves, and moving or lifting one that is not down does nothing.
  static void touch_down(int id, glm::vec2 canvas_position);
  static void touch_move(int id, glm::vec2 canvas_position);
  static void touch_up(int id, glm::vec2 canvas_position);
  // Button 0 and the pointer belong to a finger now, not the mouse.
  static bool pointer_is_finger();
  // The press of finger `id` (or mouse_id, the mouse's), down this frame, went down on a control:
  // until it lifts its movement is the control's, not the pointer axes'.
  static void claim(int id);
  // The id of the mouse among press points (touches and the mouse's left button).
  static constexpr int mouse_id = -1;

  // Grows whenever a frame's start finds a key, a pointer button or a touch changed (down, up,
  // moved), and on reset: a reader that finds it as it left it knows nothing was pressed anew.
  static std::uint64_t presses_version();

  // The input stage of a frame: queued presses and releases become this frame's edges.
  static void begin_frame();
  static void reset();  // everything released (tests, focus loss)
};

}  // namespace engine
