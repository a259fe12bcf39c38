#pragma once
// The walking body of a person: an upright capsule moved by sweeps, not by forces. It slides
// along walls, steps up ledges up to `step_offset`, walks up slopes up to `slope_limit` degrees
// and stands on the ground; cars and trigger volumes feel it as a kinematic body.
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

namespace physics_detail {
struct BodyRec;
}

class CharacterController : public Component {
 public:
  CharacterController();
  ~CharacterController() override;

  float radius = 0.35f;
  float height = 1.8f;               // caps included
  glm::vec3 center{0.f, 0.9f, 0.f};  // of the capsule, in the object's frame
  float step_offset = 0.35f;
  float slope_limit = 45.f;  // degrees
  float skin_width = 0.02f;

  // Moves the object by `delta` (world units) as far as the scenery lets it.
  void move(glm::vec3 delta);
  // The last move ended standing on walkable ground.
  bool is_grounded() const { return grounded_; }
  // What the last move actually did.
  glm::vec3 velocity() const { return velocity_; }

 protected:
  void refresh_state() override;

 private:
  friend struct PhysicsWorld_Access;
  bool grounded_ = false;
  glm::vec3 velocity_{0.f};
  std::unique_ptr<physics_detail::BodyRec> rec_;
};

}  // namespace engine
