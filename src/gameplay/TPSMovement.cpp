#include "gameplay/TPSMovement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace {
// The walk buttons read exactly 1 while held; anything less is a button let go.
bool held(const char* axis) { return engine::Input::axis(axis) == 1.f; }
bool any_held() { return held("Vertical") || held("Horizontal") || held("Fire1") || held("Fire2"); }

// Two decimals, and never "-0.00" for a component that is only rounding noise.
std::string vector_text(glm::vec3 v) {
  auto c = [](float x) { return std::round(x * 100.f) / 100.f + 0.f; };
  return fmt::format("({:.2f}, {:.2f}, {:.2f})", c(v.x), c(v.y), c(v.z));
}
}  // namespace

void TPSMovement::on_start() {
  characterController = object().get<engine::CharacterController>();
  if (!characterController) engine::log_error("TPSMovement on " + object().name + ": no character controller");
  rotation.y = transform().euler_angles().y;
}

void TPSMovement::set_anim(const char* name, bool on) {
  if (engine::Animator* a = anim.get()) a->set_bool(name, on);
}

void TPSMovement::on_frame() {
  using engine::Input;
  engine::CharacterController* cc = characterController.get();
  engine::Transform& t = transform();
  const float dt = engine().delta_time();

  // Each button's step overrides the ones before it: left over right over back over forward.
  if (cc && cc->is_grounded()) {
    const glm::vec3 forward = t.forward();
    const glm::vec3 right = t.right();
    const float F = canMove ? speed * Input::axis("Vertical") : 0.f;
    const float R = canMove ? speed * Input::axis("Fire1") : 0.f;
    const float B = canMove ? speed * Input::axis("Horizontal") : 0.f;
    const float L = canMove ? speed * Input::axis("Fire2") : 0.f;

    if (held("Vertical")) {
      set_anim("Walking", true);
      moveDirection = forward * F + right * B;
    } else {
      set_anim("Walking", false);
      if (!any_held()) moveDirection = glm::vec3(0.f);
    }
    if (held("Horizontal")) {
      set_anim("WalkingBackwards", true);
      moveDirection = right * F - forward * B;
    } else {
      set_anim("WalkingBackwards", false);
      if (!any_held()) moveDirection = glm::vec3(0.f);
    }
    if (held("Fire1")) {
      set_anim("RightStrafe", true);
      set_anim("Walking", false);
      set_anim("WalkingBackwards", false);
      moveDirection = right * R;
    } else {
      set_anim("RightStrafe", false);
      if (!any_held()) moveDirection = glm::vec3(0.f);
    }
    if (held("Fire2")) {
      engine::log(fmt::format("Vrendel Left : {}", R));
      engine::log("Vrendel Left : " + vector_text(right));
      set_anim("LeftStrafe", true);
      set_anim("Walking", false);
      set_anim("WalkingBackwards", false);
      moveDirection = -right * L;
    } else {
      set_anim("LeftStrafe", false);
      if (!any_held()) moveDirection = glm::vec3(0.f);
    }
  }

  // Airborne, the last grounded velocity carries on and only gravity changes it.
  moveDirection.y -= gravity * dt;
  if (cc) cc->move(moveDirection * dt);

  if (canMove) {
    // Per frame, not per second: the look pad already reports a per-frame drag.
    rotation.y += Input::axis("Mouse X") * lookSpeed;
    rotation.x = std::clamp(rotation.x - Input::axis("Mouse Y") * lookSpeed, -lookXLimit, lookXLimit);
    if (engine::Object* mount = playerCameraParent.get())
      mount->transform.set_local_euler_angles({rotation.x, 0.f, 0.f});
    t.set_euler_angles({0.f, rotation.y, 0.f});
  }
}
