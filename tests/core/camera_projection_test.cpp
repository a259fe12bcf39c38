// Where a world point shows on the canvas: the centre straight ahead, the edges at the field of
// view, and the side it lies on when it is behind the camera.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/camera.h"
#include "platform/core/camera_projection.h"
#include "platform/core/engine.h"

namespace {

using engine::CameraProjection;

class Projection : public ::testing::Test {
 protected:
  engine::Engine e;
  engine::Camera& cam = e.create("Camera").add<engine::Camera>();
  const glm::vec2 canvas{1280.f, 720.f};
  float half_height(float z) const { return z * std::tan(glm::radians(cam.field_of_view) * 0.5f); }
};

TEST_F(Projection, PointsInFrontLandWhereTheLensPutsThem) {
  struct Case {
    glm::vec3 world;
    glm::vec2 canvas;
  };
  const float z = 20.f;
  const float h = half_height(z), w = h * canvas.x / canvas.y;
  const Case cases[] = {
      {{0.f, 0.f, z}, {640.f, 360.f}},        // straight ahead: the centre
      {{w, 0.f, z}, {1280.f, 360.f}},         // the right edge of the view
      {{-w * 0.5f, 0.f, z}, {320.f, 360.f}},  // half way to the left edge
      {{0.f, h, z}, {640.f, 0.f}},            // up is the top of the canvas
      {{0.f, -h * 0.5f, z}, {640.f, 540.f}},
  };
  for (const Case& c : cases) {
    const auto s = CameraProjection::see(cam, c.world, canvas);
    EXPECT_TRUE(s.in_front);
    EXPECT_NEAR(s.canvas.x, c.canvas.x, 0.05f) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.canvas.y, c.canvas.y, 0.05f) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.distance, glm::length(c.world), 1e-3f);
  }
}

TEST_F(Projection, FollowsTheCamerasPoseAndTellsTheSideOfWhatIsBehind) {
  // Turned to face -x from x = 10: a point at the origin is straight ahead.
  cam.transform().set_position({10.f, 0.f, 0.f});
  cam.transform().set_euler_angles({0.f, -90.f, 0.f});
  auto ahead = CameraProjection::see(cam, {0.f, 0.f, 0.f}, canvas);
  EXPECT_TRUE(ahead.in_front);
  EXPECT_NEAR(ahead.canvas.x, 640.f, 0.05f);
  EXPECT_NEAR(ahead.canvas.y, 360.f, 0.05f);

  cam.transform().set_position({0.f, 0.f, 0.f});
  cam.transform().set_euler_angles({0.f, 0.f, 0.f});
  const auto right_behind = CameraProjection::see(cam, {5.f, 0.f, -10.f}, canvas);
  EXPECT_FALSE(right_behind.in_front);
  EXPECT_GT(right_behind.direction.x, 0.5f);  // turn right to see it
  const auto left_behind = CameraProjection::see(cam, {-5.f, 0.f, -10.f}, canvas);
  EXPECT_LT(left_behind.direction.x, -0.5f);
  // Dead behind: the arrow points down, never nowhere.
  const auto behind = CameraProjection::see(cam, {0.f, 0.f, -10.f}, canvas);
  EXPECT_NEAR(glm::length(behind.direction), 1.f, 1e-4f);
  EXPECT_GT(behind.direction.y, 0.9f);
}

TEST_F(Projection, TheMainCameraIsTheDeepestEnabledOneThatDrawsTheScreen) {
  auto& deeper = e.create("Deeper").add<engine::Camera>();
  deeper.depth = 5.f;
  auto& map = e.create("Map").add<engine::Camera>();
  map.depth = 10.f;
  map.to_texture = true;
  e.flush();
  EXPECT_EQ(CameraProjection::main_camera(e), &deeper);
  deeper.set_enabled(false);
  EXPECT_EQ(CameraProjection::main_camera(e), &cam);
}

}  // namespace
