// The showcase orbit camera: drag, zoom limits, idle circling and its target.
#include <cmath>

#include "actors_fixture.h"
#include "gameplay/CameraRotate.h"

namespace {

using actors_test::Actors;
using actors_test::expect_near;
using engine::Input;

class Orbit : public actors_test::Actors {
 protected:
  engine::Object& target = make("model", {0.f, 1.f, 0.f});
  engine::Object& cam = make("showcase camera", {0.f, 1.f, -5.f});
  CameraRotate& cr = cam.add<CameraRotate>();

  Orbit() { cr.targetObject = target; }
  float distance() const { return glm::distance(cam.transform.position(), target.transform.position()); }
  // Pointer buttons change at the next frame's start; the axes hold from now.
  void press(int button) { Input::set_pointer_button(button, true); }
};

TEST_F(Orbit, DraggingTurnsFourDegreesPerFramePerUnitAndThePitchStopsAtTheLimit) {
  cr.rotateOnOff = 0.f;
  frames(1);
  const float yaw0 = cr.yaw();
  press(0);
  Input::set_axis("Mouse X", 1.f);
  frames(50);
  EXPECT_NEAR(cr.yaw() - yaw0, 200.f, 1e-2f);  // unlimited
  Input::set_axis("Mouse Y", -3.f);            // pulls the pitch down past the limit
  frames(40);
  EXPECT_FLOAT_EQ(cr.pitch(), 80.f);
  Input::set_axis("Mouse Y", 5.f);
  frames(40);
  EXPECT_FLOAT_EQ(cr.pitch(), -80.f);
  // The camera closes 10 % of the turn each frame and keeps its distance while turning.
  Input::set_axis("Mouse X", 0.f);
  Input::set_axis("Mouse Y", 0.f);
  frames(200);
  const glm::quat want = engine::quat_from_euler({-80.f, cr.yaw(), 0.f});
  EXPECT_NEAR(std::abs(glm::dot(cam.transform.rotation(), want)), 1.f, 1e-5f);
  EXPECT_NEAR(distance(), 5.f, 1e-3f);
  expect_near(cam.transform.forward(), glm::normalize(target.transform.position() - cam.transform.position()), 1e-3f);
}

TEST_F(Orbit, ScrollZoomGlidesAndStaysWithinItsDistances) {
  Input::add_axis_delta("Mouse ScrollWheel", 1.f);  // one notch toward the model: 5 - 0.8 x 5
  frames(1);
  EXPECT_NEAR(cr.desired_distance(), 1.f, 1e-4f);
  EXPECT_NEAR(cr.current_distance(), 5.f + (1.f - 5.f) * 0.1f, 1e-4f);
  for (int i = 0; i < 30; ++i) {
    Input::add_axis_delta("Mouse ScrollWheel", 2.f);
    frames(1);
    ASSERT_GE(cr.desired_distance(), 0.6f);
  }
  frames(200);
  EXPECT_FLOAT_EQ(cr.desired_distance(), 0.6f);
  EXPECT_NEAR(distance(), 0.6f, 1e-3f);
  for (int i = 0; i < 30; ++i) {
    Input::add_axis_delta("Mouse ScrollWheel", -2.f);
    frames(1);
    ASSERT_LE(cr.desired_distance(), 20.f);
  }
  frames(200);
  EXPECT_NEAR(distance(), 20.f, 1e-3f);
}

TEST_F(Orbit, DesktopZoomNeedsMiddleButtonAltAndControlAndLeavesTheRotation) {
  // Turned left, it reads its yaw back unsigned: left idle it swings round to the right.
  cam.transform.set_euler_angles({0.f, -40.f, 0.f});
  cr.rotateOnOff = 0.f;
  frames(1);
  Input::set_axis("Mouse Y", 1.f);
  press(2);
  Input::set_key("LeftAlt", true);
  glm::quat before = cam.transform.rotation();
  frames(2);  // Control missing: no zoom, and the idle turn goes on
  EXPECT_FLOAT_EQ(cr.desired_distance(), 5.f);
  EXPECT_NE(cam.transform.rotation(), before);
  Input::set_key("LeftControl", true);
  frames(1);
  EXPECT_NEAR(cr.desired_distance(), 5.f - 0.02f * 40.f * 0.125f * 5.f, 1e-4f);
  before = cam.transform.rotation();
  frames(5);
  EXPECT_LT(cr.desired_distance(), 4.5f);
  EXPECT_EQ(cam.transform.rotation(), before);
}

TEST_F(Orbit, LeftAloneItCirclesAtARampedRateThatLevelsOffAndKeepsItsPitch) {
  frames(1);
  const float pitch = cr.pitch();
  float last = cr.yaw();
  float rate = 0.f, first_rate = -1.f;
  for (int i = 0; i < 3000; ++i) {
    frames(1);
    rate = cr.yaw() - last;
    last = cr.yaw();
    if (first_rate < 0.f && rate > 0.f) first_rate = rate;
    ASSERT_LE(rate, 0.2f + 1e-4f);
  }
  EXPECT_LT(first_rate, 0.01f);  // it starts slowly
  EXPECT_NEAR(rate, 200.f * 0.001f, 1e-4f);
  EXPECT_FLOAT_EQ(cr.idle_smooth(), 1.f);
  EXPECT_FLOAT_EQ(cr.pitch(), pitch);
  EXPECT_NEAR(distance(), 5.f, 1e-3f);

  // A drag starts the ramp from nothing again.
  press(0);
  frames(2);
  EXPECT_EQ(cr.idle_smooth(), 0.f);
}

TEST_F(Orbit, RotateOnOffZeroNeverCircles) {
  cr.rotateOnOff = 0.f;
  frames(1);
  const float yaw = cr.yaw();
  frames(500);
  EXPECT_EQ(cr.yaw(), yaw);
  EXPECT_EQ(cr.idle_smooth(), 0.f);
}

TEST_F(Actors, OrbitCameraMakesItsOwnTargetFiveAheadOnceOnly) {
  engine::Object& cam = make("showcase camera", {2.f, 0.f, 0.f});
  cam.transform.set_euler_angles({0.f, 90.f, 0.f});  // looks along +x
  auto& cr = cam.add<CameraRotate>();
  frames(1);
  engine::Object* t = e.find("Cam Target");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(cr.targetObject.get(), t);
  expect_near(t->transform.position(), {7.f, 0.f, 0.f}, 1e-4f);
  frames(300);
  EXPECT_NEAR(glm::distance(cam.transform.position(), t->transform.position()), 5.f, 1e-3f);
  // Enabled again: the zoom resets, the target stays the one it made.
  Input::add_axis_delta("Mouse ScrollWheel", 0.5f);
  frames(1);
  ASSERT_NEAR(cr.desired_distance(), 3.f, 1e-4f);
  cr.set_enabled(false);
  frames(1);
  cr.set_enabled(true);
  frames(1);
  EXPECT_EQ(e.find_all("Cam Target").size(), 1u);
  EXPECT_FLOAT_EQ(cr.desired_distance(), 5.f);
}

}  // namespace
