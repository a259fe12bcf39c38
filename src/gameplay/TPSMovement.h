#pragma once
// The walking policeman: four on-screen walk buttons choose the walk clip and the motion, the
// look pad turns him and tilts the camera mount, and a simple gravity keeps him on the ground.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/nav/animator.h"
#include "platform/physics/character_controller.h"

class TPSMovement : public engine::Behaviour {
 public:
  float speed = 0.f;
  float gravity = 20.f;
  engine::Ref<engine::Object> playerCameraParent;
  float lookSpeed = 2.f;
  float lookXLimit = 60.f;

 private:
  engine::Ref<engine::CharacterController> characterController;
  glm::vec3 moveDirection{0.f};
  glm::vec2 rotation{0.f};  // x: camera pitch, y: policeman yaw (degrees)

 public:
  engine::Ref<engine::Animator> anim;
  bool canMove = true;

  void on_start() override;
  void on_frame() override;

  // For tests and the debug overlay.
  glm::vec3 move_direction() const { return moveDirection; }
  glm::vec2 look_rotation() const { return rotation; }

 private:
  void set_anim(const char* name, bool on);
};
