#pragma once
// Walks its object toward a destination over the ground at its own speed: it speeds up at
// `acceleration`, turns to face where it goes at `angular_speed`, stops `stopping_distance`
// short, and keeps its feet on whatever collider lies below: a downward ray each half metre,
// or, where the ground two metres ahead is as flat and high as here, one ray there instead (a
// step or ledge is found before it is reached, though one narrower than that between two such
// rays is not).
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"

namespace engine {

class NavAgent : public Behaviour {
 public:
  float speed = 3.5f;
  float angular_speed = 240.f;  // degrees per second
  float acceleration = 8.f;
  float stopping_distance = 0.f;
  float base_offset = 0.f;  // height of the object's origin over the ground
  bool follow_ground = true;
  bool is_stopped = false;

  void set_destination(glm::vec3 target);
  glm::vec3 destination() const { return destination_; }
  bool has_destination() const { return has_destination_; }
  float remaining_distance() const;  // over the ground plane
  // Where its object stands in the world (as it last put it there, when nothing has moved it
  // since: no walk up the parents).
  glm::vec3 position() const;
  glm::vec3 velocity() const { return velocity_; }

  void on_frame() override;

 private:
  glm::vec3 destination_{0.f};
  bool has_destination_ = false;
  float current_speed_ = 0.f;
  glm::vec3 velocity_{0.f};
  bool probed_ = false;
  glm::vec3 probe_at_{0.f};
  float ground_y_ = 0.f;
  // Flat ground ahead, known from the last ray there: walking straight for it, nothing to probe
  // until it stands there. Given up when it turns, is moved, or heads elsewhere.
  bool flat_ahead_ = false;
  glm::vec2 flat_to_{0.f};
  glm::vec3 flat_for_{0.f};        // the destination it was walking to
  glm::vec3 ahead_tried_at_{0.f};  // where a ray ahead last found the ground changing
  bool ahead_failed_ = false;
  // The heading it last gave itself and where it last put itself, good while its transform's
  // version is still `turned_at_` (nothing has turned or moved it, or its parents, since), and
  // its parent's pose then.
  float heading_ = 0.f;
  std::uint64_t turned_at_ = 0;
  glm::vec3 at_{0.f};
  glm::vec3 parent_at_{0.f};
  glm::quat parent_back_{1.f, 0.f, 0.f, 0.f};  // the inverse of the parent's world rotation
  bool plain_parent_ = false;                  // no parent has a scale
  // Facing the way to `settled_for_` already: walking straight on, nothing to turn.
  bool settled_ = false;
  glm::vec3 settled_for_{0.f};

  void probe_ground(glm::vec3& pos, glm::vec2 dir);
};

}  // namespace engine
