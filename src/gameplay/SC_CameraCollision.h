#pragma once
// Keeps a mounted camera at its preferred offset, and pulls it in toward the mount when
// scenery stands between it and the reference point (the policeman's shoulder camera).
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class SC_CameraCollision : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> referenceTransform;
  float collisionOffset = 0.2f;

  void on_start() override;
  void on_physics_step() override;

  glm::vec3 default_position() const { return defaultPos; }

 private:
  glm::vec3 defaultPos{0.f};
  glm::vec3 directionNormalized{0.f};
  engine::Ref<engine::Object> parentTransform;
  float defaultDistance = 0.f;
  bool warned_ = false;
};
