#pragma once
// A plain Bullet world with no engine around it: the yardstick the physics benchmark holds the
// engine's world against. Built from the same layout with the settings the engine's world uses
// (shapes, collision groups, the engine cars' wheels, suspension and wheel raycaster), so the
// difference between the two is the engine's own work.
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/physics_world.h"

namespace engine {

// What both worlds are built from. Cars stand on a ground plane at y = 0 facing +z, with the
// body and wheels VehicleController::equip() gives a car; boxes of mass 0 are fixed.
struct BenchLayout {
  struct Box {
    glm::vec3 at;
    glm::vec3 size;
    float mass;
  };
  std::vector<glm::vec3> cars;
  std::vector<Box> boxes;
};

class ReferenceWorld {
 public:
  explicit ReferenceWorld(const BenchLayout& layout);
  ~ReferenceWorld();
  // One step, each car's throttle set by cruise() to hold it near `kmh`.
  void step(float dt, float kmh);
  // The throttle (0..1 of the engine cars' full force) that the bench gives a car of either world
  // going at `speed_kmh` to hold it near `kmh`.
  static float cruise(float speed_kmh, float kmh);
  std::size_t cars() const;
  float speed_kmh(std::size_t car) const;
  glm::vec3 car_position(std::size_t car) const;
  glm::vec3 box_position(std::size_t box) const;  // in the layout's order
  StepWork work() const;                          // counted as PhysicsWorld::work() counts it

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
