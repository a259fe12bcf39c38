// The controls page's wait for a control: the next key binds, a left press elsewhere ends it
// unchanged, and an action number out of range is refused.
#include "frontend/ControlsPanel.h"

#include "front_fixture.h"
#include "platform/controls/controls.h"
#include "platform/input/input.h"

namespace {

using engine::Action;
using engine::Controls;
using engine::Input;

class ControlsPage : public fronttest::Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    open("PCMainMenu");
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
  page->rebind(horn);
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

}  // namespace
