#pragma once
// Swings a figure's arms and legs about their joints as it walks: the stride follows how fast
// the figure really moves over the ground, and the limbs come to rest when it stops. It reads
// the figure's position and turns only the limbs' pivots.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class WalkCycle : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> left_arm, right_arm, left_leg, right_leg;  // pivots at the joints
  float stride = 1.5f;        // metres a full cycle (two steps) covers
  float leg_swing = 30.f;     // degrees either way at a full walk
  float arm_swing = 24.f;
  float full_walk = 1.4f;     // m/s at which the swing is full

  void on_start() override;
  void on_late_frame() override;

  float phase() const { return phase_; }
  float amount() const { return amount_; }

 private:
  void pose(float swing);
  glm::vec3 last_{0.f};
  float phase_ = 0.f;
  float amount_ = 0.f;  // 0 standing .. 1 a full walk, eased
  bool resting_ = false;
};
