/*
 * Runs the world: it owns the objects, drives their behaviours through each frame, and performs
 * scene loads, destruction, sequences and scheduled calls at fixed points in it. New behaviours
 * wait in pending_ until flush, then in to_start_ until start_pass, and after that the passes of
 * each_live call them in order of creation. Destroying an object during a frame only marks and
 * queues it; memory is freed near the frame's end, so raw pointers held by a running pass stay
 * valid. A stack of current engines decides which one the static functions reach.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"

namespace engine {

// One started sequence. An empty handle means it has ended, and the entry waits for run_sequences
// to sweep it out. The token expires with the owner, so it must be tested before owner is
// followed.
struct Engine::Running {
  Sequence::Handle handle;
  Behaviour* owner;
  std::weak_ptr<char> token;
  bool running = false;
  bool killed = false;
};

namespace {
// The engines alive and those made current, newest last: which one the static functions reach.
// The one piece of engine state the process shares; each engine's own lives in its services.
std::vector<Engine*>& current_stack() {
  static std::vector<Engine*> s;
  return s;
}
// Its newest, kept beside it: behaviours and packages ask for it many times a frame.
Engine* newest = nullptr;
// The stack and newest must change together, here and in popped_current, or current() would answer
// with the wrong engine.
void push_current(Engine* e) {
  current_stack().push_back(e);
  newest = e;
}
void popped_current() {
  const auto& stack = current_stack();
  newest = stack.empty() ? nullptr : stack.back();
}
}  // namespace

Engine::Engine() : services_(std::make_unique<Services>(*this)) {
  push_current(this);
  url_opener_ = [](const std::string& url) { log("open url: " + url); };
}

Engine::~Engine() {
  {
    Scope scope(*this);  // on_destroy handlers and services on their way out reach this engine
    // Tear the world down while the engine is still whole, so behaviours' on_destroy can run;
    // objects made meanwhile go too, before the services they may use.
    while (!roots_.empty()) {
      // A copy, because destroy_now edits roots_ while it works. The loop goes round again for
      // roots that on_destroy handlers created.
      std::vector<Object*> all(roots_.begin(), roots_.end());
      destroy_now(all);
    }
    for (auto& r : sequences_)
      if (r->handle) r->handle.destroy();
    sequences_.clear();
    // Runs while the services still exist; the hook lists are then emptied before the services go,
    // so whatever the closures captured is released first.
    for (auto& h : shutdown_hooks_) h(0.f);
    input_hooks_.clear();
    physics_hooks_.clear();
    drawn_hooks_.clear();
    end_hooks_.clear();
    shutdown_hooks_.clear();
    services_->clear();
  }
  auto& stack = current_stack();
  // Removes all entries of this engine, including any from a Scope still open, so no pointer to it
  // stays behind.
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  popped_current();
}

Engine& Engine::current() {
  Engine* e = current_or_null();
  if (!e) {
    std::fputs("engine: no engine is running\n", stderr);
    std::abort();
  }
  return *e;
}

Engine* Engine::current_or_null() { return newest; }

Engine::Scope::Scope(Engine& e) : engine_(&e) { push_current(&e); }

Engine::Scope::~Scope() {
  // Drops only the newest entry for this engine, leaving those of outer scopes. If the engine was
  // destroyed inside the scope, nothing is found and nothing is erased. std::next(it).base() is
  // the forward iterator to the same element as it.
  auto& stack = current_stack();
  auto it = std::find(stack.rbegin(), stack.rend(), engine_);
  if (it != stack.rend()) stack.erase(std::next(it).base());
  popped_current();
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::register_scene(std::string name, SceneBuilder builder) {
  for (auto& [n, b] : scenes_)
    if (n == name) {
      // Replaces the builder in place, so the scene keeps its position in scene_names().
      b = std::move(builder);
      return;
    }
  scenes_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::has_scene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
}

std::vector<std::string> Engine::scene_names() const {
  std::vector<std::string> out;
  for (auto& s : scenes_) out.push_back(s.first);
  return out;
}

void Engine::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_error("unknown scene \"" + std::string(name) + "\": staying in \"" + active_scene_ + "\"");
    return;
  }
  // The first request before any frame becomes the starting scene, built at the top of the first
  // frame. Other requests wait for the end of a frame, so the calling code's objects outlive the
  // call, and a later request overwrites an earlier one. Asking for A and then B before the first
  // frame builds A, runs that frame, then loads B.
  if (frame_count_ == 0 && active_scene_.empty() && starting_scene_.empty()) starting_scene_ = std::string(name);
  else pending_scene_ = std::string(name);
}

void Engine::perform_scene_load(std::string name) {
  // Collected first because destroy_now edits roots_. Only roots are asked whether they survive;
  // children share their root's fate.
  std::vector<Object*> leaving;
  for (Object* r : roots_)
    if (!r->survives_loads()) leaving.push_back(r);
  destroy_now(leaving);
  // Also clears what was queued earlier or by the handlers just run, so the new scene is built
  // without objects already marked for destruction.
  process_destroys();
  active_scene_ = name;
  ++scenes_loaded_;
  // Not a structured binding: clang before 16 cannot capture one in a lambda.
  for (auto& scene : scenes_)
    if (scene.first == name) {
      // active_scene_ is already the new name, so the builder sees it, and a load_scene made from
      // inside it becomes a pending one.
      build([&] { scene.second(*this); });
      break;
    }
}

// --- templates -------------------------------------------------------------------------------

void Engine::register_template(std::string name, TemplateBuilder builder) {
  for (auto& [n, b] : templates_)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  templates_.emplace_back(std::move(name), std::move(builder));
}

bool Engine::has_template(std::string_view name) const {
  return std::any_of(templates_.begin(), templates_.end(), [&](auto& t) { return t.first == name; });
}

Ref<Object> Engine::spawn(const Template& t) {
  for (auto& entry : templates_)
    if (entry.first == t.name) {
      Object* made = nullptr;
      // When spawn is called inside another builder, the new behaviours wait for the outermost
      // build to finish. Otherwise they are flushed before the Ref is returned.
      build([&] { made = &entry.second(*this); });
      return Ref<Object>(made);
    }
  log_error("unknown template \"" + t.name + "\"");
  return {};
}

// --- objects ---------------------------------------------------------------------------------

Object& Engine::create(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& o = *objects_.back();
  roots_.push_back(&o);
  if (parent) o.set_parent(parent, false);
  return o;
}

// The depth counter lets builders nest: a spawn inside a scene builder takes it from 1 to 2 and
// back to 1 without a flush, and only the return to 0 wakes the behaviours. They therefore first
// run when the whole scene or template is in place.
void Engine::build(const std::function<void()>& builder) {
  ++build_depth_;
  builder();
  --build_depth_;
  if (build_depth_ == 0) flush();
}

void Engine::flush() {
  if (build_depth_ > 0) return;
  // Behaviours built by on_create/on_enable of others join the same pass.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Behaviour* b = pending_[i];
    b->pending_ = false;
    b->refresh_state();
  }
  pending_.clear();
}

void Engine::component_added(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // Numbers only grow, so behaviours_ stays sorted by order_, which each_live and became_live
    // rely on. A behaviour added to an object already marked is dying from the start, and the
    // passes skip it.
    b->order_ = next_order_++;
    b->dying_ = b->object().destroying();
    behaviours_.push_back(b);
    stage_lists_stale_ = true;
    pending_.push_back(b);
    return;
  }
  // Other components have no creation step to wait for, so their state is refreshed at once.
  c.refresh_state();
}

Object* Engine::find(std::string_view name) const {
  // An active match wins; failing that, the first inactive one in creation order is returned, or
  // null. Objects marked for destruction are not found even though they still exist.
  Object* inactive = nullptr;
  for (auto& o : objects_)
    if (!o->destroying() && o->answers_to(name)) {
      if (o->active()) return o.get();
      if (!inactive) inactive = o.get();
    }
  return inactive;
}

std::vector<Object*> Engine::find_all(std::string_view name) const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (!o->destroying() && o->answers_to(name)) out.push_back(o.get());
  return out;
}

std::vector<Object*> Engine::find_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (!o->destroying() && o->tag == tag) out.push_back(o.get());
  return out;
}

void Engine::list_root(Object& o) { roots_.push_back(&o); }
void Engine::unlist_root(Object& o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end()); }

// Marks the whole subtree at once, so lookups and passes skip it from now on, but queues only the
// top. Repeating the call does nothing. If a child was marked before its parent, both are queued,
// and the dead_ flag in destroy_now keeps the child from being taken twice.
void Engine::mark_destroyed(Object& o) {
  if (o.destroying_) return;
  std::vector<Object*> stack{&o};
  while (!stack.empty()) {
    Object* x = stack.back();
    stack.pop_back();
    x->destroying_ = true;
    for (auto& c : x->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->dying_ = true;
    for (Object* c : x->children_) stack.push_back(c);
  }
  destroy_queue_.push_back(&o);
}

void Engine::process_destroys() {
  while (!destroy_queue_.empty()) {
    // The queue is swapped out because on_destroy handlers may mark more objects; the loop runs
    // until none are left.
    std::vector<Object*> doomed = std::exchange(destroy_queue_, {});
    destroy_now(doomed);
  }
}

// Works in steps that must keep their order: collect the subtrees, stop and disable the
// behaviours, call on_destroy, take the objects off the lists, then free them. No object of the
// batch is freed until all handlers have run, so handlers can still reach the others.
void Engine::destroy_now(std::vector<Object*>& tops) {
  // Whole subtrees, parents before children.
  std::vector<Object*> all;
  for (Object* t : tops) {
    std::vector<Object*> stack{t};
    while (!stack.empty()) {
      Object* x = stack.back();
      stack.pop_back();
      if (x->dead_) continue;
      // Doubles as the visited mark, so a subtree listed under two tops is collected once.
      x->dead_ = true;
      x->destroying_ = true;
      all.push_back(x);
      // Pushed in reverse so that the first child is popped first.
      for (auto it = x->children_.rbegin(); it != x->children_.rend(); ++it) stack.push_back(*it);
    }
  }
  if (all.empty()) return;
  std::vector<Behaviour*> gone;
  for (Object* x : all)
    for (auto& c : x->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) gone.push_back(b);
  for (Behaviour* b : gone) {
    stop_sequences_of(*b);
    cancel_schedule(*b);
    if (b->live_) {
      // Cleared before the handler, so on_disable already finds the behaviour not live.
      b->live_ = false;
      b->on_disable();
    }
  }
  for (Behaviour* b : gone)
    if (b->created_) b->on_destroy();
  for (Behaviour* b : gone) stop_sequences_of(*b);  // on_destroy may have started one

  // Reads dead_ through the owning object, so these lists have to be cleaned before the objects
  // are freed. The stage lists hold raw pointers too; marking them stale has them rebuilt before
  // the next pass.
  auto is_gone = [](Behaviour* b) { return b->object().dead_; };
  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), is_gone), behaviours_.end());
  stage_lists_stale_ = true;
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), is_gone), pending_.end());
  to_start_.erase(std::remove_if(to_start_.begin(), to_start_.end(), is_gone), to_start_.end());

  // Only a surviving parent needs its child list mended; the lists of dead parents are cleared
  // below.
  for (Object* x : all)
    if (x->parent_ && !x->parent_->dead_) {
      auto& sib = x->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), x), sib.end());
    }
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](Object* r) { return r->dead_; }), roots_.end());
  destroy_queue_.erase(std::remove_if(destroy_queue_.begin(), destroy_queue_.end(), [](Object* q) { return q->dead_; }),
                       destroy_queue_.end());
  // Free children before parents, so nothing points at freed memory while it goes.
  std::vector<std::unique_ptr<Object>> freed;
  // Stable, so the survivors keep the creation order that find depends on. The dead are moved out
  // of objects_ first, so the list is already consistent while destructors run.
  auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](auto& p) { return !p->dead_; });
  for (auto it = keep; it != objects_.end(); ++it) freed.push_back(std::move(*it));
  objects_.erase(keep, objects_.end());
  for (auto& f : freed) {
    f->children_.clear();
    f->parent_ = nullptr;
  }
  for (auto it = freed.rbegin(); it != freed.rend(); ++it) it->reset();
}

// --- sequences and scheduling ----------------------------------------------------------------

void Engine::start_sequence(Behaviour& owner, Sequence::Handle h) {
  // Runs the sequence at once, up to its first suspension. The entry sits behind a unique_ptr
  // because the sequence may start others, and growing the vector must not move the Running in
  // use.
  sequences_.push_back(std::make_unique<Running>(Running{h, &owner, owner.token()}));
  Running* r = sequences_.back().get();
  resume(*r);
}

void Engine::resume(Running& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  // A coroutine must not be destroyed while it runs, so a stop requested from inside it sets
  // killed and takes effect here, once it has suspended or finished.
  if (r.handle.done() || r.killed) {
    r.handle.destroy();
    r.handle = {};
  }
}

void Engine::stop_sequences_of(Behaviour& b) {
  // Entries are emptied, not erased, because run_sequences may be walking the list by index at
  // this moment.
  for (auto& r : sequences_) {
    if (r->owner != &b || !r->handle) continue;
    if (r->running) {
      r->killed = true;  // freed when it next suspends
    } else {
      r->handle.destroy();
      r->handle = {};
    }
  }
}

void Engine::stop_sequences_of(Object& o) {
  for (auto& c : o.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) stop_sequences_of(*b);
}

std::size_t Engine::running_sequences() const {
  return std::size_t(std::count_if(sequences_.begin(), sequences_.end(), [](auto& r) { return bool(r->handle); }));
}

void Engine::run_sequences() {
  // The count is fixed up front: sequences started during the walk have already run their first
  // stretch and wait for the next frame. Each one resumes when the clock its promise names has
  // reached the due time.
  const std::size_t n = sequences_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Running& r = *sequences_[i];
    if (!r.handle || r.killed || r.token.expired()) continue;
    const auto& p = r.handle.promise();
    if (now(p.clock) >= p.due) resume(r);
  }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](auto& r) {
                                    if (r->handle && r->token.expired()) {
                                      r->handle.destroy();
                                      r->handle = {};
                                    }
                                    return !r->handle;
                                  }),
                   sequences_.end());
}

void Engine::schedule(Behaviour& owner, std::string_view name, float delay) {
  // Due in game ticks, so the delay stretches with the time scale and stands still at scale 0. The
  // order number settles ties.
  schedule_.push_back({&owner, owner.token(), std::string(name), game_ticks_ + to_ticks(delay), schedule_order_++});
}

void Engine::cancel_schedule(Behaviour& owner) {
  schedule_.erase(std::remove_if(schedule_.begin(), schedule_.end(), [&](auto& i) { return i.owner == &owner; }),
                  schedule_.end());
}

void Engine::run_schedule() {
  // Due entries are moved out before any is called, so a call can schedule more without disturbing
  // the loop; one scheduled here with no delay waits for the next frame. Entries due at 50, 50 and
  // 40 with orders 7, 3 and 9 run as 9, 3, 7.
  std::vector<Invocation> due;
  auto split = std::stable_partition(schedule_.begin(), schedule_.end(),
                                     [&](const Invocation& i) { return i.due > game_ticks_; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(schedule_.end()));
  schedule_.erase(split, schedule_.end());
  std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& inv : due) {
    // Tested before owner is used, as the pointer may lead to a freed behaviour. An entry whose
    // owner is not live or is being destroyed is dropped, not put off.
    if (inv.token.expired()) continue;
    Behaviour* b = inv.owner;
    if (!b->live_ || b->object().destroying()) continue;
    if (b->call(inv.name)) continue;
    // Likely a misspelt name: said once, as a repeating invoke would say it every time.
    if (std::find(unknown_invokes_.begin(), unknown_invokes_.end(), inv.name) != unknown_invokes_.end()) continue;
    unknown_invokes_.push_back(inv.name);
    log_warning("invoke of unknown operation \"" + inv.name + "\" on \"" + b->object().name + "\": nothing runs");
  }
}

void Engine::became_live(Behaviour& b) {
  stage_lists_stale_ = true;
  if (!b.started_) {
    to_start_.push_back(&b);
    return;  // not called before its start anyway
  }
  // Switched on during a pass that has yet to reach it: it is called in this pass, as it would
  // be had it been on the list all along.
  if (pass_stage_ < 0 || (b.listed_ & (1 << pass_stage_)) || !(b.stages_ & (1 << pass_stage_)) || b.order_ <= pass_order_)
    return;
  // Kept sorted and free of duplicates, so a behaviour switched off and on again joins once. In a
  // pass that has reached order 5, one with order 8 joins here, while one with order 3 has missed
  // its turn and waits for the next pass.
  auto at = std::lower_bound(joined_.begin(), joined_.end(), &b,
                             [](const Behaviour* x, const Behaviour* y) { return x->order_ < y->order_; });
  if (at == joined_.end() || *at != &b) joined_.insert(at, &b);
}

// --- the frame -------------------------------------------------------------------------------

void Engine::add_hook(Hook stage, std::function<void(float)> fn) {
  // Hooks of a stage run in the order they were added. Their argument differs: real seconds for
  // input and frame_end, the fixed step for physics, the fraction between steps for drawn_poses,
  // and 0 for shutdown.
  switch (stage) {
    case Hook::input: input_hooks_.push_back(std::move(fn)); break;
    case Hook::physics: physics_hooks_.push_back(std::move(fn)); break;
    case Hook::drawn_poses: drawn_hooks_.push_back(std::move(fn)); break;
    case Hook::frame_end: end_hooks_.push_back(std::move(fn)); break;
    case Hook::shutdown: shutdown_hooks_.push_back(std::move(fn)); break;
  }
}

template <class F>
void Engine::each_live(Pass stage, F&& f) {
  static_assert(Behaviour::physics_stage == 1 << physics_pass && Behaviour::frame_stage == 1 << frame_pass &&
                Behaviour::late_stage == 1 << late_pass);
  // Lists are rebuilt only as a pass begins, so a change made during the walk cannot alter the
  // list being walked. They inherit the order of behaviours_.
  if (stage_lists_stale_) {
    stage_lists_stale_ = false;
    for (auto& l : stage_lists_) l.clear();
    for (Behaviour* b : behaviours_) {
      b->listed_ = 0;
      if (!b->live_) continue;
      for (int s = 0; s < pass_count; ++s)
        if (b->stages_ & (1 << s)) {
          stage_lists_[s].push_back(b);
          b->listed_ = std::uint8_t(b->listed_ | (1 << s));
        }
    }
  }
  // Behaviours added meanwhile are not started, so they would be passed over anyway; none is
  // freed during a pass (destroys wait for the frame's end).
  const std::vector<Behaviour*>& list = stage_lists_[stage];
  const std::size_t n = list.size();
  pass_stage_ = stage;
  auto call = [&](Behaviour* b) {
    // Recorded even when the call is skipped, as became_live compares against it to tell whether a
    // behaviour's turn has passed. The state is tested at the last moment because earlier calls in
    // the pass can disable or destroy later ones.
    pass_order_ = b->order_;
    if (b->live_ && b->started_ && !b->dying_) f(*b);
  };
  auto call_joined_before = [&](std::uint64_t order) {
    while (!joined_.empty() && joined_.front()->order_ < order) {
      Behaviour* j = joined_.front();
      // Taken off before the call, because the call may insert into joined_.
      joined_.erase(joined_.begin());
      call(j);
    }
  };
  // Behaviours lie apart in memory, each touched once a pass: ask for those far enough ahead
  // that memory has answered when their turn comes (a call takes a few ns, memory ~100), or a
  // pass over 100k of them waits on memory at every one. A behaviour with its fields spans two
  // cache lines as often as not: both are asked for.
  constexpr std::size_t ahead = 64;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + ahead < n) {
      const char* next = reinterpret_cast<const char*>(list[i + ahead]);
      __builtin_prefetch(next);
      __builtin_prefetch(next + 64);
    }
    Behaviour* b = list[i];
    // Merges latecomers by order: with 2, 5 and 9 on the list, a 7 switched on by 2 is called
    // after 5 and before 9.
    if (!joined_.empty()) call_joined_before(b->order_);
    call(b);
  }
  // next_order_ is above any number given out, so this calls whatever is left.
  call_joined_before(next_order_);
  pass_stage_ = -1;
}

void Engine::start_pass() {
  // Indexed because on_start may make further behaviours live, and those start in this same loop.
  // One switched off before its start is passed over; became_live lists it again later. One listed
  // twice is started once, thanks to started_.
  for (std::size_t i = 0; i < to_start_.size(); ++i) {
    Behaviour* b = to_start_[i];
    if (b->started_ || !b->live_ || b->object().destroying_) continue;
    b->started_ = true;
    b->on_start();
  }
  to_start_.clear();
}

void Engine::frame(Ticks real_delta) {
  Scope scope(*this);  // whatever engine is newest, this frame's code reaches this one
  if (real_delta < 0) real_delta = 0;
  if (active_scene_.empty()) {
    if (!starting_scene_.empty()) perform_scene_load(std::exchange(starting_scene_, {}));
    else if (!pending_scene_.empty()) perform_scene_load(std::exchange(pending_scene_, {}));
  }
  // Picks up behaviours added outside any build since the last flush.
  flush();

  real_delta_ = real_delta;
  // At scale 1 the ticks pass through unchanged; otherwise they are rounded to the nearest tick,
  // so 7 at half speed becomes 4.
  game_delta_ = time_scale_ == 1.f ? real_delta : Ticks(std::llround(double(real_delta) * double(time_scale_)));
  game_delta_s_ = float(to_seconds(game_delta_));
  real_ticks_ += real_delta_;
  game_ticks_ += game_delta_;
  ++frame_count_;

  for (auto& h : input_hooks_) h(real_delta_time());
  start_pass();

  // Whole steps owed since physics last ran; the division leaves the remainder as debt for later
  // frames. A debt of 2.5 steps runs two now and carries half a step.
  int steps = int((game_ticks_ - physics_ticks_) / physics_step_ticks);
  // If the cap were 5, a debt of 9.5 steps would be cut to exactly 5 and the other 4.5 forgotten.
  if (steps > max_physics_steps) {
    // Drop the debt beyond the cap: the game slows down instead of spiralling.
    physics_ticks_ = game_ticks_ - Ticks(max_physics_steps) * physics_step_ticks;
    steps = max_physics_steps;
  }
  steps_last_frame_ = steps;
  for (int s = 0; s < steps; ++s) {
    in_physics_ = true;
    each_live(physics_pass, [](Behaviour& b) { b.on_physics_step(); });
    const float dt = fixed_delta_time();
    for (auto& h : physics_hooks_) h(dt);
    in_physics_ = false;
    // Moved on after the step, so code inside it still sees the time at which the step began.
    physics_ticks_ += physics_step_ticks;
  }
  for (auto& h : drawn_hooks_) h(physics_fraction());

  // Behaviours that became live in the input, physics or drawn-pose stages start here, before
  // their first on_frame. Those that appear later in the frame start in the next one.
  start_pass();
  each_live(frame_pass, [](Behaviour& b) { b.on_frame(); });
  run_schedule();
  run_sequences();
  each_live(late_pass, [](Behaviour& b) { b.on_late_frame(); });
  process_destroys();
  // The name is taken out before loading, so a load_scene made by the new scene's builder is kept
  // for the end of the next frame.
  if (!pending_scene_.empty()) perform_scene_load(std::exchange(pending_scene_, {}));
  for (auto& h : end_hooks_) h(real_delta_time());
}

// --- contacts --------------------------------------------------------------------------------

namespace {
template <class F>
void each_behaviour_of(Object& o, F&& f) {
  const auto& cs = o.components();
  // Indexed because a handler may add components to the object. Once the object is marked for
  // destruction, its remaining behaviours are passed over.
  for (std::size_t i = 0; i < cs.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(cs[i].get()))
      if (b->live() && !o.destroying()) f(*b);
}
}  // namespace

void Engine::dispatch_collision(Object& a, Object& b) {
  // Behaviours of a hear first, then those of b. The Refs are tested again before each handler,
  // since an earlier one may have destroyed the other object.
  Ref<Object> ra(a), rb(b);
  each_behaviour_of(a, [&](Behaviour& x) {
    if (rb) x.on_collision(b);
  });
  if (ra)
    each_behaviour_of(b, [&](Behaviour& x) {
      if (ra) x.on_collision(a);
    });
}

void Engine::dispatch_trigger_enter(Object& trigger, Object& other) {
  Ref<Object> rt(trigger), ro(other);
  // The trigger's own behaviours hear before the visitor's; the exit below keeps the same order.
  each_behaviour_of(trigger, [&](Behaviour& x) {
    if (ro) x.on_trigger_enter(other);
  });
  if (rt)
    each_behaviour_of(other, [&](Behaviour& x) {
      if (rt) x.on_trigger_enter(trigger);
    });
}

void Engine::dispatch_trigger_exit(Object& trigger, Object& other) {
  Ref<Object> rt(trigger), ro(other);
  each_behaviour_of(trigger, [&](Behaviour& x) {
    if (ro) x.on_trigger_exit(other);
  });
  if (rt)
    each_behaviour_of(other, [&](Behaviour& x) {
      if (rt) x.on_trigger_exit(trigger);
    });
}

// --- services --------------------------------------------------------------------------------

int Engine::random_int(int lo, int hi) { return rng_.int_in(lo, hi); }


void Engine::set_listener_volume(float v) { listener_volume_ = std::clamp(v, 0.f, 1.f); }

void Engine::open_url(const std::string& url) {
  if (url_opener_) url_opener_(url);
}

// Only raises a flag that frame does not look at, so a frame in progress runs to its end.
void Engine::quit() { quit_requested_ = true; }

}  // namespace engine
