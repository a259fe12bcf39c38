// The renderer's pieces that need no display: the generated shapes, the letterbox, key names,
// and the test-ad overlay's routing of the player's presses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Session.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/input/input.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh_library.h"
#include "platform/render/sdl_input.h"

namespace {

using engine::Shape;
using engine::render::MeshLibrary;

struct ShapeCase {
  Shape shape;
  const char* name;
  std::size_t parts;
};

TEST(MeshLibrary, EveryShapeIsClosedOutwardAndFitsTheUnitCube) {
  const ShapeCase cases[] = {{Shape::box, "box", 1},       {Shape::cylinder, "cylinder", 1}, {Shape::sphere, "sphere", 1},
                             {Shape::plane, "plane", 1},   {Shape::wheel, "wheel", 2},       {Shape::cone, "cone", 1},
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

TEST(Letterbox, KeepsTheCanvasSixteenByNineAndCentred) {
  struct Case {
    glm::ivec2 window;
    int x, y, w, h;
  } cases[] = {{{1280, 720}, 0, 0, 1280, 720},   {{1920, 1080}, 0, 0, 1920, 1080}, {{1000, 1000}, 0, 218, 1000, 563},
               {{2000, 720}, 360, 0, 1280, 720}, {{640, 720}, 0, 180, 640, 360}};
  for (const auto& c : cases) {
    const auto v = engine::render::letterbox(c.window);
    EXPECT_EQ(v.x, c.x) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(v.y, c.y) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(v.width, c.w);
    EXPECT_EQ(v.height, c.h);
  }
}

TEST(SdlInput, NamesKeysAsTheGameReadsThem) {
  // SDL's scancodes are the USB usage ids of the keys.
  struct Case {
    int scancode;
    const char* name;
  } cases[] = {{4, "A"},       {26, "W"},      {11, "H"},         {21, "R"},           {82, "UpArrow"},
               {80, "LeftArrow"}, {44, "Space"}, {41, "Escape"},   {40, "Return"},      {68, "F11"},
               {226, "LeftAlt"}, {224, "LeftControl"}, {30, "Alpha1"}, {39, "Alpha0"}, {57, ""}};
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

TEST(AdOverlay, BannersSitInTheirCorners) {
  using engine::ads::AdPosition;
  const glm::vec2 size{320.f, 50.f};
  struct Case {
    AdPosition pos;
    glm::vec2 min;
  } cases[] = {{AdPosition::top_left, {0, 0}},
               {AdPosition::top_right, {960, 0}},
               {AdPosition::bottom_left, {0, 670}},
               {AdPosition::bottom_right, {960, 670}}};
  for (const auto& c : cases) {
    const auto b = engine::render::AdOverlay::banner_box(int(c.pos), size);
    EXPECT_EQ(b.min, c.min);
    EXPECT_EQ(b.size(), size);
  }
}

}  // namespace

namespace {

TEST(SdlInput, ControllerSticksAndTriggersHoldTheDrivingKeys) {
  using engine::render::SdlInput;
  struct Case {
    float x, y, lt, rt;
    bool w, a, s, d;
  } cases[] = {
      {0.f, 0.f, 0.f, 0.f, false, false, false, false},  // at rest
      {0.3f, 0.3f, 0.3f, 0.3f, false, false, false, false},  // inside the dead band
      {0.f, 1.f, 0.f, 0.f, true, false, false, false},   // stick forward
      {0.f, -1.f, 0.f, 0.f, false, false, true, false},  // stick back
      {-0.9f, 0.f, 0.f, 0.f, false, true, false, false}, // steer left
      {0.9f, 0.f, 0.f, 1.f, true, false, false, true},   // right trigger and steer right
      {0.f, 0.f, 1.f, 0.f, false, false, true, false},   // left trigger brakes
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
