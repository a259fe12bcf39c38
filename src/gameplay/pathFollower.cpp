#include "gameplay/pathFollower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/TrafficYield.h"
#include "gameplay/Waypoints.h"
#include "platform/core/engine.h"

namespace {

// Nothing in the game moves faster than this between two steps (faster is a placement): while
// its Transform lags, neither it nor whatever could wake its body closes the gap quicker.
constexpr float fastest = 120.f;
// Lagging a frame more for each this many metres beyond the body's wake distance keeps each
// jump a few pixels across on screen (at most 8 frames, 1.2 m at 200 m away).
constexpr float metres_per_lagged_frame = 6.f;

bool under_scaled_parent(const engine::Object& o) {
  for (const engine::Object* p = o.parent(); p; p = p->parent())
    if (p->transform.local_scale() != glm::vec3(1.f)) return true;
  return false;
}

}  // namespace

void pathFollower::on_start() { body_ = object().get<engine::RigidBody>(); }

int pathFollower::frames_per_write() const {
  const engine::RigidBody* b = body_.get();
  const float clear = b ? b->rest_clearance() : 0.f;
  if (clear <= 0.f) return 1;
  const float dt = std::max(engine().delta_time(), 1e-3f);
  // One frame more than it lags: the clearance it reads is the latest step's.
  const float safe = clear / (dt * (fastest + 2.f * std::abs(speed))) - 1.f;
  const float unseen = clear / metres_per_lagged_frame;
  // Counted in floats: with nobody in the world the clearance is huge, past what an int holds.
  const float frames = std::min(safe, unseen);
  if (!(frames >= 1.f)) return 1;
  return frames >= float(max_far_frames) ? max_far_frames : int(frames);
}

engine::Object* pathFollower::target() {
  return waypoints::target(path, currentPoint, warned_, "pathFollower", object());
}

void pathFollower::ride(TrafficYield& y) { yield_ = &y; }

void pathFollower::on_frame() {
  move();
  // As the frame loop would call it: it rides once started, and shares this one's object.
  if (yield_ && yield_->enabled()) yield_->after_follower_frame(*this);
}

void pathFollower::move() {
  engine::Transform& t = transform();
  const float dt = engine().delta_time();

  // Where it stands: as it last moved itself, unless something else has moved it or its
  // parents since (then moves it owed are dropped: it goes on from where it was put).
  if (written_at_ == 0 || t.version() != written_at_) {
    if (under_scaled_parent(object())) {
      scaled_frame(t, dt);
      return;
    }
    glm::vec3 base(0.f);
    glm::quat turn(1.f, 0.f, 0.f, 0.f);
    if (const engine::Object* p = object().parent()) p->transform.world_pose(base, turn);
    at_ = base + turn * t.local_position();
    owed_ = 0;
    owed_time_ = 0.f;
    due_ = 1;
  }
  ++owed_;
  owed_time_ += dt;
  if (owed_ < due_) return;
  glm::vec3 facing_point;
  if (!advance(owed_, owed_time_, facing_point)) {
    written_at_ = 0;  // a broken path: next frame starts again from its Transform
    return;
  }
  write(t, at_, facing_point);
  // Lagging, it judges the gap at every write; writing every frame, a glance now and then is
  // enough to notice it may start lagging.
  if (due_ > 1 || --glance_ <= 0) {
    due_ = frames_per_write();
    glance_ = max_far_frames;
  }
}

// The moves of `frames` frames lasting `time` in all, each as one frame's would be: a step at
// speed straight for the point it heads for (landing on it when that close), the point counted
// reached after the first frame that began within reach of it. Straight runs are worked out
// whole, so catching up on many frames costs about what one does.
bool pathFollower::advance(int frames, float time, glm::vec3& facing_point) {
  if (frames == 1) {  // a frame of its own: one step, the point counted if it began within reach
    engine::Object* point = target();
    if (!point) return false;
    const glm::vec3 w = point->transform.position();
    facing_point = w;
    const glm::vec3 to = w - at_;
    const float dist = glm::length(to);
    at_ = dist == 0.f || (time * speed >= 0.f && dist <= time * speed) ? w : at_ + to / dist * (time * speed);
    if (dist < reachDistance) waypoints::pass(currentPoint, path.size());
    return true;
  }
  const float step = speed * time / float(frames);
  for (int left = frames; left > 0;) {
    engine::Object* point = target();
    if (!point) return false;
    const glm::vec3 w = point->transform.position();
    facing_point = w;
    const glm::vec3 to = w - at_;
    const float dist = glm::length(to);
    // Frames on this run, the one that counts the point included (INT_MAX: it never counts).
    int run = std::numeric_limits<int>::max();
    if (dist < reachDistance) run = 1;
    else if (left > 1 && step > 0.f && reachDistance > 0.f)
      run = int(std::min(std::floor(double(dist - reachDistance) / double(step)) + 2.0, 1e9));
    const int k = std::min(left, run);
    const float go = step * float(k);
    at_ = dist == 0.f || (go >= 0.f && dist <= go) ? w : at_ + to / dist * go;
    left -= k;
    if (k == run) waypoints::pass(currentPoint, path.size());
  }
  return true;
}

void pathFollower::scaled_frame(engine::Transform& t, float dt) {
  engine::Object* point = target();
  if (!point) return;
  const glm::vec3 w0 = point->transform.position();
  const float step = speed * dt;
  const glm::vec3 p0 = t.position();
  const glm::vec3 to = w0 - p0;
  const float dist = glm::length(to);
  t.set_position(dist == 0.f || (step >= 0.f && dist <= step) ? w0 : p0 + to / dist * step);
  t.look_at(w0);
  owed_ = 0;
  written_at_ = 0;
  if (glm::distance(w0, p0) < reachDistance) waypoints::pass(currentPoint, path.size());
}

void pathFollower::write(engine::Transform& t, glm::vec3 at, glm::vec3 facing_point) {
  // Nothing has moved it since it last wrote itself, so nor has its parent: the parent's pose
  // is the one read then.
  const bool untouched = t.version() == faced_at_;
  if (!untouched) {
    glm::vec3 base(0.f);
    glm::quat turn(1.f, 0.f, 0.f, 0.f);
    if (const engine::Object* p = object().parent()) p->transform.world_pose(base, turn);
    parent_at_ = base;
    parent_back_ = glm::inverse(turn);
    // Under a parent at the world's origin (a district's cars) its world is its parent's.
    plain_parent_ = base == glm::vec3(0.f) && turn == glm::quat(1.f, 0.f, 0.f, 0.f);
  }
  t.set_local_position(plain_parent_ ? at : parent_back_ * (at - parent_at_));
  // Heading on for the point it last faced: it drives straight at it, and its way there has
  // not turned.
  if (!untouched || facing_point != faced_point_) {
    const glm::vec3 dir = facing_point - at;  // as look_at, from where it now stands
    if (const float len = glm::length(dir); len >= 1e-6f) {
      const glm::vec3 along = dir / len;
      const glm::vec3 off = along - facing_;
      if (!untouched || glm::dot(off, off) > 1e-12f) {
        const glm::quat look = glm::quatLookAt(-along, glm::vec3(0.f, 1.f, 0.f));
        t.set_local_rotation(plain_parent_ ? look : parent_back_ * look);
        facing_ = along;
      }
      faced_point_ = facing_point;
    }
  }
  faced_at_ = written_at_ = t.version();
  owed_ = 0;
  owed_time_ = 0.f;
}
