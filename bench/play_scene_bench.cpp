// The full play scene headless: the open world with its traffic shown, the police car driven in
// wide circles through a district (the runner's drive input; the autopilot is timed apart).
// Reports simulated seconds per wall second (budget: at least 300) and the cost of a whole frame
// against Bullet's own step of the same world, as many steps, with nothing of the engine around
// it (budget: at most 1.25x). That bare run comes after the frames, on the world as they left
// it, so its traffic stands still; the frames are also held against Bullet's step timed inside
// them, which is the same world in the same states.
//
// The machine may be busy: both runs are timed in blocks and the quickest block of each is
// compared too. For instruction counts, profile the two timed loops alone:
//   valgrind --tool=callgrind --toggle-collect='*timed_frames*' --toggle-collect='*timed_bare*' play_scene_bench 20
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/pref_store.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Whole frames; returns the physics steps they took.
[[gnu::noinline]] int timed_frames(siren::Session& session, int frames) {
  int steps = 0;
  for (int i = 0; i < frames; ++i) {
    session.frame();
    steps += session.engine().physics_steps_last_frame();
  }
  return steps;
}

[[gnu::noinline]] void timed_bare(engine::PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step_bare(0.02f);
}

struct Block {
  int frames = 0;
  int steps = 0;
  double full = 0.0;    // wall seconds of the frames
  double inside = 0.0;  // of which Bullet's own step
  double bare = 0.0;    // wall seconds of as many bare steps
};

}  // namespace

int main(int argc, char** argv) {
  const double sim_seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
  siren::Session session;
  engine::Engine& e = session.engine();
  engine::prefs().set_int("SelectMode", 3);
  engine::prefs().set_int("SelectLevel", 1);
  engine::prefs().set_int("SelectIem", 0);
  e.load_scene("PCGamePlay");
  session.frame();
  session.advance(2.0);
  if (std::string err = siren::ScenarioRunner::command("drive")->run(session, {"0.5", "0.25"}); !err.empty()) {
    std::fprintf(stderr, "play_scene_bench: %s\n", err.c_str());
    return 1;
  }
  session.advance(5.0);
  engine::PhysicsWorld* world = engine::PhysicsWorld::of(e);
  if (!world) {
    std::fprintf(stderr, "play_scene_bench: the scene has no physics world\n");
    return 1;
  }

  const int frames = std::max(1, int(sim_seconds * session.fps()));
  const int block_frames = std::min(frames, 5 * session.fps());
  std::vector<Block> blocks;
  for (int done = 0; done < frames; done += block_frames) {
    Block b;
    b.frames = std::min(block_frames, frames - done);
    world->time_bullet(true);
    const double bullet0 = world->bullet_seconds();
    const auto t0 = clock_type::now();
    b.steps = timed_frames(session, b.frames);
    b.full = seconds_since(t0);
    b.inside = world->bullet_seconds() - bullet0;
    world->time_bullet(false);
    blocks.push_back(b);
  }
  // The same world afterwards, stepped bare as many times: no behaviours, no frame loop, no
  // engine work in the physics step.
  for (Block& b : blocks) {
    const auto t0 = clock_type::now();
    timed_bare(*world, b.steps);
    b.bare = seconds_since(t0);
  }

  Block total;
  double best_full = 1e9, best_bare = 1e9;  // per frame, per step
  for (const Block& b : blocks) {
    total.frames += b.frames;
    total.steps += b.steps;
    total.full += b.full;
    total.inside += b.inside;
    total.bare += b.bare;
    best_full = std::min(best_full, b.full / b.frames);
    if (b.steps > 0) best_bare = std::min(best_bare, b.bare / b.steps);
  }
  const double steps_per_frame = double(total.steps) / total.frames;
  const double best_bare_frame = best_bare * steps_per_frame;

  std::printf("play scene: %zu objects, %zu bodies, %d frames, %d physics steps\n", e.object_count(),
              world->body_count(), total.frames, total.steps);
  std::printf("simulated %.0f s in %.3f s wall: %.0f simulated seconds per wall second (budget >= 300)\n",
              sim_seconds, total.full, sim_seconds / total.full);
  std::printf("whole run:     frame %.1f us, bare Bullet %.1f us per frame: ratio %.2f (budget <= 1.25)\n",
              total.full / total.frames * 1e6, total.bare / total.frames * 1e6,
              total.bare > 0.0 ? total.full / total.bare : 0.0);
  std::printf("quickest block: frame %.1f us, bare Bullet %.1f us per frame: ratio %.2f\n", best_full * 1e6,
              best_bare_frame * 1e6, best_bare_frame > 0.0 ? best_full / best_bare_frame : 0.0);
  std::printf("same states:   frame %.1f us, Bullet's step inside it %.1f us per frame: ratio %.2f\n",
              total.full / total.frames * 1e6, total.inside / total.frames * 1e6,
              total.inside > 0.0 ? total.full / total.inside : 0.0);
  return 0;
}
