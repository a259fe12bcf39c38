#pragma once
// An orbit camera around a target: drag to swing it round, scroll (or Alt+Ctrl+middle drag) to
// zoom between two distances, and left alone it starts circling by itself, slowly at first.
// Its rates are per frame, like the showcase it was tuned for.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class CameraRotate : public engine::Behaviour {
 public:
  engine::Ref<engine::Object> targetObject;
  glm::vec3 targetOffset{0.f};
  float averageDistance = 5.f;
  float maxDistance = 20.f;
  float minDistance = 0.6f;
  float xSpeed = 200.f;
  float ySpeed = 200.f;
  std::int32_t yMinLimit = -80;
  std::int32_t yMaxLimit = 80;
  std::int32_t zoomSpeed = 40;
  float zoomDampening = 5.f;
  float rotateOnOff = 1.f;

 private:
  float xDeg = 0.f;
  float yDeg = 0.f;
  float currentDistance = 0.f;
  float desiredDistance = 0.f;
  glm::quat currentRotation{1.f, 0.f, 0.f, 0.f};
  glm::quat desiredRotation{1.f, 0.f, 0.f, 0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 position{0.f};
  float idleTimer = 0.f;
  float idleSmooth = 0.f;

 public:
  void on_enable() override;
  void on_late_frame() override;

  // For tests.
  float yaw() const { return xDeg; }
  float pitch() const { return yDeg; }
  float current_distance() const { return currentDistance; }
  float desired_distance() const { return desiredDistance; }
  float idle_smooth() const { return idleSmooth; }

 private:
  void Init();
  static float ClampAngle(float angle, float min, float max);
};
