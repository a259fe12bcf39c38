// The touch layer writes its axes only when they would change; whatever else resets, clears or
// overwrites them, the next frame puts the held controls back.
#include <gtest/gtest.h>

#include "physics/physics_fixture.h"
#include "platform/touch/touch_button.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace {

using engine::Input;

struct TouchLayer : ::testing::Test {
  test::PhysicsScene s;
  engine::Object* pedal = nullptr;

  void SetUp() override {
    engine::Object& hud = s.e.create("hud");
    hud.add<engine::ui::Canvas>();
    pedal = &s.e.create("gas", &hud);
    pedal->add<engine::ui::Rect>(glm::vec2(1.f, 1.f), glm::vec2(-100.f, -100.f), glm::vec2(120.f, 120.f));
  }
  void TearDown() override { Input::reset(); }
  void hold_pedal() {
    Input::set_pointer({1180.f, 620.f});
    Input::set_pointer_button(0, true);
  }
};

TEST_F(TouchLayer, HeldControlsComeBackAfterAnythingElseTouchesTheirAxes) {
  pedal->add<engine::ui::Button>();
  pedal->add<engine::TouchButton>("Gas");
  hold_pedal();
  Input::set_key("W", true);
  s.steps(3);
  ASSERT_EQ(Input::axis("Gas"), 1.f);
  ASSERT_EQ(Input::axis("Vertical"), 1.f);

  struct Case {
    const char* what;
    void (*meddle)();
  };
  const Case cases[] = {
      {"the touch source cleared", [] { Input::clear_source("touch"); }},
      {"one axis cleared", [] { Input::clear_axis("Gas", "touch"); }},
      {"overwritten", [] { Input::set_axis("Gas", 0.f, "touch"); }},
      {"the keyboard source cleared", [] { Input::clear_source("keyboard"); }},
      {"a walking axis overwritten", [] { Input::set_axis("Vertical", 0.f, "keyboard"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.meddle();
    s.steps(1);
    EXPECT_EQ(Input::axis("Gas"), 1.f);
    EXPECT_EQ(Input::axis("Vertical"), 1.f);
  }

  // Everything released: both go back to 0 and stay there.
  Input::set_pointer_button(0, false);
  Input::set_key("W", false);
  s.steps(2);
  EXPECT_EQ(Input::axis("Gas"), 0.f);
  EXPECT_EQ(Input::axis("Vertical"), 0.f);
  EXPECT_EQ(engine::TouchInput::value("Gas"), 0.f);
}

TEST_F(TouchLayer, AWidgetAddedAfterTheControlIsStillRead) {
  auto& control = pedal->add<engine::TouchButton>("Gas");
  hold_pedal();
  s.steps(2);
  EXPECT_FALSE(control.held());  // no widget yet
  EXPECT_EQ(Input::axis("Gas"), 0.f);

  pedal->add<engine::ui::Button>();
  Input::set_pointer_button(0, false);  // the widget takes the press that comes after it
  s.steps(1);
  hold_pedal();
  s.steps(2);
  EXPECT_TRUE(control.held());
  EXPECT_EQ(Input::axis("Gas"), 1.f);

  // Another axis name for the same control: the new one is held, the old one let go.
  control.axis = "Brake";
  s.steps(1);
  EXPECT_EQ(Input::axis("Brake"), 1.f);
  EXPECT_EQ(Input::axis("Gas"), 0.f);
}

}  // namespace
