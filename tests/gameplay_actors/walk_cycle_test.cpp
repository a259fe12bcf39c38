// A figure's limbs as it walks: they swing with the ground it covers, each leg against its arm
// and the two sides against each other; they come to rest when it stops, and a placement that
// no walker could make is no step.
#include <cmath>

#include "actors_fixture.h"
#include "gameplay/WalkCycle.h"

namespace {

class Walk : public actors_test::Actors {
 protected:
  engine::Object& figure = make("figure");
  WalkCycle* walk = nullptr;
  engine::Object* pivots[4] = {};  // left arm, right arm, left leg, right leg

  void SetUp() override {
    const char* names[] = {"left arm", "right arm", "left leg", "right leg"};
    for (int k = 0; k < 4; ++k) pivots[k] = &make(names[k], glm::vec3(0.f, 1.f, 0.f), &figure);
    walk = &figure.add<WalkCycle>();
    walk->left_arm = engine::Ref<engine::Object>(*pivots[0]);
    walk->right_arm = engine::Ref<engine::Object>(*pivots[1]);
    walk->left_leg = engine::Ref<engine::Object>(*pivots[2]);
    walk->right_leg = engine::Ref<engine::Object>(*pivots[3]);
    frames(1);
  }
  // Degrees about x, either way of standing (-180..180).
  float swing(int k) const { return std::fmod(pivots[k]->transform.local_euler_angles().x + 540.f, 360.f) - 180.f; }
  // Walks at `speed` m/s along +z for `seconds`, the figure's largest leg swing on the way.
  float stroll(float speed, float seconds) {
    float most = 0.f;
    for (int f = 0; f < int(seconds * 60.f); ++f) {
      figure.transform.translate({0.f, 0.f, speed / 60.f});
      frames(1);
      most = std::max(most, std::abs(swing(2)));
    }
    return most;
  }
};

TEST_F(Walk, LimbsSwingWithTheGroundCoveredAndRestWhenTheFigureStops) {
  const float brisk = stroll(1.4f, 2.f);
  EXPECT_GT(brisk, walk->leg_swing * 0.8f);
  EXPECT_LE(brisk, walk->leg_swing + 0.01f);
  // Mid-stride: each leg against its arm, the sides against each other.
  EXPECT_NEAR(swing(2), -swing(3), 0.01f);
  EXPECT_NEAR(swing(0), -swing(1), 0.01f);
  EXPECT_LT(swing(2) * swing(0), 0.f);
  // Two strides a 3 m cycle: the phase went round with the distance.
  const float before = walk->phase();
  stroll(1.4f, 0.5f);
  EXPECT_NEAR(std::fmod(walk->phase() - before + 1.f, 1.f), 0.7f / walk->stride, 0.05f);

  // A slow shuffle swings less.
  for (int k = 0; k < 60; ++k) frames(1);
  EXPECT_LT(stroll(0.4f, 2.f), walk->leg_swing * 0.5f);

  // Stopped: back to standing.
  for (int k = 0; k < 60; ++k) frames(1);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(swing(k), 0.f, 0.01f) << k;
  EXPECT_EQ(walk->amount(), 0.f);
}

TEST_F(Walk, APlacementIsNoStep) {
  figure.transform.translate({40.f, 0.f, 0.f});
  frames(1);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(swing(k), 0.f, 0.01f) << k;
  EXPECT_LT(walk->amount(), 0.01f);
}

}  // namespace
