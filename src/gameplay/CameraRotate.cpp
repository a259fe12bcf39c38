/*
 * Holds the orbit as two angles in degrees and a distance, and rebuilds the camera's position from
 * them late in the frame. Init seeds these from the current transform; on_late_frame then turns
 * input into wanted values and lets the applied rotation and distance trail behind. The position
 * is computed last, because it needs both the new rotation and the new distance.
 */
#include "gameplay/CameraRotate.h"

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/vector_angle.hpp>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"

namespace {
// Normalised linear blend along the shorter way round.
glm::quat nlerp(glm::quat a, glm::quat b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  // A quaternion and its negative are the same turn, so flipping one keeps the blend on the short
  // arc and its sum away from zero length.
  if (glm::dot(a, b) < 0.f) b = -b;
  return glm::normalize(a * (1.f - t) + b * t);
}

constexpr glm::vec3 kForward{0.f, 0.f, 1.f};
}  // namespace

float CameraRotate::ClampAngle(float angle, float min, float max) {
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return std::clamp(angle, min, max);
}

// Runs at scene start and on every enabling: the camera keeps its orientation, the zoom resets.
void CameraRotate::on_enable() { Init(); }

void CameraRotate::Init() {
  engine::Transform& t = transform();
  // Without a target, one is made averageDistance straight ahead, so with no offset the camera
  // stays where it is.
  if (!targetObject) {
    engine::Object& go = engine().create("Cam Target");
    go.transform.set_position(t.position() + t.forward() * averageDistance);
    targetObject = go;
  }
  currentDistance = desiredDistance = averageDistance;
  rotation = currentRotation = desiredRotation = t.rotation();
  xDeg = glm::degrees(glm::angle(glm::vec3(1.f, 0.f, 0.f), glm::normalize(t.right())));
  yDeg = glm::degrees(glm::angle(glm::vec3(0.f, 1.f, 0.f), glm::normalize(t.up())));
  position = targetObject->transform.position() - (rotation * kForward * currentDistance + targetOffset);
}

void CameraRotate::on_late_frame() {
  using engine::Input;
  engine::Transform& t = transform();
  const float minY = float(yMinLimit), maxY = float(yMaxLimit);

  if (Input::pointer_held(2) && Input::key("LeftAlt") && Input::key("LeftControl")) {
    // Scaled by the distance, so zooming feels even near and far: at distance 5 and speed 40, an
    // axis value of 1 moves 0.5.
    desiredDistance -= Input::axis("Mouse Y") * 0.02f * float(zoomSpeed) * 0.125f * std::abs(desiredDistance);
  } else if (Input::pointer_held(0)) {
    xDeg += Input::axis("Mouse X") * xSpeed * 0.02f;
    yDeg -= Input::axis("Mouse Y") * ySpeed * 0.02f;
    yDeg = ClampAngle(yDeg, minY, maxY);
    desiredRotation = engine::quat_from_euler({yDeg, xDeg, 0.f});
    currentRotation = t.rotation();
    rotation = nlerp(currentRotation, desiredRotation, zoomDampening * 0.02f);
    t.set_rotation(rotation);
    // Letting go starts the idle circle from rest again.
    idleTimer = 0.f;
    idleSmooth = 0.f;
  } else {
    // At 0.2 a frame the default limit of 1 passes after about five frames. idleSmooth then grows
    // from 0.0001 a frame, faster as it rises, up to 0.2 degrees of yaw a frame.
    idleTimer += 0.2f;
    if (idleTimer > rotateOnOff && rotateOnOff > 0.f) {
      idleSmooth = std::clamp(idleSmooth + (idleSmooth + 0.02f) * 0.005f, 0.f, 1.f);
      xDeg += xSpeed * 0.001f * idleSmooth;
    }
    yDeg = ClampAngle(yDeg, minY, maxY);
    desiredRotation = engine::quat_from_euler({yDeg, xDeg, 0.f});
    currentRotation = t.rotation();
    rotation = nlerp(currentRotation, desiredRotation, zoomDampening * 0.02f * 2.f);
    t.set_rotation(rotation);
  }

  desiredDistance -= Input::axis("Mouse ScrollWheel") * 0.02f * float(zoomSpeed) * std::abs(desiredDistance);
  desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
  currentDistance += (desiredDistance - currentDistance) * std::clamp(zoomDampening * 0.02f, 0.f, 1.f);

  const glm::vec3 centre = targetObject ? targetObject->transform.position() : glm::vec3(0.f);
  position = centre - (rotation * kForward * currentDistance + targetOffset);
  t.set_position(position);
}
