#pragma once
// A plain Bullet world of raycast cars driving straight on a ground plane beside static boxes, with no engine
// around it: the yardstick the physics benchmark measures the engine's world against. Built
// with the same settings the engine's world uses, so the difference is the engine's own work.
#include <memory>

namespace engine {

class ReferenceWorld {
 public:
  ReferenceWorld(int cars, int boxes);
  ~ReferenceWorld();
  void step(float dt);  // constant throttle on every car
  float mean_speed_kmh() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
