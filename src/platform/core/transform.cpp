/*
 * Keeps an object's local position, rotation and scale, and derives its world pose by walking up
 * the parents. The local setters skip writes that change nothing and otherwise call moved(), which
 * raises the version of each observed transform from here down and tells its watchers. A cached
 * world pose is rebuilt when its version no longer matches. World setters convert into the
 * parent's frame and go through the local setters. A separate draw pose can replace the world pose
 * for drawing, and it lapses once the version it was given under has passed.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/angles.h"

namespace engine {

glm::quat quat_from_euler(glm::vec3 d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Applied to a vector from the right: roll, then pitch, then yaw. euler_from_quat() takes the
  // same order apart, so the two must change together.
  return yaw * pitch * roll;
}

glm::vec3 euler_from_quat(const glm::quat& q) {
  // R = Ry(yaw) * Rx(pitch) * Rz(roll); glm matrices are m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the sine just past 1, where asin would give NaN.
  const float sp = std::clamp(-m[2][1], -1.f, 1.f);
  float pitch = std::asin(sp), yaw, roll;
  if (std::abs(sp) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near straight up or down, yaw and roll turn about the same axis and cannot be told apart, so
    // yaw takes both. At pitch 90, yaw 30 with roll 10 comes back as yaw 20 with roll 0.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.f;
  }
  return {wrap_degrees(glm::degrees(pitch)), wrap_degrees(glm::degrees(yaw)), wrap_degrees(glm::degrees(roll))};
}

namespace {
// Bit for bit: writing back what is there already moves nothing, and a NaN always counts.
template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::set_local_position(const glm::vec3& p) {
  if (same_bits(p, local_position_)) return;
  local_position_ = p;
  moved();
}

void Transform::set_local_rotation(const glm::quat& q) {
  if (same_bits(q, local_rotation_)) return;
  local_rotation_ = q;
  moved();
}

void Transform::set_local_scale(const glm::vec3& s) {
  if (same_bits(s, local_scale_)) return;
  local_scale_ = s;
  moved();
}

void Transform::moved() {
  // Clearing the flag makes further moves free until someone observes again. The version rises
  // before the watchers run, so they already see the new one.
  if (observed_) {
    ++version_;
    observed_ = false;
    for (TransformWatcher* w = watchers_; w; w = w->next_watcher_) w->transform_moved();
  }
  // Children are visited only if something below was observed, which keeps moving a large, unread
  // tree cheap.
  if (below_observed_) {
    below_observed_ = false;
    for (Object* child : owner_.children()) child->transform.moved();
  }
}

void Transform::watch(TransformWatcher& w) {
  // Linking a watcher that is already first would point it at itself and make the walk in moved()
  // endless. The link lives in the watcher, so it can be in only one transform's list at a time.
  unwatch(w);
  w.next_watcher_ = watchers_;
  watchers_ = &w;
}

void Transform::unwatch(TransformWatcher& w) {
  // Walking the links rather than the watchers lets the first one be removed like any other. A
  // watcher not in the list is left alone.
  for (TransformWatcher** p = &watchers_; *p; p = &(*p)->next_watcher_)
    if (*p == &w) {
      *p = w.next_watcher_;
      w.next_watcher_ = nullptr;
      return;
    }
}

void Transform::observe() const {
  observed_ = true;
  // The climb stops at the first parent already marked, relying on those above it being marked
  // too. moved() keeps this true by clearing marks downward from the object that moved.
  for (const Object* p = owner_.parent(); p && !p->transform.below_observed_; p = p->parent())
    p->transform.below_observed_ = true;
}

glm::mat4 Transform::local_matrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  return glm::scale(m, local_scale_);
}

glm::mat4 Transform::world_matrix() const {
  const Object* p = owner_.parent();
  // Built afresh on each call. Unlike the cached position and rotation, the matrix also carries
  // scale, including the skew that uneven scale gives a turned child.
  return p ? p->transform.world_matrix() * local_matrix() : local_matrix();
}

// Points and rotations walk up the parents with quaternions: far cheaper than building and
// multiplying a matrix per level, and exact for chains of translate-rotate-scale. The result
// is kept until something on the way up changes.
void Transform::refresh_world() const {
  glm::vec3 pos = local_position_;
  glm::quat rot = local_rotation_;
  for (const Object* p = owner_.parent(); p; p = p->parent()) {
    const Transform& t = p->transform;
    // A parent's scale stretches the offset but not the rotation: under a parent at x 10 with
    // scale 2 and no turn, a child at local x 1 lands at 12.
    pos = t.local_position_ + t.local_rotation_ * (t.local_scale_ * pos);
    rot = t.local_rotation_ * rot;
  }
  world_position_ = pos;
  world_rotation_ = rot;
  world_version_ = version();
}

glm::vec3 Transform::position() const {
  if (world_version_ != version_) refresh_world();
  return world_position_;
}

void Transform::set_position(const glm::vec3& world) {
  const Object* p = owner_.parent();
  set_local_position(p ? p->transform.inverse_transform_point(world) : world);
}

glm::quat Transform::rotation() const {
  if (world_version_ != version_) refresh_world();
  return world_rotation_;
}

void Transform::world_pose(glm::vec3& pos, glm::quat& rot) const {
  if (world_version_ != version_) refresh_world();
  pos = world_position_;
  rot = world_rotation_;
}

void Transform::set_rotation(const glm::quat& world) {
  const Object* p = owner_.parent();
  // Takes the parent's world rotation off the left, so that refresh_world() multiplying it back
  // gives `world`.
  set_local_rotation(p ? glm::inverse(p->transform.rotation()) * world : world);
}

void Transform::place(const glm::vec3& world_position, const glm::quat& world_rotation) {
  // Counted before the move, so a follower told of the move already sees it as a placement.
  ++placements_;
  // The position goes first, so a watcher told of it still reads the old rotation.
  set_position(world_position);
  set_rotation(world_rotation);
}

std::uint64_t Transform::placements() const {
  std::uint64_t n = placements_;
  // Parents' counts are added because placing a parent carries this object along too.
  for (const Object* p = owner_.parent(); p; p = p->parent()) n += p->transform.placements_;
  return n;
}

glm::vec3 Transform::euler_angles() const { return euler_from_quat(rotation()); }
void Transform::set_euler_angles(const glm::vec3& degrees) { set_rotation(quat_from_euler(degrees)); }

// The axes use rotation only, so scale does not change their length.
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transform_point(const glm::vec3& local) const {
  glm::vec3 at = local_position_ + local_rotation_ * (local_scale_ * local);
  for (const Object* p = owner_.parent(); p; p = p->parent()) {
    const Transform& t = p->transform;
    at = t.local_position_ + t.local_rotation_ * (t.local_scale_ * at);
  }
  return at;
}

glm::vec3 Transform::inverse_transform_point(const glm::vec3& world) const {
  const Object* p = owner_.parent();
  // The outermost parent is undone first, the reverse of the order in transform_point().
  const glm::vec3 in_parent = p ? p->transform.inverse_transform_point(world) : world;
  glm::vec3 v = glm::inverse(local_rotation_) * (in_parent - local_position_);
  // An axis scaled to zero has lost its coordinate; it gives 0 instead of an infinity that would
  // spread into later poses.
  for (int i = 0; i < 3; ++i) v[i] = local_scale_[i] != 0.f ? v[i] / local_scale_[i] : 0.f;
  return v;
}

void Transform::rotate_euler(const glm::vec3& degrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  set_local_rotation(local_rotation_ * quat_from_euler(degrees));
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction to normalize, so the rotation stays
  // as it is.
  if (glm::length(dir) < 1e-6f) return;
  // glm's quatLookAt looks down -z; our objects face +z.
  set_rotation(glm::quatLookAt(-glm::normalize(dir), up));
}

void Transform::set_draw_pose(const glm::vec3& p, const glm::quat& q) {
  has_draw_pose_ = true;
  draw_version_ = version();  // read now, so the next move makes it stale
  draw_position_ = p;
  draw_rotation_ = q;
}

const Transform* Transform::drawn_from() const {
  for (const Transform* t = this;;) {
    // The nearest valid draw pose wins, starting with this transform's own. A stale one is passed
    // over and the search goes on upward.
    if (t->has_draw_pose_ && t->version() == t->draw_version_) return t;
    const Object* p = t->owner_.parent();
    if (!p) return nullptr;
    t = &p->transform;
  }
}

void Transform::draw_pose(glm::vec3& p, glm::quat& q) const {
  world_pose(p, q);
  const Transform* d = drawn_from();
  if (!d) return;
  if (d == this) {
    p = draw_position_;
    q = draw_rotation_;
    return;
  }
  // Carried rigidly by the drawn parent: the parent's move from its pose to its drawn pose.
  glm::vec3 dp;
  glm::quat dq;
  d->world_pose(dp, dq);
  const glm::quat shift = d->draw_rotation_ * glm::inverse(dq);
  // If the parent stands at x 10 but is drawn at 9.5 without a turn, a child at 12 is drawn at
  // 11.5.
  p = d->draw_position_ + shift * (p - dp);
  q = shift * q;
}

glm::vec3 Transform::draw_position() const {
  glm::vec3 p;
  glm::quat q;
  draw_pose(p, q);
  return p;
}

glm::mat4 Transform::draw_matrix() const {
  const Transform* d = drawn_from();
  if (!d) return world_matrix();
  glm::vec3 dp;
  glm::quat dq;
  d->world_pose(dp, dq);
  const glm::quat shift = d->draw_rotation_ * glm::inverse(dq);
  glm::mat4 m = glm::mat4_cast(shift);
  // The translation makes the shift turn about the drawn transform's world position: dp itself
  // lands exactly on draw_position_. Applied in front of the world matrix, it leaves the object's
  // scale intact.
  m[3] = glm::vec4(d->draw_position_ - shift * dp, 1.f);
  return m * world_matrix();
}

}  // namespace engine
