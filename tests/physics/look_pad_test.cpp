// The look pad of the on-screen controls: a drag across it gives the look axes, in the
// direction of the drag, and nothing once the finger is up.
#include <gtest/gtest.h>

#include "physics/physics_fixture.h"
#include "platform/touch/look_pad.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace {

using engine::Input;

class LookPadTest : public ::testing::Test {
 protected:
  test::PhysicsScene s;
  engine::LookPad* pad = nullptr;

  // The right half of the screen, as the on-foot HUD lays it out.
  void SetUp() override {
    engine::Object& hud = s.e.create("hud");
    hud.add<engine::ui::Canvas>();
    engine::Object& o = s.e.create("look pad", &hud);
    o.add<engine::ui::Rect>(glm::vec2(1.f, 0.5f), glm::vec2(-320.f, 0.f), glm::vec2(640.f, 720.f));
    o.add<engine::ui::Button>();
    pad = &o.add<engine::LookPad>();
  }
  void TearDown() override { Input::reset(); }

  glm::vec2 look() const { return {Input::axis("Mouse X"), Input::axis("Mouse Y")}; }
  void press(glm::vec2 at) {
    Input::set_pointer(at);
    Input::set_pointer_button(0, true);
    s.steps(1);
  }
};

TEST_F(LookPadTest, ADragGivesTheLookAxesInItsDirectionScaledBySensitivity) {
  struct Case {
    glm::vec2 drag;  // canvas pixels per frame (y grows down the screen)
    float sensitivity;
    glm::vec2 expect;
  };
  const Case cases[] = {
      {{10.f, 0.f}, 0.1f, {1.f, 0.f}},    // right
      {{-20.f, 0.f}, 0.1f, {-2.f, 0.f}},  // left
      {{0.f, -10.f}, 0.1f, {0.f, 1.f}},   // up the screen is positive
      {{0.f, 30.f}, 0.1f, {0.f, -3.f}},   // down
      {{8.f, -4.f}, 0.5f, {4.f, 2.f}},    // diagonal, another sensitivity
  };
  for (const Case& c : cases) {
    pad->sensitivity = c.sensitivity;
    glm::vec2 at{900.f, 360.f};
    press(at);
    EXPECT_EQ(look(), glm::vec2(0.f)) << "the touch itself is no movement";
    for (int i = 0; i < 3; ++i) {
      at += c.drag;
      Input::set_pointer(at);
      s.steps(1);
      EXPECT_NEAR(look().x, c.expect.x, 1e-4f) << c.drag.x << "," << c.drag.y << " frame " << i;
      EXPECT_NEAR(look().y, c.expect.y, 1e-4f) << c.drag.x << "," << c.drag.y << " frame " << i;
    }
    s.steps(1);  // held still
    EXPECT_EQ(look(), glm::vec2(0.f));
    Input::set_pointer_button(0, false);
    s.steps(1);
  }
}

TEST_F(LookPadTest, ReleaseStopsTheLookAndANewTouchDoesNotJump) {
  press({900.f, 360.f});
  Input::set_pointer({950.f, 360.f});
  s.steps(1);
  ASSERT_GT(look().x, 0.f);

  Input::set_pointer_button(0, false);
  Input::set_pointer({1000.f, 300.f});  // lifted while still moving
  s.steps(1);
  EXPECT_EQ(look(), glm::vec2(0.f));
  EXPECT_FALSE(pad->held());
  for (int i = 0; i < 3; ++i) {  // the mouse wandering over the pad with no button down
    Input::set_pointer({1000.f + 10.f * float(i), 300.f});
    s.steps(1);
    EXPECT_EQ(look(), glm::vec2(0.f)) << i;
  }

  // Down again far from where the last drag ended: the first frame gives nothing.
  press({700.f, 600.f});
  EXPECT_TRUE(pad->held());
  EXPECT_EQ(look(), glm::vec2(0.f));
  Input::set_pointer({700.f, 590.f});
  s.steps(1);
  EXPECT_NEAR(look().y, 1.f, 1e-4f);
  EXPECT_NEAR(look().x, 0.f, 1e-4f);
}

TEST_F(LookPadTest, ATouchOutsideThePadLooksNowhere) {
  // The left half: the walking buttons' side. A press there holds its button, whose slide is the
  // button's (a press on nothing at all would be a drag of the pointer axes).
  engine::Object& walk = s.e.create("walk button", s.e.find("hud"));
  walk.add<engine::ui::Rect>(glm::vec2(0.f, 0.5f), glm::vec2(320.f, 0.f), glm::vec2(640.f, 720.f));
  walk.add<engine::ui::Button>();
  press({200.f, 360.f});
  Input::set_pointer({260.f, 300.f});
  s.steps(1);
  EXPECT_FALSE(pad->held());
  EXPECT_EQ(look(), glm::vec2(0.f));
}

TEST_F(LookPadTest, AHiddenPadGivesNothingEvenWhileItsFingerIsDown) {
  press({900.f, 360.f});
  pad->object().set_active(false);
  Input::set_pointer({950.f, 360.f});
  s.steps(1);
  EXPECT_EQ(look(), glm::vec2(0.f));
}

}  // namespace
