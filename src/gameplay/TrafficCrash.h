#pragma once
// A civilian car drives its loop as a kinematic body, never pushed, waiting behind what stands
// in its way (TrafficYield). A hard hit makes it a dynamic body of its own mass that takes its
// share of the blow: shoved along it, spun by where it struck, sliding to a stop as a wreck. The car that hit it keeps what an
// inelastic crash leaves it instead of bouncing off a moving wall. Light touches change nothing.
// When its district hides, the wreck is towed: back on its path, driving again.
#include "platform/core/behaviour.h"

namespace engine {
class RigidBody;
}

class TrafficCrash : public engine::Behaviour {
 public:
  float hardHitSpeed = 4.f;  // closing speed in m/s (about 15 km/h) from which a hit wrecks it
  float bounce = 0.1f;       // restitution of the crash

  void on_collision(engine::Object& other) override;
  void on_disable() override;

  bool wrecked() const { return wrecked_; }

 private:
  void wreck(engine::RigidBody& self, engine::RigidBody& hitter);

  bool wrecked_ = false;
  float wake_distance_ = 0.f;  // the body's, kept for when it drives again
};
