#pragma once
// Position, rotation and scale of an object, local to its parent.
// Euler angles are degrees: x pitch, y yaw, z roll, applied roll, then pitch, then yaw,
// so the world Euler y is the heading about the up axis.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

glm::quat quat_from_euler(glm::vec3 degrees);
glm::vec3 euler_from_quat(const glm::quat& q);  // each angle in [0, 360)

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  glm::vec3 local_position{0.f};
  glm::quat local_rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 local_scale{1.f};

  glm::vec3 position() const;
  void set_position(const glm::vec3& world);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& world);
  // Both at once, in one walk up the parents (the physics sync reads every body each step).
  void world_pose(glm::vec3& position, glm::quat& rotation) const;
  glm::vec3 euler_angles() const;
  void set_euler_angles(const glm::vec3& degrees);
  glm::vec3 local_euler_angles() const { return euler_from_quat(local_rotation); }
  void set_local_euler_angles(const glm::vec3& degrees) { local_rotation = quat_from_euler(degrees); }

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

 private:
  Object& owner_;
};

}  // namespace engine
