// The controls page's wait for a control: a click on an action (pressed and let go within one
// frame, as a quick mouse does) starts it, the next key binds, a left press elsewhere ends it
// unchanged, and an action number out of range is refused.
#include "frontend/ControlsPanel.h"
#include "frontend/PCMainUI.h"

#include "front_fixture.h"
#include "platform/controls/controls.h"
#include "platform/input/input.h"
#include "platform/ui/rect.h"

namespace {

using engine::Action;
using engine::Controls;
using engine::Input;

class ControlsPage : public fronttest::Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    prefs().set_int(keys::FlagPannelShowAtStart, 1);
    PCMainUI::isShowOpenAd = false;
    open("PCMainMenu");
    advance(7.0);  // the menu's opening overlay gone, as when a player reaches the settings
    ASSERT_TRUE(active("PCMainMenuPannel"));
    page = e().find("ControlsController")->get<ControlsPanel>();
    ASSERT_TRUE(page);
    page->open_controls();
  }
  void TearDown() override { Input::reset(); }
  void tap_key(const char* k) {
    Input::set_key(k, true);
    session.frame();
    Input::set_key(k, false);
    session.frame();
  }
  std::string caption(int n) { return get<engine::ui::Text>("Binding[" + std::to_string(n) + "] Label").text; }
  ControlsPanel* page = nullptr;
};

TEST_F(ControlsPage, TheNextKeyBindsAndAPressElsewhereEndsTheWait) {
  const int horn = int(Action::horn);
  const glm::vec2 at = object("Binding[5]").get<engine::ui::Rect>()->box().center();
  Input::set_pointer(at);
  Input::set_pointer_button(0, true);
  Input::set_pointer_button(0, false);
  session.frame();
  EXPECT_EQ(page->waiting(), horn) << "its own click does not end the wait";
  EXPECT_EQ(caption(horn), "Press a key or pad button");
  session.frame();
  EXPECT_EQ(page->waiting(), horn);
  tap_key("J");
  EXPECT_EQ(page->waiting(), -1);
  EXPECT_EQ(Controls::bindings(Action::horn), (std::vector<std::string>{"J", "PadX"}));
  EXPECT_EQ(caption(horn), "J, Pad X");

  page->rebind(horn);
  session.frame();
  Input::set_pointer({20.f, 20.f});
  Input::set_pointer_button(0, true);
  session.frame();
  Input::set_pointer_button(0, false);
  session.frame();
  EXPECT_EQ(page->waiting(), -1);
  tap_key("K");
  EXPECT_EQ(caption(horn), "J, Pad X") << "the press away ended the wait";

  const std::size_t mark = engine::Log::mark();
  page->rebind(18);
  page->rebind(-1);
  EXPECT_EQ(page->waiting(), -1);
  int errors = 0;
  for (const auto& l : engine::Log::since(mark)) errors += l.level == engine::LogLevel::error;
  EXPECT_EQ(errors, 2);
  page->reset_controls();
  EXPECT_EQ(caption(horn), "H, Pad X");
}

// Pause's only key, pressed for walking whose W and Up also accelerate, is not taken: the button
// still asks, and the next key binds.
TEST_F(ControlsPage, PausesOnlyKeyLeavesTheWaitOn) {
  const int walk = int(Action::walk_forward);
  page->rebind(walk);
  session.frame();
  tap_key("Escape");
  EXPECT_EQ(page->waiting(), walk);
  EXPECT_EQ(caption(walk), "Press a key or pad button");
  EXPECT_EQ(Controls::bindings(Action::pause), (std::vector<std::string>{"Escape", "PadStart"}));
  EXPECT_EQ(Controls::bindings(Action::walk_forward), (std::vector<std::string>{"W", "UpArrow", "PadLeftStickUp"}));
  tap_key("K");
  EXPECT_EQ(page->waiting(), -1);
  EXPECT_EQ(caption(walk), "K, LS up");
  EXPECT_EQ(caption(int(Action::pause)), "Escape, Start");
}

}  // namespace
