#pragma once
// A traffic car's eyes: it slows for what stands in its lane ahead and waits behind it, so it
// never drives on into a car, a wreck or a walker. It watches the car ahead of it on its loop
// and whatever else moves near it (the police car, a criminal, a wreck, the policeman), and sets
// how fast its pathFollower drives. Far from everyone (its body resting) nothing can be in its
// way, and it cruises without looking.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class pathFollower;
namespace engine {
class PhysicsWorld;
class RigidBody;
}  // namespace engine

class TrafficYield : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> leader;  // the next car ahead on its loop
  float gap = 3.f;                     // metres it keeps between its bumper and what it waits behind
  float half_length = 2.25f;
  float half_width = 2.f;  // of its lane: what stands this far off its line is not in its way
  float braking = 5.f;     // m/s^2
  float pulling = 2.f;     // m/s^2 as it moves off
  // Frames between its looks ahead: at a cruise of 9 m/s it goes 0.6 m between two, well inside
  // the gap it keeps.
  static constexpr int look_every = 4;

  void on_start() override;
  // Its frame, called by its pathFollower right after the follower's own (see
  // pathFollower::ride): it has no frame hook of its own.
  void after_follower_frame(pathFollower& f);

  float cruise_speed() const { return cruise_; }
  float speed() const { return speed_; }
  bool waiting() const { return speed_ < cruise_; }

 private:
  // Metres free ahead of its front bumper, up to `look`.
  float room_ahead(float look) const;

  engine::Ref<pathFollower> follower_;
  engine::Ref<engine::RigidBody> body_;
  engine::Ref<TrafficYield> leader_yield_;
  engine::PhysicsWorld* world_ = nullptr;  // the engine's, which outlives its scenes
  float cruise_ = 0.f;
  float speed_ = 0.f;
  float wanted_ = 0.f;  // the speed its last look allowed
  int look_in_ = 0;     // frames to its next look
};
