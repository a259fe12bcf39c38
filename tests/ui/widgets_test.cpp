/*
 * Builds a small interface in code and asks it two things: where a rectangle ends up, and which
 * widget answers a pointer. The fixture's engine and canvas are new for each test, while Input,
 * UiSystem and Screen are static and outlive one, so they are reset by hand. Pointer tests either
 * call UiSystem::tap directly or feed Input and run frames through a hook. Canvas units are pixels
 * of a 1280 x 720 screen, with y growing downwards.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct UiFixture : ::testing::Test {
  Engine e;
  Object* canvas = nullptr;
  int clicks_a = 0, clicks_b = 0;
  void SetUp() override {
    // Input and UiSystem hold static state, so a pointer left down by one test would otherwise
    // still be down in the next.
    Input::reset();
    UiSystem::reset();
    canvas = &e.create("Canvas");
    canvas->add<Canvas>();
  }
  // Puts a 200 x 80 button centred on `pos`, measured from the canvas's top left corner: at {100,
  // 100} it covers x 0 to 200 and y 60 to 140. The click handler keeps the raw `counter` pointer,
  // so the counter has to outlive the button.
  Object& button(const char* name, glm::vec2 pos, int* counter, Object* parent = nullptr) {
    auto& o = e.create(name, parent ? parent : canvas);
    o.add<Rect>(glm::vec2(0.f), pos, glm::vec2(200.f, 80.f));
    o.add<Image>();
    o.add<Button>().bind(name, [counter] { ++*counter; });
    return o;
  }
};

// The right edge lies at 1280 - 20 = 1260, so a panel 200 wide starts at 1060. The child stretches
// over the panel less 10 on each side: its left is 1070, its bottom 20 + 100 - 10 = 110.
TEST_F(UiFixture, RectsFollowAnchorsAndParents) {
  auto& panel = e.create("panel", canvas);
  auto& r = panel.add<Rect>(glm::vec2(1.f, 0.f), glm::vec2(-20.f, 20.f), glm::vec2(200.f, 100.f));
  r.pivot = {1.f, 0.f};  // top right corner, 20 px in
  Box b = r.box();
  EXPECT_FLOAT_EQ(b.min.x, 1060.f);
  EXPECT_FLOAT_EQ(b.min.y, 20.f);
  auto& child = e.create("child", &panel);
  auto& c = child.add<Rect>();
  c.stretch = true;
  c.margins = {10.f, 10.f, 10.f, 10.f};
  Box cb = c.box();
  EXPECT_FLOAT_EQ(cb.min.x, 1070.f);
  EXPECT_FLOAT_EQ(cb.max.y, 110.f);
}

// On a screen of another shape than 16:9 the canvas grows: what is anchored to an edge keeps
// to that edge, what is centred stays in the middle, and a world-space canvas is not moved.
TEST_F(UiFixture, AnchorsFollowTheScreensShape) {
  auto& corner = e.create("corner", canvas);
  auto& cr = corner.add<Rect>(glm::vec2(1.f, 1.f), glm::vec2(-20.f, -20.f), glm::vec2(200.f, 100.f));
  cr.pivot = {1.f, 1.f};
  auto& middle = e.create("middle", canvas);
  auto& mr = middle.add<Rect>(glm::vec2(0.5f), glm::vec2(0.f), glm::vec2(100.f, 100.f));
  auto& cover = e.create("cover", canvas);
  auto& fr = cover.add<Rect>();
  fr.stretch = true;
  auto& world = e.create("world");
  world.add<Canvas>().world_space = true;
  auto& bar = e.create("bar", &world);
  auto& br = bar.add<Rect>(glm::vec2(1.f, 0.5f), glm::vec2(0.f), glm::vec2(100.f, 100.f));
  struct Case {
    glm::ivec2 pixels;
    // The canvas never gets smaller than 1280 x 720; the longer direction grows. 2560 x 1080 keeps
    // the height and gives 720 * 2560 / 1080 = 1706.667; 1024 x 768 keeps the width and gives 1280
    // * 768 / 1024 = 960.
    glm::vec2 canvas;
  } cases[] = {{{1280, 720}, {1280, 720}}, {{2560, 1080}, {1706.667f, 720}}, {{1024, 768}, {1280, 960}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels.x);
    Screen::set_pixels(c.pixels);
    EXPECT_NEAR(cr.box().max.x, c.canvas.x - 20.f, 0.01f);
    EXPECT_NEAR(cr.box().max.y, c.canvas.y - 20.f, 0.01f);
    EXPECT_NEAR(mr.box().center().x, c.canvas.x * 0.5f, 0.01f);
    EXPECT_NEAR(mr.box().center().y, c.canvas.y * 0.5f, 0.01f);
    EXPECT_NEAR(fr.box().max.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(fr.box().max.y, c.canvas.y, 0.01f);
    // Anchored to the right edge of a world-space canvas, the bar stays at 1280 in all three
    // cases.
    EXPECT_NEAR(br.box().center().x, 1280.f, 0.01f);
  }
  // The screen size is static too; the other tests count on 1280 x 720.
  Screen::reset();
}

TEST_F(UiFixture, TheTopmostTargetTakesThePointer) {
  button("A", {100.f, 100.f}, &clicks_a);
  auto& b = button("B", {150.f, 120.f}, &clicks_b);  // drawn later, overlaps A
  EXPECT_TRUE(UiSystem::tap(e, {160.f, 130.f}));
  EXPECT_EQ(clicks_b, 1);
  EXPECT_EQ(clicks_a, 0);
  // A spans x 0 to 200 and B x 50 to 250, so x = 20 misses B.
  EXPECT_TRUE(UiSystem::tap(e, {20.f, 70.f}));  // only A there
  EXPECT_EQ(clicks_a, 1);

  b.get<Button>()->interactable = false;  // a greyed button still covers what lies under it
  EXPECT_FALSE(UiSystem::tap(e, {160.f, 130.f}));
  EXPECT_EQ(clicks_a, 1);
  // Unlike a greyed button, an inactive one is no target, and the tap reaches A.
  b.set_active(false);
  EXPECT_TRUE(UiSystem::tap(e, {160.f, 130.f}));
  EXPECT_EQ(clicks_a, 2);

  // Created last, so it lies on top. It has an Image but no Button: it stops the tap without
  // answering it, hence false.
  auto& overlay = e.create("LoadingOverlay", canvas);
  overlay.add<Rect>().stretch = true;
  overlay.add<Image>();
  EXPECT_FALSE(UiSystem::tap(e, {110.f, 110.f})) << "a full-screen panel blocks the buttons under it";
  canvas->get<Canvas>()->set_enabled(false);
  EXPECT_FALSE(UiSystem::tap(e, {110.f, 110.f}));
  EXPECT_EQ(clicks_a, 2);
}

TEST_F(UiFixture, AClickNeedsPressAndReleaseOnTheSameButton) {
  button("A", {100.f, 100.f}, &clicks_a);
  button("B", {400.f, 100.f}, &clicks_b);
  // begin_frame comes first so that process_pointer works on this frame's input.
  e.add_hook(Engine::Hook::input, [this](float) {
    Input::begin_frame();
    UiSystem::process_pointer(e);
  });
  Input::set_pointer({110.f, 110.f});
  Input::set_pointer_button(0, true);
  e.frame_seconds(0.016);
  Input::set_pointer({410.f, 110.f});  // slid off onto B
  Input::set_pointer_button(0, false);
  e.frame_seconds(0.016);
  EXPECT_EQ(clicks_a + clicks_b, 0);
  Input::set_pointer_button(0, true);
  // Both changes arrive before the frame runs, so the press must be remembered even though the
  // button is already up again.
  Input::set_pointer_button(0, false);  // a quick tap inside one frame
  e.frame_seconds(0.016);
  EXPECT_EQ(clicks_b, 1);
}

TEST_F(UiFixture, SlidersClampAndReportChanges) {
  auto& o = e.create("slider", canvas);
  // With its pivot at the top left the slider spans x 0 to 400, so the tap at x = 100 below means
  // 100 / 400 = 0.25.
  o.add<Rect>(glm::vec2(0.f), glm::vec2(0.f), glm::vec2(400.f, 80.f)).pivot = {0.f, 0.f};
  auto& s = o.add<Slider>();
  std::vector<float> seen;
  s.on_change = [&](float v) { seen.push_back(v); };
  s.set_value(0.5f);
  s.set_value(0.5f);  // no change, no call
  s.set_value(3.f);
  UiSystem::tap(e, {100.f, 40.f});
  // Three calls: 0.5, then 3 clamped to 1, then 0.25 from the tap. The assert stops the test
  // before a shorter list is indexed.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[1], 1.f);
  EXPECT_FLOAT_EQ(seen[2], 0.25f);
}

TEST_F(UiFixture, ButtonsBoundToOperationsCarryTheirLabels) {
  struct Menu : Behaviour {
    int mode = 0;
    void publish(Operations& ops) override {
      ops.add_int("modeSelection", [this](int m) { mode = m; });
    }
  };
  auto& m = e.create("menu").add<Menu>();
  auto& o = e.create("ModeButton", canvas);
  auto& b = o.add<Button>();
  b.bind(m, "modeSelection", 3);
  // The label is the operation's name with its bound argument, and can be read before the flush.
  EXPECT_EQ(b.label(), "modeSelection(3)");
  e.flush();
  EXPECT_TRUE(b.click());
  EXPECT_EQ(m.mode, 3);
  b.interactable = false;
  EXPECT_FALSE(b.click());
}

}  // namespace
