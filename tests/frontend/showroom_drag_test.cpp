// The menu's showroom turns as a player drags it: the mouse's left button or a finger swings the
// orbit camera round the car, the wheel, a pinch or Alt+Ctrl with the middle button dragged zoom
// it, and a press on a menu button stays the button's. All through the engine's input, as the
// window feeds it.
#include "front_fixture.h"

#include <functional>

#include "gameplay/CameraRotate.h"
#include "platform/input/input.h"
#include "platform/ui/rect.h"

namespace {

using engine::Input;
using fronttest::Game;

class ShowroomDrag : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    prefs().set_int(keys::FlagPannelShowAtStart, 1);
    open("PCMainMenu");
    advance(10.0);
    ASSERT_TRUE(active("PCMainMenuPannel"));
    orbit = object("MenuCamera").get<CameraRotate>();
    ASSERT_TRUE(orbit);
  }
  void TearDown() override { Input::reset(); }
  void frame() { session.frame(); }

  CameraRotate* orbit = nullptr;
};

constexpr glm::vec2 showroom{900.f, 420.f};  // right of the menu's column: the car on its stage

struct Gesture {
  const char* what;
  std::function<void(ShowroomDrag&, int step)> act;  // steps 0..11: down, ten moves, up
  float yaw;                                         // degrees turned while it lasts
  bool zooms_in;                                     // the distance it heads for shrinks
};

TEST_F(ShowroomDrag, DragsSwingTheCameraAndPinchesAndTheWheelZoomIt) {
  auto button_centre = [&] { return object("Menu Play").get<engine::ui::Rect>()->box().center(); };
  const Gesture gestures[] = {
      // 20 canvas units a frame: 2 of "Mouse X", 8 degrees a frame at the camera's speed.
      {"the mouse's left button",
       [](ShowroomDrag&, int i) {
         Input::set_pointer(showroom + glm::vec2(20.f * float(std::min(i, 10)), 0.f));
         if (i == 0 || i == 11) Input::set_pointer_button(0, i == 0);
       },
       80.f, false},
      {"a finger",
       [](ShowroomDrag&, int i) {
         const glm::vec2 at = showroom + glm::vec2(-20.f * float(std::min(i, 10)), 0.f);
         if (i == 0) Input::touch_down(0, at);
         else if (i == 11) Input::touch_up(0, at);
         else Input::touch_move(0, at);
       },
       -80.f, false},
      {"a press on a menu button",
       [&](ShowroomDrag&, int i) {
         Input::set_pointer(button_centre() + glm::vec2(2.f * float(std::min(i, 10)), 0.f));
         if (i == 0) Input::set_pointer_button(0, true);
         if (i == 11) {
           Input::set_pointer({1270.f, 710.f});  // let go off it: no click
           Input::set_pointer_button(0, false);
         }
       },
       0.f, false},
      {"two fingers pinching apart",
       [](ShowroomDrag&, int i) {
         const float half = 100.f + 10.f * float(std::min(i, 10));
         for (int f = 0; f < 2; ++f) {
           const glm::vec2 at = showroom + glm::vec2(f == 0 ? -half : half, 0.f);
           if (i == 0) Input::touch_down(f, at);
           else if (i == 11) Input::touch_up(f, at);
           else Input::touch_move(f, at);
         }
       },
       0.f, true},
      {"Alt and Control held, the middle button dragged up",
       [](ShowroomDrag&, int i) {
         Input::set_pointer(showroom + glm::vec2(0.f, -10.f * float(std::min(i, 10))));
         if (i == 0 || i == 11) {
           Input::set_key("LeftAlt", i == 0);
           Input::set_key("LeftControl", i == 0);
           Input::set_pointer_button(2, i == 0);
         }
       },
       0.f, true},
  };
  // The wheel, one notch away from the player: 8 % nearer.
  const float start = orbit->desired_distance();
  ASSERT_GT(start * 0.92f, orbit->minDistance);
  Input::add_axis_delta("Mouse ScrollWheel", Input::wheel_per_notch);
  frame();
  EXPECT_NEAR(orbit->desired_distance(), start * 0.92f, 1e-3f);

  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.what);
    const float yaw = orbit->yaw(), distance = orbit->desired_distance();
    for (int i = 0; i < 11; ++i) {
      g.act(*this, i);
      frame();
    }
    EXPECT_NEAR(orbit->yaw() - yaw, g.yaw, 0.01f);
    if (g.zooms_in) EXPECT_LT(orbit->desired_distance(), std::max(distance * 0.8f, orbit->minDistance + 1e-3f));
    else EXPECT_FLOAT_EQ(orbit->desired_distance(), distance);
    g.act(*this, 11);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(active("PCMainMenuPannel")) << "nothing was pressed";
  }
}

}  // namespace
