#pragma once
// Position, rotation and scale of an object, local to its parent.
// Euler angles are degrees: x pitch, y yaw, z roll, applied roll, then pitch, then yaw,
// so the world Euler y is the heading about the up axis.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

glm::quat quat_from_euler(glm::vec3 degrees);
glm::vec3 euler_from_quat(const glm::quat& q);  // each angle in [0, 360)

// Told when a transform it watches may have a new world pose, the first time it changes after
// its version was last read (so a reader that reads at every call hears of every change).
class TransformWatcher {
 public:
  virtual void transform_moved() = 0;

 protected:
  virtual ~TransformWatcher() = default;  // virtual too: Transform, a friend, can reach it

 private:
  friend class Transform;
  TransformWatcher* next_watcher_ = nullptr;
};

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  const glm::vec3& local_position() const { return local_position_; }
  const glm::quat& local_rotation() const { return local_rotation_; }
  const glm::vec3& local_scale() const { return local_scale_; }
  void set_local_position(const glm::vec3& p);
  void set_local_rotation(const glm::quat& q);
  void set_local_scale(const glm::vec3& s);

  // Changes whenever this transform, one of its parents, or its place in the hierarchy changes:
  // whoever keeps a copy of a world pose (the physics sync) compares this instead of walking up.
  // Reading it is what makes the next change count, so read it when taking the copy.
  std::uint64_t version() const {
    if (!observed_) observe();
    return version_;
  }
  // This and everything below it moved (the object was given another parent).
  void moved();
  // A watcher must stop watching before it goes.
  void watch(TransformWatcher& w);
  void unwatch(TransformWatcher& w);

  glm::vec3 position() const;
  void set_position(const glm::vec3& world);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& world);
  // Both at once, in one walk up the parents (the physics sync reads every body each step).
  void world_pose(glm::vec3& position, glm::quat& rotation) const;
  // The game putting the object somewhere (a start point, back on its wheels) rather than moving
  // it there: whatever follows this transform takes the jump, however short, for no motion at
  // all (a body arrives at rest). A plain set_position is motion, at the speed it implies.
  void place(const glm::vec3& world_position, const glm::quat& world_rotation);
  // How many times this transform and its parents were placed: a follower that keeps the count
  // it last saw knows a change of it for a placement.
  std::uint64_t placements() const;
  glm::vec3 euler_angles() const;
  void set_euler_angles(const glm::vec3& degrees);
  glm::vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
  void set_local_euler_angles(const glm::vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }

  glm::vec3 forward() const;  // +z of the object in world space
  glm::vec3 right() const;    // +x
  glm::vec3 up() const;       // +y

  glm::mat4 local_matrix() const;
  glm::mat4 world_matrix() const;
  glm::vec3 transform_point(const glm::vec3& local) const;
  glm::vec3 inverse_transform_point(const glm::vec3& world) const;

  void translate(const glm::vec3& world_delta) { set_position(position() + world_delta); }
  void rotate_euler(const glm::vec3& degrees);  // about the object's own axes
  void look_at(const glm::vec3& world_target, const glm::vec3& up = {0.f, 1.f, 0.f});

  // Where the object is drawn this frame when that is not its pose: a body drawn between two
  // physics steps. It holds until the object or a parent moves, so a teleport draws where it
  // went. Game logic never sees it; the renderer and the cameras read the drawn pose below.
  void set_draw_pose(const glm::vec3& world_position, const glm::quat& world_rotation);
  void clear_draw_pose() { has_draw_pose_ = false; }
  // The drawn world pose: its own draw pose, else its pose carried along by the nearest parent
  // that has one, else its pose.
  void draw_pose(glm::vec3& position, glm::quat& rotation) const;
  glm::vec3 draw_position() const;
  glm::mat4 draw_matrix() const;

 private:
  void refresh_world() const;
  void observe() const;
  // The nearest of this and its parents with a draw pose that still holds, or null.
  const Transform* drawn_from() const;

  Object& owner_;
  glm::vec3 local_position_{0.f};
  glm::quat local_rotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 local_scale_{1.f};
  // A version nobody has read need not change again: a move bumps only what was read since the
  // last bump, and walks down only where something below was read. That keeps a car driven
  // every frame from touching each of its parts when nothing looks at them.
  std::uint64_t version_ = 1;
  mutable bool observed_ = false;        // version_ read since it last changed
  mutable bool below_observed_ = false;  // maybe so for something below
  TransformWatcher* watchers_ = nullptr;
  std::uint64_t placements_ = 0;
  // The world pose as last worked out, good while world_version_ == version_.
  mutable std::uint64_t world_version_ = 0;
  mutable glm::vec3 world_position_{0.f};
  mutable glm::quat world_rotation_{1.f, 0.f, 0.f, 0.f};
  bool has_draw_pose_ = false;
  std::uint64_t draw_version_ = 0;  // the version the draw pose was given at
  glm::vec3 draw_position_{0.f};
  glm::quat draw_rotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine
