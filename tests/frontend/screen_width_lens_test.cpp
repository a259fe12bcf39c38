// The menu's stage keeps its 16:9 width on narrower screens, so its car stays between the
// garage's arrows.
#include "front_fixture.h"

#include <cmath>

#include <glm/glm.hpp>

#include "frontend/ScreenWidthLens.h"
#include "platform/core/camera.h"
#include "platform/core/screen.h"

namespace {

// Half the width seen at distance 1: at 60 degrees and 16:9 this is 0.577 * 1.778 = 1.026.
float half_width(float vertical_deg, float aspect) { return std::tan(glm::radians(vertical_deg) * 0.5f) * aspect; }

TEST(ScreenWidthLens, NarrowScreensSeeAsWideAsSixteenByNine) {
  const float wide = half_width(60.f, 16.f / 9.f);
  // At 4:3 the same 1.026 needs a half-angle tangent of 0.770, so the vertical angle opens to
  // about 75.2 degrees.
  for (const float aspect : {4.f / 3.f, 1.f})
    EXPECT_NEAR(half_width(ScreenWidthLens::vertical_for(60.f, aspect), aspect), wide, 1e-4f) << aspect;
  for (const float aspect : {16.f / 9.f, 2340.f / 1080.f, 21.f / 9.f})
    EXPECT_FLOAT_EQ(ScreenWidthLens::vertical_for(60.f, aspect), 60.f) << aspect;
  EXPECT_FLOAT_EQ(ScreenWidthLens::vertical_for(60.f, 0.f), 60.f);
  // Keeping the full width here would take about 158 degrees, so the result stops at 120.
  EXPECT_FLOAT_EQ(ScreenWidthLens::vertical_for(60.f, 0.2f), 120.f);  // a tall strip gets no fish-eye
}

class Lens : public fronttest::Game {};

TEST_F(Lens, TheMenuCameraWidensAtFourByThree) {
  open("PCMainMenu");
  // 1024 by 768 is 4:3; the camera's angle is read only after a frame has run.
  engine::Screen::set_pixels({1024, 768});
  session.frame();
  const float fov = object("MenuCamera").get<engine::Camera>()->field_of_view;
  EXPECT_NEAR(half_width(fov, 4.f / 3.f), half_width(60.f, 16.f / 9.f), 1e-3f);
  engine::Screen::set_pixels({1280, 720});
  session.frame();
  EXPECT_FLOAT_EQ(object("MenuCamera").get<engine::Camera>()->field_of_view, 60.f);
  // The size is set through static calls, so it is put back for later tests.
  engine::Screen::reset();
}

}  // namespace
