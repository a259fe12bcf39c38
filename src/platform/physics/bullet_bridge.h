#pragma once
// Internal to the physics and vehicle packages: only their .cpp files include this, so that
// Bullet never reaches game code.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_index.h"

namespace engine {

class Collider;
class RigidBody;
class CharacterController;

namespace physics_detail {

enum class Kind { fixed, dynamic, kinematic, trigger, character };

// Collision groups; each body's mask says which groups it pairs with.
enum Group : int {
  group_dynamic = 1,  // also the group of casts and wheel rays
  group_static = 2,
  group_kinematic = 4,
  group_trigger = 16,
  group_character = 32,
};

inline btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// One Bullet body and what it stands for. It watches its object's transform, so that a step
// reads the poses only of bodies that may have moved.
struct BodyRec final : TransformWatcher {
  PhysicsWorld::Impl* world = nullptr;  // set while the body is in the world
  Kind kind = Kind::fixed;
  Component* owner = nullptr;
  Object* object = nullptr;  // whose behaviours hear its contacts
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::uint32_t id = 0;
  std::uint32_t generation = 0;  // grows with every rebuild (vehicles re-attach)
  int unmet = 0;                 // groups its kind would meet that it does not (RigidBody::seen_by_triggers)
  glm::vec3 com{0.f};
  bool off_centre = false;  // com is not the object's origin
  glm::vec3 pose_pos{0.f};  // the object's pose when last synced or written back
  glm::quat pose_rot{1.f, 0.f, 0.f, 0.f};
  // The object's transform version when its pose was last read: a queued body whose version
  // still holds has not moved after all (a change was written back as it stood). 0: not read yet.
  std::uint64_t synced_version = 0;
  // Transform::placements() when its pose was last read: a change is the game placing it.
  std::uint64_t placements = 0;
  bool pose_queued = false;   // on its world's list of poses to read at the next step
  bool writing_back = false;  // the step is writing its pose to its Transform
  float wake_distance = 0.f;  // a kinematic body's RigidBody::wake_distance
  bool resting = false;       // its Bullet body waits where it was (see RigidBody::wake_distance)
  bool woke = false;          // rested until this step: its next move is a catch-up, not motion
  float nearest_waker = 0.f;  // while resting: the square of the nearest waker's distance
  btVector3 prev_velocity{0, 0, 0};
  float impact_speed = 0.f;
  // A dynamic body's pose as its last step found it; pose_pos/pose_rot is where that step left
  // it. Frames between steps draw it blended between the two.
  glm::vec3 step_from_pos{0.f};
  glm::quat step_from_rot{1.f, 0.f, 0.f, 0.f};
  std::uint64_t stepped_version = 0;  // its transform's version as that step left it; 0: none
  bool drawn = false;                 // its transform holds a draw pose from us

  BodyRec() = default;
  BodyRec(const BodyRec&) = delete;
  BodyRec& operator=(const BodyRec&) = delete;
  ~BodyRec();
  void clear();  // out of the world, shapes freed
  void transform_moved() override;
};

}  // namespace physics_detail

// Reaches the private state of the physics components.
struct PhysicsWorld_Access {
  static std::unique_ptr<physics_detail::BodyRec>& rec(Collider& c);
  static std::unique_ptr<physics_detail::BodyRec>& rec(RigidBody& b);
  static std::unique_ptr<physics_detail::BodyRec>& rec(CharacterController& c);
  static void set_velocity(CharacterController& c, glm::vec3 v);
};

struct PhysicsWorld::Impl {
  explicit Impl(Engine& e);
  ~Impl();

  Engine* engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<physics_detail::BodyRec*> live;
  std::vector<physics_detail::BodyRec*> movers;   // the live bodies that are not fixed
  physics_detail::StaticIndex statics;            // the live bodies that are fixed
  std::vector<physics_detail::BodyRec*> to_read;  // whose poses the next step reads
  std::vector<physics_detail::BodyRec*> syncing;  // those being read now
  void queue_pose(physics_detail::BodyRec& r);
  // Benchmark recording (see PhysicsWorld::record_steps).
  struct BodyState {
    physics_detail::BodyRec* rec;
    std::uint32_t id;  // rec's then: a body freed since, or built anew, is passed over
    btTransform pose, interpolated;
    btVector3 linear, angular;
    int activation;
  };
  bool recording = false;
  bool timing = false;  // Bullet's own step timed where the game takes it (see time_steps)
  double bullet_seconds = 0.0;
  std::vector<BodyState> recorded;
  std::vector<std::size_t> recorded_from;  // each step's first entry in recorded
  void record_state();
  std::vector<Component*> dirty;
  // Pre-step handlers in the order they were added, so by rising id. A handler removed is only
  // marked and swept out between passes: a pass walks the list by index while handlers add and
  // remove handlers, and finding one is a binary search, so a step costs the same per car at 10
  // cars as at 1,000.
  struct PreStepEntry {
    int id;
    bool removed;
    PreStep fn;
  };
  std::vector<PreStepEntry> pre_steps;
  std::size_t pre_steps_removed = 0;
  int pre_step_passes = 0;  // running now (a handler may step the world itself)
  int next_pre_step = 1;
  void run_pre_steps(float dt);
  void sweep_pre_steps();
  std::uint32_t next_id = 1;
  float last_dt = 0.02f;

  // A touching pair, keyed by its two body ids, lower first.
  struct Touch {
    std::uint64_t key;
    bool trigger;
    Ref<Object> trigger_obj, other_obj;  // for a trigger pair
  };
  std::vector<Touch> touching;  // sorted by key
  // Per-step scratch of report_contacts, kept to reuse its storage.
  struct Found {
    std::uint64_t key;
    int order;  // manifold order: the first manifold of a pair stands for it
    physics_detail::BodyRec *a, *b;
    const btManifoldPoint* touch;
  };
  std::vector<Found> found;
  std::vector<Touch> next_touching;
  std::vector<int> fresh;  // indices into found of pairs that began touching

  void mark_dirty(Component* c);
  void forget(Component* c);  // a component going away
  void sync_dirty();
  void sync_poses(float dt);
  void update_rest();
  void rest(physics_detail::BodyRec& r);
  void wake(physics_detail::BodyRec& r);
  std::vector<glm::vec3> wakers;  // per-step scratch of update_rest
  // Kinematic bodies in the world with a wake distance, and the dynamic bodies and characters
  // that wake them, each in the order they came in.
  std::vector<physics_detail::BodyRec*> restable_bodies, waking_bodies;
  void list_for_rest(physics_detail::BodyRec& r);
  void unlist_for_rest(physics_detail::BodyRec& r);
  void write_back();
  void draw_poses(float fraction);
  void report_contacts();

  void insert(physics_detail::BodyRec& r);
  void take_out(physics_detail::BodyRec& r);
  void set_kinematic(RigidBody& b, bool on);

  void build_collider(Collider& c);
  void build_rigid(RigidBody& b);
  void build_character(CharacterController& c);
  static RigidBody* owning_body(const Object& o);

  // The capsule sweep of a character: nearest blocking hit of the shape from `from` to `to`.
  struct Sweep {
    bool hit = false;
    float fraction = 1.f;
    glm::vec3 normal{0.f};
  };
  Sweep sweep(const btConvexShape& shape, glm::vec3 from, glm::vec3 to, const btCollisionObject* self);
};

}  // namespace engine
