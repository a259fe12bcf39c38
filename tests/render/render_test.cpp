// The renderer's pieces that need no display: the generated shapes, the screen canvas, pacing, key names,
// and the test-ad overlay's routing of the player's presses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Session.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/frame_pacer.h"
#include "platform/render/game_window.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh_library.h"
#include "platform/render/quality.h"
#include "platform/render/sdl_input.h"
#include "platform/render/world_renderer.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"

namespace {

using engine::Shape;
using engine::render::MeshLibrary;

struct ShapeCase {
  Shape shape;
  const char* name;
  std::size_t parts;
};

TEST(MeshLibrary, EveryShapeIsClosedOutwardAndFitsTheUnitCube) {
  const ShapeCase cases[] = {{Shape::box, "box", 1},     {Shape::cylinder, "cylinder", 1}, {Shape::sphere, "sphere", 1},
                             {Shape::plane, "plane", 1}, {Shape::wheel, "wheel", 2},       {Shape::cone, "cone", 1},
                             {Shape::torus, "torus", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = MeshLibrary::build(c.shape);
    ASSERT_EQ(m.parts.size(), c.parts);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    std::size_t covered = 0;
    for (auto& p : m.parts) covered += p.index_count;
    EXPECT_EQ(covered, m.indices.size());
    for (auto& v : m.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
      EXPECT_EQ(v.ao, 1.f);  // no occlusion baked in: lit as they always were
      for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(v.position[a]), 0.5f + 1e-4f);
    }
    int wrong = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i + 2], m.vertices.size());
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& d = m.vertices[m.indices[i + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) < 1e-7f) continue;  // the cone's apex
      // Counter-clockwise seen from outside: the winding agrees with the normals.
      if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(m.bounding_radius, 0.4f);
    EXPECT_LE(m.bounding_radius, 0.8661f);
  }
}

// The screen shapes the game must play at: the canvas keeps 720 units of height (or 1280 of
// width on a taller screen) and grows the other way, and a press maps onto it from the window.
struct ScreenShape {
  glm::ivec2 pixels;
  glm::vec2 canvas;
};
const ScreenShape screen_shapes[] = {{{1280, 720}, {1280, 720}},  {{1920, 1080}, {1280, 720}},
                                     {{2340, 1080}, {1560, 720}}, {{2560, 1080}, {1706.667f, 720}},
                                     {{1024, 768}, {1280, 960}},  {{640, 720}, {1280, 1440}},
                                     {{0, 0}, {1280, 720}}};

// A camera's sky: worked out from its clear colour (day, as always), or painted on the camera
// (dusk), which the fog's colour follows; a map keeps its clear colour for the fog.
TEST(WorldView, TheSkyAndFogFollowTheClearColourUnlessTheCameraPaintsItsOwn) {
  engine::Engine e;
  auto& cam = e.create("Camera").add<engine::Camera>();
  using engine::render::WorldRenderer;
  engine::render::View day = WorldRenderer::view_of(cam, 16.f / 9.f, 720);
  const glm::vec3 clear(cam.clear_color);
  EXPECT_EQ(day.horizon, WorldRenderer::horizon_of(clear));
  EXPECT_EQ(day.zenith, WorldRenderer::zenith_of(clear));
  EXPECT_EQ(day.cloud_light, glm::vec3(1.f));
  EXPECT_EQ(day.fog_color, day.horizon);

  cam.sky = engine::SkyLook{{0.9f, 0.5f, 0.4f}, {0.1f, 0.15f, 0.35f}, {1.f, 0.6f, 0.5f}};
  const engine::render::View dusk = WorldRenderer::view_of(cam, 16.f / 9.f, 720);
  EXPECT_EQ(dusk.horizon, cam.sky->horizon);
  EXPECT_EQ(dusk.zenith, cam.sky->zenith);
  EXPECT_EQ(dusk.cloud_light, cam.sky->clouds);
  EXPECT_EQ(dusk.fog_color, cam.sky->horizon);

  cam.orthographic = true;
  EXPECT_EQ(WorldRenderer::view_of(cam, 1.f, 256).fog_color, clear);
}

TEST(Quality, SoftwareAndWeakChipsStartLowOthersHighAndTheSavedChoiceReadsBack) {
  using engine::render::Quality;
  struct Case {
    const char* renderer;
    Quality tier;
  };
  const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", Quality::low},
                        {"softpipe", Quality::low},
                        {"Software Rasterizer", Quality::low},
                        {"Mali-400 MP", Quality::low},
                        // A page names the chip behind WebGL after the browser's own name.
                        {"WebKit WebGL, OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium)) on ANGLE (Google, "
                         "Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
                         Quality::low},
                        {"WebKit WebGL, OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium)) on ANGLE (Qualcomm, "
                         "Adreno (TM) 740, OpenGL ES 3.2)",
                         Quality::high},
                        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", Quality::high},
                        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Quality::high},
                        {"", Quality::high}};
  for (const Case& c : cases) EXPECT_EQ(engine::render::default_quality(c.renderer), c.tier) << c.renderer;
  // Software rasterizers also draw the low tier's 3D pass at a bounded size.
  for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device))"})
    EXPECT_TRUE(engine::render::GameWindow::software_renderer(soft)) << soft;
  EXPECT_FALSE(engine::render::GameWindow::software_renderer("ANGLE (Qualcomm, Adreno (TM) 740, OpenGL ES 3.2)"));
  for (Quality q : {Quality::low, Quality::high}) {
    EXPECT_EQ(engine::render::parse_quality(engine::render::quality_name(q)), q);
    EXPECT_EQ(engine::render::quality_from_saved(engine::render::saved_value(q)), q);
  }
  for (const char* word : {"", "Low", "medium", "high "}) EXPECT_FALSE(engine::render::parse_quality(word)) << word;
  for (int saved : {-1, 2, 100}) EXPECT_FALSE(engine::render::quality_from_saved(saved)) << saved;
}

TEST(ScreenCanvas, FitsTheReferenceAndGrowsTheLongSide) {
  for (const auto& c : screen_shapes) {
    SCOPED_TRACE(std::to_string(c.pixels.x) + "x" + std::to_string(c.pixels.y));
    const glm::vec2 f = engine::Screen::fit(c.pixels);
    EXPECT_NEAR(f.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(f.y, c.canvas.y, 0.01f);
    if (c.pixels.x <= 0) continue;
    // Corners of the window land on corners of the canvas; its middle on the middle.
    const glm::vec2 far = engine::render::GlWindow::to_canvas(glm::vec2(c.pixels), c.pixels);
    EXPECT_NEAR(far.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(far.y, c.canvas.y, 0.01f);
    const glm::vec2 mid = engine::render::GlWindow::to_canvas(glm::vec2(c.pixels) * 0.5f, c.pixels);
    EXPECT_NEAR(mid.x, c.canvas.x * 0.5f, 0.01f);
    EXPECT_NEAR(mid.y, c.canvas.y * 0.5f, 0.01f);
    EXPECT_NEAR(engine::Screen::pixels_per_unit(c.pixels) * c.canvas.y, float(c.pixels.y), 0.5f);
  }
}

TEST(SdlInput, NamesKeysAsTheGameReadsThem) {
  // SDL's scancodes are the USB usage ids of the keys.
  struct Case {
    int scancode;
    const char* name;
  } cases[] = {{4, "A"},       {26, "W"},      {11, "H"},      {21, "R"},   {82, "UpArrow"},  {80, "LeftArrow"},
               {44, "Space"},  {41, "Escape"}, {40, "Return"}, {68, "F11"}, {226, "LeftAlt"}, {224, "LeftControl"},
               {30, "Alpha1"}, {39, "Alpha0"}, {57, ""}};
  for (const auto& c : cases) EXPECT_EQ(engine::render::SdlInput::key_name(c.scancode), c.name) << c.scancode;
}

// A five-second test interstitial, loaded at once and left for the player to close.
std::shared_ptr<engine::ads::InterstitialAd> load_test_interstitial(siren::Session& s) {
  auto& net = engine::ads::TestNetwork::settings();
  net.auto_close = false;
  net.load_latency = 0.0;
  net.fill_rate = 1.0;
  net.ad_length = 5.0;
  std::shared_ptr<engine::ads::InterstitialAd> ad;
  engine::ads::InterstitialAd::load("unit", {}, [&](auto a, auto err) {
    if (!err) ad = a;
  });
  s.frames(3);
  return ad;
}

TEST(AdOverlay, ClosePressesGoToTheShowingAdAndNothingElseTakesThem) {
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session s(so);
  std::shared_ptr<engine::ads::InterstitialAd> ad = load_test_interstitial(s);
  ASSERT_TRUE(ad);
  EXPECT_FALSE(engine::render::AdOverlay::release({640.f, 360.f}));  // nothing shows yet
  ad->show();
  s.frames(3);
  ASSERT_TRUE(engine::render::AdOverlay::full_screen_showing());
  // A press on the ad but off its close button is taken and keeps it up.
  EXPECT_TRUE(engine::render::AdOverlay::release({300.f, 300.f}));
  s.frames(1);
  EXPECT_TRUE(engine::render::AdOverlay::full_screen_showing());
  EXPECT_TRUE(engine::render::AdOverlay::release(engine::render::AdOverlay::close_box().center()));
  s.frames(1);
  EXPECT_FALSE(engine::render::AdOverlay::full_screen_showing());
}

TEST(AdOverlay, BannersAndButtonsKeepTheirPlaceAtEveryShape) {
  using engine::ads::AdPosition;
  engine::Engine e;  // the screen's shape is the engine's
  const glm::vec2 size{320.f, 50.f};
  for (const auto& shape : screen_shapes) {
    SCOPED_TRACE(std::to_string(shape.pixels.x) + "x" + std::to_string(shape.pixels.y));
    engine::Screen::set_pixels(shape.pixels);
    const glm::vec2 w = shape.canvas;
    struct Case {
      AdPosition pos;
      glm::vec2 min;
    } cases[] = {{AdPosition::top_left, {0, 0}},
                 {AdPosition::top_right, {w.x - 320.f, 0}},
                 {AdPosition::bottom_left, {0, w.y - 50.f}},
                 {AdPosition::bottom_right, {w.x - 320.f, w.y - 50.f}}};
    for (const auto& c : cases) {
      const auto b = engine::render::AdOverlay::banner_box(int(c.pos), size);
      EXPECT_NEAR(b.min.x, c.min.x, 0.01f);
      EXPECT_NEAR(b.min.y, c.min.y, 0.01f);
      EXPECT_EQ(b.size(), size);
    }
    // The close button stays in the top right corner, the visit button under the middle.
    const auto close = engine::render::AdOverlay::close_box();
    EXPECT_NEAR(close.max.x, w.x - 30.f, 0.01f);
    EXPECT_NEAR(close.min.y, 30.f, 0.01f);
    const auto visit = engine::render::AdOverlay::visit_box();
    EXPECT_NEAR(visit.center().x, w.x * 0.5f, 0.01f);
    EXPECT_GT(visit.min.y, w.y * 0.5f);
    EXPECT_LT(visit.max.y, w.y);
  }
  engine::Screen::reset();
}

TEST(AdOverlay, TheCloseButtonClosesTheAdOnAWideScreen) {
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session s(so);
  std::shared_ptr<engine::ads::InterstitialAd> ad = load_test_interstitial(s);
  ASSERT_TRUE(ad);
  engine::Screen::set_pixels({2560, 1080});
  ad->show();
  s.frames(3);
  ASSERT_TRUE(engine::render::AdOverlay::full_screen_showing());
  // Where the close button sat at 16:9 is plain ad on a 21:9 screen.
  EXPECT_TRUE(engine::render::AdOverlay::release({1210.f, 70.f}));
  s.frames(1);
  EXPECT_TRUE(engine::render::AdOverlay::full_screen_showing());
  EXPECT_TRUE(engine::render::AdOverlay::release(engine::render::AdOverlay::close_box().center()));
  s.frames(1);
  EXPECT_FALSE(engine::render::AdOverlay::full_screen_showing());
  engine::Screen::reset();
}

TEST(FramePacer, CapsWithoutVsyncAndHoldsMenusToThirty) {
  using engine::render::FramePacer;
  struct Case {
    int cap;
    bool vsync, menu;
    double interval;
  } cases[] = {{60, false, false, 1.0 / 60}, {30, false, false, 1.0 / 30}, {120, false, false, 1.0 / 120},
               {0, false, false, 0.0},       {60, true, false, 0.0},       {120, false, true, 1.0 / 30},
               {0, false, true, 1.0 / 30},   {60, true, true, 1.0 / 30},   {30, false, true, 1.0 / 30}};
  for (const auto& c : cases) {
    FramePacer p;
    p.set_cap(c.cap);
    p.set_vsync(c.vsync);
    EXPECT_NEAR(p.interval(c.menu), c.interval, 1e-9) << c.cap << (c.vsync ? " vsync" : "") << (c.menu ? " menu" : "");
  }
  // A menu left untouched draws at fifteen; play never slows for want of a touch.
  struct Idle {
    int cap;
    bool vsync, menu;
    double interval;
  } idle[] = {{60, false, true, 1.0 / 15},
              {0, false, true, 1.0 / 15},
              {60, true, true, 1.0 / 15},
              {60, false, false, 1.0 / 60},
              {0, false, false, 0.0}};
  for (const auto& c : idle) {
    FramePacer p;
    p.set_cap(c.cap);
    p.set_vsync(c.vsync);
    EXPECT_NEAR(p.interval(c.menu, true), c.interval, 1e-9) << "idle " << c.cap << (c.menu ? " menu" : "");
  }
  for (int bad : {-1, 1, 59, 144, 1000}) {
    FramePacer p;
    p.set_cap(bad);
    EXPECT_EQ(p.cap(), FramePacer::default_cap) << bad;
    EXPECT_FALSE(FramePacer::valid_cap(bad));
  }
}

TEST(FramePacer, SleepsTheRestOfTheFrameAndMakesUpSmallLateness) {
  engine::render::FramePacer p;
  p.set_cap(60);
  const double step = 1.0 / 60;
  double t = 100.0;
  EXPECT_NEAR(p.wait(t, false), step, 1e-9);  // the first frame sets the schedule
  t += step;
  // A frame that took a quarter of its time sleeps the rest.
  t += step * 0.25;
  EXPECT_NEAR(p.wait(t, false), step * 0.75, 1e-9);
  t += step * 0.75;
  // A frame that ran a third of a frame late gets no sleep, and the next is shorter by as much.
  t += step * 1.333;
  EXPECT_EQ(p.wait(t, false), 0.0);
  t += step * 0.1;
  EXPECT_NEAR(p.wait(t, false), step * (2.0 - 1.333 - 0.1), 1e-9);
  t += step * (2.0 - 1.333 - 0.1);
  // After a stall the count starts again: one frame's wait, not a burst of frames.
  t += 1.0;
  EXPECT_EQ(p.wait(t, false), 0.0);
  t += step * 0.5;
  EXPECT_NEAR(p.wait(t, false), step * 0.5, 1e-9);
  // Unlimited never sleeps; a menu waits a thirtieth of a second between frames even then.
  p.set_cap(0);
  EXPECT_EQ(p.wait(t + 0.001, false), 0.0);
  EXPECT_NEAR(p.wait(t + 0.002, true), 1.0 / 30 - 0.001, 1e-9);
}

}  // namespace

namespace {

TEST(SdlInput, ControllerSticksAndTriggersHoldTheDrivingKeys) {
  using engine::render::SdlInput;
  struct Case {
    float x, y, lt, rt;
    bool w, a, s, d;
  } cases[] = {
      {0.f, 0.f, 0.f, 0.f, false, false, false, false},      // at rest
      {0.3f, 0.3f, 0.3f, 0.3f, false, false, false, false},  // inside the dead band
      {0.f, 1.f, 0.f, 0.f, true, false, false, false},       // stick forward
      {0.f, -1.f, 0.f, 0.f, false, false, true, false},      // stick back
      {-0.9f, 0.f, 0.f, 0.f, false, true, false, false},     // steer left
      {0.9f, 0.f, 0.f, 1.f, true, false, false, true},       // right trigger and steer right
      {0.f, 0.f, 1.f, 0.f, false, false, true, false},       // left trigger brakes
  };
  for (const auto& c : cases) {
    const auto k = SdlInput::stick_keys(c.x, c.y, c.lt, c.rt);
    EXPECT_EQ(k.w, c.w) << c.x << "," << c.y << "," << c.lt << "," << c.rt;
    EXPECT_EQ(k.a, c.a) << c.x << "," << c.y;
    EXPECT_EQ(k.s, c.s) << c.x << "," << c.y;
    EXPECT_EQ(k.d, c.d) << c.x << "," << c.y;
  }
}

}  // namespace

namespace {

// SDL's finger ids are large and arbitrary: the engine sees small ones, the lowest free, and a
// finger that presses a full-screen ad never reaches the game.
TEST(SdlInput, FingersBecomeTouchesWithSmallIdsAndAdsKeepTheirOwn) {
  using engine::Input;
  using Finger = engine::render::SdlInput::Finger;
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session s(so);
  engine::render::SdlInput in;
  auto at = [](int id) { return Input::touch(id) ? Input::touch(id)->position : glm::vec2(-1.f); };
  in.finger(Finger::down, 9001, {100.f, 100.f});
  in.finger(Finger::down, 42, {200.f, 200.f});
  in.finger(Finger::move, 77, {1.f, 1.f});  // never went down
  s.frames(1);
  ASSERT_EQ(Input::touches().size(), 2u);
  EXPECT_EQ(at(0), glm::vec2(100.f, 100.f));
  EXPECT_EQ(at(1), glm::vec2(200.f, 200.f));
  EXPECT_TRUE(Input::pointer_held(0)) << "the first finger is the pointer";

  in.finger(Finger::up, 9001, {110.f, 100.f});
  in.finger(Finger::move, 42, {210.f, 200.f});
  s.frames(2);
  in.finger(Finger::down, 5, {300.f, 300.f});  // takes the freed id 0
  s.frames(1);
  ASSERT_EQ(Input::touches().size(), 2u);
  EXPECT_EQ(at(0), glm::vec2(300.f, 300.f));
  EXPECT_EQ(at(1), glm::vec2(210.f, 200.f));
  in.finger(Finger::up, 5, {300.f, 300.f});
  in.finger(Finger::up, 42, {210.f, 200.f});
  s.frames(2);
  EXPECT_TRUE(Input::touches().empty());

  // Two touch screens both number their fingers from 0: they are still two fingers.
  in.finger(Finger::down, 0, {100.f, 100.f}, 1);
  in.finger(Finger::down, 0, {400.f, 400.f}, 2);
  s.frames(1);
  ASSERT_EQ(Input::touches().size(), 2u);
  in.finger(Finger::up, 0, {100.f, 100.f}, 1);
  s.frames(2);
  ASSERT_EQ(Input::touches().size(), 1u);
  EXPECT_EQ(Input::touches().front().position, glm::vec2(400.f, 400.f));
  in.finger(Finger::up, 0, {400.f, 400.f}, 2);
  s.frames(2);
  EXPECT_TRUE(Input::touches().empty());

  std::shared_ptr<engine::ads::InterstitialAd> ad = load_test_interstitial(s);
  ASSERT_TRUE(ad);
  ad->show();
  s.frames(3);
  ASSERT_TRUE(engine::render::AdOverlay::full_screen_showing());
  const glm::vec2 close = engine::render::AdOverlay::close_box().center();
  in.finger(Finger::down, 8, close);
  s.frames(1);
  EXPECT_TRUE(Input::touches().empty());
  EXPECT_FALSE(Input::pointer_held(0));
  in.finger(Finger::up, 8, close);
  s.frames(1);
  EXPECT_FALSE(engine::render::AdOverlay::full_screen_showing()) << "its lift closed the ad";
  EXPECT_TRUE(Input::touches().empty());
}

}  // namespace
