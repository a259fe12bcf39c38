/*
 * Checks that drag is the coefficient times the speed squared, pointing against the velocity.
 */
#include "platform/vehicle/aerodynamics.h"

#include <gtest/gtest.h>

TEST(Aerodynamics, DragOpposesTheMotionWithTheSquareOfTheSpeed) {
  engine::Aerodynamics a;
  a.params.drag = 0.4f;
  const glm::vec3 at10 = a.drag({6.f, 0.f, 8.f});  // 10 m/s
  EXPECT_NEAR(glm::length(at10), 40.f, 1e-3f);
  EXPECT_NEAR(glm::dot(glm::normalize(at10), glm::vec3(0.6f, 0.f, 0.8f)), -1.f, 1e-5f);
  EXPECT_NEAR(glm::length(a.drag({0.f, 0.f, -20.f})), 160.f, 1e-3f);
  // Standing still must give exactly zero; normalising a zero velocity would give NaN.
  EXPECT_EQ(a.drag(glm::vec3(0.f)), glm::vec3(0.f));
}
