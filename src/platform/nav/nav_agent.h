#pragma once
// Walks its object toward a destination over the ground at its own speed: it speeds up at
// `acceleration`, turns to face where it goes at `angular_speed`, stops `stopping_distance`
// short, and keeps its feet on whatever collider lies below (a downward ray each half metre).
#include <cstdint>

#include <glm/glm.hpp>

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
  // The heading it last gave itself, good while its transform's version is still `turned_at_`
  // (nothing has turned or moved it since).
  float heading_ = 0.f;
  std::uint64_t turned_at_ = 0;
};

}  // namespace engine
