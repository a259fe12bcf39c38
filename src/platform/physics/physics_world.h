#pragma once
// The rigid-body world of one engine: bodies, contacts, triggers and casts, stepped in the fixed
// 0.02 s physics stage. Installed once per engine (the session does it); it lives as long as the
// engine. Bullet stays behind this header.
//
// Each step: rebuild bodies whose components changed, copy kinematic/static poses (and moved
// dynamic ones) from their Transforms, run the pre-step handlers (vehicles), step Bullet, write
// dynamic poses back, then report contacts that began and trigger volumes entered or left.
// Each frame after its steps, dynamic bodies get a draw pose between their last two steps.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

namespace engine {

class Engine;
class Object;

struct CastHit {
  Object* object = nullptr;  // the object of the body hit (a rigid body's own object for compounds)
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;  // along the cast, from its origin
};

struct CastOptions {
  const Object* ignore = nullptr;  // skip this object and everything under it
  bool hit_triggers = false;
  bool static_only = false;  // only fixed colliders (the scenery): no cars, walkers or triggers
};

// What a step had to do, for benchmarks: bodies in the world, those awake (not fixed, not
// asleep), and the pairs of bodies touching (a contact point within 1 cm; triggers included).
struct StepWork {
  std::size_t bodies = 0, awake = 0, touching = 0;
};

class PhysicsWorld {
 public:
  struct Impl;

  // Creates the world of `e` and hooks it into the physics stage (once per engine).
  static PhysicsWorld& install(Engine& e);
  static PhysicsWorld* of(const Engine& e);
  static PhysicsWorld* current();  // the world of Engine::current(), if any

  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  glm::vec3 gravity() const;
  void set_gravity(glm::vec3 g);

  // A sphere swept from `origin` along `direction` up to `max_distance`: the nearest hit.
  // Colliders the sphere already overlaps at its start are not hits.
  std::optional<CastHit> sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction, float max_distance,
                                     const CastOptions& options = {});
  std::optional<CastHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                 const CastOptions& options = {});
  // The nearest dynamic body or walker whose object stands up to `reach` metres ahead of
  // `origin` along `forward` (level), and within `half_width` of that line: how far ahead it
  // is. Bodies under `ignore` do not count. It reads the few bodies that move by themselves,
  // not the scenery: cheap enough for every driver near them, every frame.
  std::optional<float> mover_ahead(glm::vec3 origin, glm::vec3 forward, float reach, float half_width,
                                   const Object* ignore = nullptr) const;

  // One fixed step (the physics hook calls it); exposed for tools and benchmarks.
  void step(float dt);
  // Bullet's own step alone, on the bodies as they stand: no syncing, handlers, write-back or
  // contacts. The yardstick benchmarks hold the engine's step against; the game never calls it.
  void step_bare(float dt);
  // Gives every moving dynamic body the draw pose `fraction` of the way from its pose before
  // the last step to its pose after it (the engine calls it after each frame's steps). A body
  // the game has moved since that step is drawn where it stands.
  void blend_drawn_poses(float fraction);
  // For benchmarks. While recording, step() adds up the wall time Bullet's own step takes inside
  // it and keeps the state every moving body had just before that step; replay(i) puts those
  // bodies back as they were before recorded step i, so that step_bare() then does the work of
  // the same world in the same state, traffic and all, with nothing of the engine around it.
  void record_steps(bool on, std::size_t expected_steps = 0);
  // Adds up Bullet's own step time as recording does, but records nothing: Bullet timed in its
  // place in the frame, the caches as the game leaves them, for the bare side of a benchmark.
  void time_steps(bool on);
  double recorded_bullet_seconds() const;
  std::size_t recorded_steps() const;
  void replay(std::size_t step);
  void drop_recorded();  // the states recorded so far (the Bullet seconds still add up)
  std::size_t body_count() const;
  StepWork work() const;  // as the last step left the world

  // Called every step after the bodies are synced and before Bullet steps (vehicles).
  using PreStep = std::function<void(float dt)>;
  int add_pre_step(PreStep fn);
  void remove_pre_step(int id);

  Impl& impl() { return *impl_; }

 private:
  explicit PhysicsWorld(Engine& e);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
