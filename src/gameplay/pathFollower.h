#pragma once
// Moves its object in straight lines along a looped list of waypoints, facing where it goes.
// Far from anyone (its rigid body resting, see RigidBody::wake_distance) it goes on moving in
// plain arithmetic and writes its Transform only every few frames, more often as anyone nears.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/physics/rigid_body.h"

class TrafficYield;

class pathFollower : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Object>> path;
  float speed = 0.f;
  float reachDistance = 0.5f;
  std::int32_t currentPoint = 0;

  // The most frames its Transform may lag behind where it is while far from anyone.
  static constexpr int max_far_frames = 8;

  void on_start() override;
  void on_frame() override;

  // Frames it may now go between writes of its Transform (1: every frame).
  int frames_per_write() const;

  // The traffic car's eyes on the same object, which set its speed: they look right after each
  // of its frames, where their own turn in the frame loop came, at the cost of one call for both.
  void ride(TrafficYield& y);

 private:
  engine::Object* target();  // the point it heads for, the path checked; null when broken
  bool advance(int frames, float time, glm::vec3& facing_point);
  void write(engine::Transform& t, glm::vec3 at, glm::vec3 facing_point);
  void scaled_frame(engine::Transform& t, float dt);
  void move();  // one frame along the path

  // On the same object, so it lives as long as this one and is as active: only its own switch
  // is to be asked.
  TrafficYield* yield_ = nullptr;

  bool warned_ = false;  // a broken path is reported once, not every frame
  engine::Ref<engine::RigidBody> body_;
  // Where it was last written in the world, good while its transform's version is still
  // `written_at_` (nothing else has moved it or its parents since).
  glm::vec3 at_{0.f};
  std::uint64_t written_at_ = 0;
  int owed_ = 0;           // frames since its Transform was last written
  float owed_time_ = 0.f;  // and their length
  int due_ = 1;            // frames between writes, as judged at the last one
  int glance_ = 0;         // writes every frame until it judges that again
  // The way it was last turned to face, and its transform's version just after: on a straight
  // run nothing else has turned it, and a new rotation would be the same to a millionth.
  glm::vec3 facing_{0.f};
  glm::vec3 faced_point_{std::numeric_limits<float>::quiet_NaN()};  // the point it faced then
  std::uint64_t faced_at_ = 0;
  // Its parent's world pose then (the inverse of its rotation), and whether that is the origin.
  glm::vec3 parent_at_{0.f};
  glm::quat parent_back_{1.f, 0.f, 0.f, 0.f};
  bool plain_parent_ = true;
};
