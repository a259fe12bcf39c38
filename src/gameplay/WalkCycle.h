#pragma once
// Swings a figure's arms and legs about their joints as it walks: the stride follows how fast
// the figure really moves over the ground, and the limbs come to rest when it stops. It reads
// the figure's position and turns only the limbs' pivots.
#include <glm/glm.hpp>

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/camera.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class WalkCycle : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> left_arm, right_arm, left_leg, right_leg;  // pivots at the joints
  float stride = 1.5f;                                                   // metres a full cycle (two steps) covers
  float leg_swing = 30.f;                                                // degrees either way at a full walk
  float arm_swing = 24.f;
  float full_walk = 1.4f;  // m/s at which the swing is full
  // The cameras the figure can be seen through (given by the scene): farther than `seen_within`
  // from every enabled one, the limbs are left as they are and nothing is counted.
  // With none given, the figure always moves its limbs.
  std::vector<engine::Ref<engine::Camera>> viewers;
  float seen_within = 70.f;

  void on_start() override;
  void on_late_frame() override;

  float phase() const { return phase_; }
  float amount() const { return amount_; }

 private:
  void pose(float swing);
  bool seen(glm::vec3 at) const;
  glm::vec3 last_{0.f};
  int until_look_ = 0;  // frames before the viewers are measured again
  bool near_ = true;
  float phase_ = 0.f;
  float amount_ = 0.f;  // 0 standing .. 1 a full walk, eased
  bool resting_ = false;
};
