#pragma once
// The engine: objects, scenes, templates, the frame loop, time, scheduling, sequences, random.
//
// One frame, in this order (Engine::frame):
//   1. initial scene build (first frame only), time advance (game delta = real delta x time scale)
//   2. input hooks (pointer, keys, axes, UI clicks)
//   3. on_start of behaviours that became live since the last frame
//   4. fixed physics steps of 0.02 s game time, as many as owed (at most max_physics_steps):
//      on_physics_step of every behaviour, then the physics hooks (world step, contacts, triggers)
//      then the drawn-pose hooks, given the fraction of a step the frame stands at (bodies are
//      drawn blended between their last two steps)
//   5. on_start again (for behaviours enabled by contacts), then on_frame
//   6. due scheduled operations, then due timed sequences
//   7. on_late_frame
//   8. deferred destroys
//   9. a requested scene load
//  10. end-of-frame hooks (the preference store is written here when due)
// Rendering happens outside, after frame() returns; it never changes game state.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/mesh_store.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "platform/core/services.h"
#include "platform/core/ticks.h"

namespace engine {

// A field that holds a template names a prefab: a builder registered by name.
struct Template {
  std::string name;
  bool empty() const { return name.empty(); }
};

using SceneBuilder = std::function<void(Engine&)>;
using TemplateBuilder = std::function<Object&(Engine&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game's free functions and the packages' static functions talk to: the one
  // whose frame is running, else the newest one alive (or made current by a Scope). With none,
  // current() is a fault: one line on stderr and an abort.
  static Engine& current();
  static Engine* current_or_null();

  // Makes an engine the current one while it lasts (a test driving two engines side by side).
  class Scope {
   public:
    explicit Scope(Engine& e);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* engine_;
  };

  // The state of the packages this engine runs with (input, saved data, configuration, ...).
  Services& services() const { return *services_; }

  // --- scenes -------------------------------------------------------------------------------
  void register_scene(std::string name, SceneBuilder builder);
  bool has_scene(std::string_view name) const;
  std::vector<std::string> scene_names() const;  // in registration order
  // Takes effect at the end of the frame. The first load asked for before the first frame is the
  // scene the game starts in, built as that frame begins; a later one asked for then follows it
  // at the end of that frame instead of replacing it, so the start scene always gets to run.
  // An unknown name logs an error and keeps the current scene.
  void load_scene(std::string_view name);
  const std::string& active_scene() const { return active_scene_; }
  // Scene loads so far, counting a scene loaded again.
  std::uint64_t scenes_loaded() const { return scenes_loaded_; }
  bool scene_load_pending() const { return !pending_scene_.empty() || !starting_scene_.empty(); }

  // --- templates ----------------------------------------------------------------------------
  void register_template(std::string name, TemplateBuilder builder);
  bool has_template(std::string_view name) const;
  // A fresh copy in the current scene; an empty handle and an error line for an unknown name.
  Ref<Object> spawn(const Template& t);

  // --- objects ------------------------------------------------------------------------------
  Object& create(std::string name, Object* parent = nullptr);
  // Builds inside a scope: behaviours built in it get on_create / on_enable only when it ends,
  // after their fields are filled in.
  void build(const std::function<void()>& builder);
  // Hands behaviours built outside any scope to the loop now (the frame does it by itself).
  void flush();

  // The object answering to `name`; an active one is preferred over an inactive one.
  Object* find(std::string_view name) const;
  std::vector<Object*> find_all(std::string_view name) const;
  std::vector<Object*> find_with_tag(std::string_view tag) const;
  const std::vector<Object*>& roots() const { return roots_; }
  std::size_t object_count() const { return objects_.size(); }
  template <class T>
  std::vector<T*> components() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }

  // --- time ---------------------------------------------------------------------------------
  // Game seconds of this frame; inside a physics step, the fixed step.
  float delta_time() const { return in_physics_ ? float(to_seconds(physics_step_ticks)) : game_delta_s_; }
  float real_delta_time() const { return float(to_seconds(real_delta_)); }
  float fixed_delta_time() const { return float(to_seconds(physics_step_ticks)); }
  Ticks game_ticks() const { return game_ticks_; }
  Ticks real_ticks() const { return real_ticks_; }
  double game_time() const { return to_seconds(game_ticks_); }
  double real_time() const { return to_seconds(real_ticks_); }
  Ticks now(Clock c) const { return c == Clock::game ? game_ticks_ : real_ticks_; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.f ? 0.f : scale; }
  std::uint64_t frame_count() const { return frame_count_; }
  int physics_steps_last_frame() const { return steps_last_frame_; }
  // How far game time stands past the last physics step, in steps: 0 up to (not reaching) 1.
  float physics_fraction() const { return float(double(game_ticks_ - physics_ticks_) / double(physics_step_ticks)); }

  // --- the frame loop -----------------------------------------------------------------------
  void frame(Ticks real_delta);
  void frame_seconds(double real_delta) { frame(to_ticks(real_delta)); }
  int max_physics_steps = 8;

  // Shutdown hooks run as the engine goes, once its objects are gone and before its services.
  enum class Hook { input, physics, drawn_poses, frame_end, shutdown };
  // Physics hooks get the step length in seconds, drawn-pose hooks physics_fraction().
  void add_hook(Hook stage, std::function<void(float)> fn);

  // From the physics world: a contact began, or an object entered or left a trigger volume.
  void dispatch_collision(Object& a, Object& b);
  void dispatch_trigger_enter(Object& trigger, Object& other);
  void dispatch_trigger_exit(Object& trigger, Object& other);

  // --- services -----------------------------------------------------------------------------
  void seed(std::uint32_t s) { rng_.seed(s); }
  int random_int(int lo, int hi);  // uniform, both ends included

  float listener_volume() const { return listener_volume_; }
  void set_listener_volume(float v);

  // This engine's meshes made in code.
  MeshStore& meshes() { return meshes_; }

  void open_url(const std::string& url);
  void set_url_opener(std::function<void(const std::string&)> opener) { url_opener_ = std::move(opener); }
  void quit();
  bool quit_requested() const { return quit_requested_; }

  // --- for Object and Behaviour -------------------------------------------------------------
  void component_added(Component& c);
  void mark_destroyed(Object& o);
  void list_root(Object& o);
  void unlist_root(Object& o);
  void stop_sequences_of(Object& o);
  void stop_sequences_of(Behaviour& b);
  void start_sequence(Behaviour& owner, Sequence::Handle h);
  void schedule(Behaviour& owner, std::string_view name, float delay);
  void cancel_schedule(Behaviour& owner);
  void became_live(Behaviour& b);
  void stages_changed() { stage_lists_stale_ = true; }  // a behaviour left a stage
  std::size_t running_sequences() const;
  std::size_t pending_invocations() const { return schedule_.size(); }

 private:
  struct Running;
  struct Invocation {
    Behaviour* owner;
    std::weak_ptr<char> token;
    std::string name;
    Ticks due;
    std::uint64_t order;
  };

  void perform_scene_load(std::string name);
  void start_pass();
  void run_schedule();
  void run_sequences();
  void process_destroys();
  void destroy_now(std::vector<Object*>& doomed);
  void resume(Running& r);
  // The stage passes over the behaviours, in frame order; pass p runs the hook of stage bit 1 << p.
  enum Pass : int { physics_pass = 0, frame_pass = 1, late_pass = 2, pass_count = 3 };
  template <class F>
  void each_live(Pass pass, F&& f);

  // First, so it goes last: nothing of the engine outlives the services it may reach.
  std::unique_ptr<Services> services_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<Behaviour*> behaviours_;
  // The live behaviours of behaviours_ split by the stages they take part in, in the same
  // order; rebuilt when stale.
  std::vector<Behaviour*> stage_lists_[pass_count];
  bool stage_lists_stale_ = true;
  std::uint64_t next_order_ = 0;
  // While a stage runs: its pass, the place of the behaviour being called, and those switched
  // on since whose turn is still to come (they are on no list yet), in order. -1: none runs.
  int pass_stage_ = -1;
  std::uint64_t pass_order_ = 0;
  std::vector<Behaviour*> joined_;
  std::vector<Behaviour*> pending_;
  std::vector<Behaviour*> to_start_;
  std::vector<Object*> destroy_queue_;
  int build_depth_ = 0;

  std::vector<std::pair<std::string, SceneBuilder>> scenes_;
  std::vector<std::pair<std::string, TemplateBuilder>> templates_;
  std::string active_scene_;
  std::string pending_scene_;
  std::string starting_scene_;  // asked for before the first frame
  std::uint64_t scenes_loaded_ = 0;

  std::vector<std::unique_ptr<Running>> sequences_;
  std::vector<Invocation> schedule_;
  std::uint64_t schedule_order_ = 0;
  std::vector<std::string> unknown_invokes_;  // the names already warned of

  std::vector<std::function<void(float)>> input_hooks_, physics_hooks_, drawn_hooks_, end_hooks_, shutdown_hooks_;

  Ticks game_ticks_ = 0, real_ticks_ = 0, physics_ticks_ = 0;
  Ticks game_delta_ = 0, real_delta_ = 0;
  float game_delta_s_ = 0.f;  // game_delta_ in seconds, asked for by every behaviour each frame
  float time_scale_ = 1.f;
  std::uint64_t frame_count_ = 0;
  int steps_last_frame_ = 0;
  bool in_physics_ = false;

  Random rng_{12345u};
  float listener_volume_ = 1.f;
  std::function<void(const std::string&)> url_opener_;
  bool quit_requested_ = false;
  MeshStore meshes_;
};

// Free functions the game's behaviours call; they act on Engine::current().
inline Engine& current() { return Engine::current(); }
inline float delta_time() { return current().delta_time(); }
inline float time_scale() { return current().time_scale(); }
inline void set_time_scale(float s) { current().set_time_scale(s); }
inline void load_scene(std::string_view name) { current().load_scene(name); }
inline const std::string& active_scene() { return current().active_scene(); }
inline int random_int(int lo, int hi) { return current().random_int(lo, hi); }
inline Ref<Object> spawn(const Template& t) { return current().spawn(t); }
inline Object* find(std::string_view name) { return current().find(name); }
inline float listener_volume() { return current().listener_volume(); }
inline void set_listener_volume(float v) { current().set_listener_volume(v); }
inline void open_url(const std::string& url) { current().open_url(url); }
inline void quit() { current().quit(); }
// Destroys the object behind a handle; an empty handle does nothing.
inline void destroy(const Ref<Object>& o) {
  if (Object* p = o.get()) p->destroy();
}

}  // namespace engine
