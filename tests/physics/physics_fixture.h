/*
 * Builds an engine with physics, touch and pointer input for tests and advances it in frames of
 * exactly one physics step. In each frame the input hook takes in the pending input, then hands
 * the pointer to the UI. Input and UI state is static and shared by all scenes, so building a
 * scene clears it. The helpers create ready-made objects, and Probe records what its object
 * touches.
 */
#pragma once
// A bare engine with the physics world and the input stage, stepped one physics step per frame.
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/touch/touch_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_system.h"

namespace test {

struct PhysicsScene {
  // Declared before `world`, which is a reference obtained by installing physics into this engine.
  engine::Engine e;
  engine::PhysicsWorld& world;

  PhysicsScene() : world(engine::PhysicsWorld::install(e)) {
    engine::Input::reset();
    engine::ui::UiSystem::reset();
    // begin_frame must come first, or the UI would work on the previous frame's pointer. The hook
    // keeps `this`, so a scene must not be moved.
    e.add_hook(engine::Engine::Hook::input, [this](float) {
      engine::Input::begin_frame();
      engine::ui::UiSystem::process_pointer(e);
    });
    engine::TouchInput::install(e);
  }

  // Exactly one physics step per frame.
  void steps(int n) {
    for (int i = 0; i < n; ++i) e.frame(engine::physics_step_ticks);
  }

  // `size` is the full extent: a box of height 1 at y = 0.5 stands on the ground.
  engine::Object& fixed_box(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    engine::Object& o = e.create(name);
    o.transform.set_local_position(pos);
    o.add<engine::BoxCollider>(size);
    return o;
  }
  engine::Object& ground() {
    engine::Object& o = e.create("ground");
    o.add<engine::PlaneCollider>();
    return o;
  }
  engine::Object& trigger_box(const std::string& name, glm::vec3 pos, glm::vec3 size) {
    engine::Object& o = e.create(name);
    o.transform.set_local_position(pos);
    o.add<engine::BoxCollider>(size).is_trigger = true;
    return o;
  }
  // The body enters the world at the next step, so step once before setting its velocity.
  engine::Object& dynamic_box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1.f), float mass = 1.f) {
    engine::Object& o = e.create(name);
    o.transform.set_local_position(pos);
    o.add<engine::BoxCollider>(size);
    o.add<engine::RigidBody>(mass);
    return o;
  }
};

// Counts the contact and trigger calls its object gets.
struct Probe : engine::Behaviour {
  int hits = 0, enters = 0, exits = 0;
  // Name of the other object in the latest call, whichever of the three kinds it was.
  std::string last;
  void on_collision(engine::Object& o) override {
    ++hits;
    last = o.name;
  }
  void on_trigger_enter(engine::Object& o) override {
    ++enters;
    last = o.name;
  }
  void on_trigger_exit(engine::Object& o) override {
    ++exits;
    last = o.name;
  }
};

}  // namespace test
