#pragma once
// A bare engine with the physics world, input and audio (no game scenes), stepped one physics
// step of 0.02 s per frame unless a test asks for the headless 1/60 s frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/Session.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/vehicle.h"

namespace actors_test {

inline siren::SessionOptions bare_options() {
  siren::SessionOptions o;
  o.register_game = false;
  return o;
}

class Actors : public ::testing::Test {
 protected:
  Actors() {
    engine::Audio::set_backend(std::make_unique<engine::NullAudio>());
    engine::Log::clear_capture();
  }
  ~Actors() override {
    engine::Input::reset();
    engine::VehicleController::set_active(nullptr);
  }

  std::unique_ptr<siren::Session> session_ = std::make_unique<siren::Session>(bare_options());
  engine::Engine& e = session_->engine();

  // Frames of exactly one physics step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.frame(engine::physics_step_ticks);
  }
  // The headless frames: 1/60 s.
  void frames(int n) { session_->frames(n); }

  engine::Object& make(const std::string& name, glm::vec3 pos = glm::vec3(0.f), engine::Object* parent = nullptr) {
    engine::Object& o = e.create(name, parent);
    o.transform.set_local_position(pos);
    return o;
  }
  engine::Object& wall(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    engine::Object& o = make(name, pos);
    o.add<engine::BoxCollider>(size);
    return o;
  }
  engine::Object& ground() {
    engine::Object& o = make("ground");
    o.add<engine::PlaneCollider>();
    return o;
  }
};

inline void expect_near(glm::vec3 a, glm::vec3 b, float tol, const std::string& what = {}) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace actors_test
