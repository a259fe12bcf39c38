#pragma once
// What a car leaves in the air and on the road as it is driven: tyre smoke and skid marks while
// it slides, spins or locks its wheels, dust off the road, sparks when it hits something hard,
// smoke from the bonnet once badly damaged; and its paint darkens with the damage.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/material.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/ref.h"
#include "platform/effects/particle_emitter.h"
#include "platform/effects/skid_marks.h"

namespace engine {

class RigidBody;
class VehicleController;

class VehicleEffects : public Behaviour {
 public:
  // Adds the effects, their emitters and skid marks to a car that has a vehicle controller.
  static VehicleEffects& equip(Object& car);

  Ref<ParticleEmitter> tyre_smoke, dust, sparks, engine_smoke;
  Ref<SkidMarks> skids;
  // The painted parts that darken with damage (their first material); empty: none.
  std::vector<Ref<MeshRenderer>> body;
  // Whether a point is on a paved road; unset: everywhere is, and no dust rises.
  std::function<bool(glm::vec3)> on_road;

  float slide_from = 2.5f;       // m/s sideways before the tyres squeal and smoke
  float spin_from = 4.f;         // m/s of wheel spin before a burnout smokes
  float sparks_from = 1.5f;      // m/s of closing speed before a hit throws sparks (a ram from behind closes slowly)
  float smoke_from = 0.5f;       // share of the car's worst damage before the engine smokes
  float darken_at_worst = 0.5f;  // paint brightness lost at the worst damage

  // 0..1: how hard wheel `i` slides, spins or skids now (0: it grips).
  float wheel_slide(int i) const;
  float damage_share() const;  // 0 as new, 1 at the car's worst damage

  void on_late_frame() override;
  void on_collision(Object& other) override;

 private:
  const VehicleController* controller() const;
  const RigidBody* body_of() const;
  // Found once: a component search per wheel per frame adds up over a street of cars.
  mutable Ref<VehicleController> vehicle_;
  mutable Ref<RigidBody> rigid_;
  glm::vec3 contact_point(int i) const;
  // wheel_slide with what the four wheels share worked out once: the body's velocity and how
  // fast it goes sideways.
  float slide_of(const VehicleController& vc, int i, glm::vec3 v, float sideways) const;
  void darken();
  float owed_smoke_ = 0.f, owed_dust_ = 0.f, owed_engine_ = 0.f;
  // The road under each wheel, looked up a few times a second (a fade of dust hides the lag).
  bool off_road_[4] = {false, false, false, false};
  double road_checked_ = -1.0;
  int resting_frames_ = 0;        // frames standing still with no throttle: nothing under the wheels changes
  std::vector<glm::vec4> paint_;  // the body's colours as new
  std::vector<glm::vec4> shown_;  // what this last gave them
  float painted_share_ = -1.f;
};

}  // namespace engine
