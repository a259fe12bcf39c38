// The full play scene headless: the open world with its traffic shown, the police car driven in
// wide circles through a district (the runner's drive input; the autopilot is timed apart).
// Reports simulated seconds per wall second (budget: at least 300) and the cost of a whole frame
// against Bullet's own step of the same world, as many steps, with nothing of the engine around
// it (budget: at most 1.25x).
//
// The bare steps are Bullet's alone, on the same world in the same states: before each, every
// moving body (traffic, walkers, the police car) is put back as it stood before the frame's own
// step, so Bullet finds the same pairs and contacts; only the bare step is timed. Two more
// yardsticks: Bullet's step timed inside the frames, and the world stepped bare afterwards as
// the frames left it, its traffic standing still (less work for Bullet, so a higher ratio).
//
// The machine may be busy: the runs are timed in blocks and the quickest block of each is
// compared too. For instruction counts, profile the timed parts alone:
//   valgrind --tool=callgrind --toggle-collect='*timed_*' play_scene_bench 20
// (timed_frames: the frames of the second run; timed_bare_replayed: the bare steps;
// timed_bare: traffic standing).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/pref_store.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Whole frames; returns the physics steps they took.
int run_frames(siren::Session& session, int frames) {
  int steps = 0;
  for (int i = 0; i < frames; ++i) {
    session.frame();
    steps += session.engine().physics_steps_last_frame();
  }
  return steps;
}
// Two functions a profile tells apart: g++ would otherwise fold the identical bodies into one.
// clang has no noipa and folds nothing without the linker's help.
#if defined(__clang__)
#define SIREN_BENCH_APART [[gnu::noinline]]
#else
#define SIREN_BENCH_APART [[gnu::noipa]]
#endif
SIREN_BENCH_APART int timed_frames(siren::Session& session, int frames) { return run_frames(session, frames); }
SIREN_BENCH_APART int recorded_frames(siren::Session& session, int frames) { return run_frames(session, frames); }

[[gnu::noinline]] void timed_bare(engine::PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step_bare(0.02f);
}

[[gnu::noinline]] void timed_bare_replayed(engine::PhysicsWorld& world) { world.step_bare(0.02f); }

// Recorded steps [first, first + steps) replayed, each bare step timed on its own.
double replayed_bare(engine::PhysicsWorld& world, int first, int steps) {
  double t = 0.0;
  for (int i = first; i < first + steps; ++i) {
    world.replay(std::size_t(i));
    const auto t0 = clock_type::now();
    timed_bare_replayed(world);
    t += seconds_since(t0);
  }
  return t;
}

struct Block {
  int frames = 0;
  int steps = 0;
  double full = 0.0;    // wall seconds of the frames
  double inside = 0.0;  // of which Bullet's own step
  double bare = 0.0;    // wall seconds of as many bare steps, replayed
  double frozen = 0.0;  // and on the world as the frames left it
};

void report(const char* what, double frame, double yardstick, const char* budget = "") {
  std::printf("%-40s frame %5.1f us, Bullet %5.1f us: ratio %.2f%s\n", what, frame * 1e6, yardstick * 1e6,
              yardstick > 0.0 ? frame / yardstick : 0.0, budget);
}

// A fresh session in the open world, the police car driven in circles and settled in.
std::unique_ptr<siren::Session> start_play(std::string& err) {
  auto session = std::make_unique<siren::Session>();
  engine::prefs().set_int("SelectMode", 3);
  engine::prefs().set_int("SelectLevel", 1);
  engine::prefs().set_int("SelectIem", 0);
  session->engine().load_scene("PCGamePlay");
  session->frame();
  session->advance(2.0);
  err = siren::ScenarioRunner::command("drive")->run(*session, {"0.5", "0.25"});
  if (!err.empty()) return nullptr;
  session->advance(5.0);
  if (!engine::PhysicsWorld::of(session->engine())) {
    err = "the scene has no physics world";
    return nullptr;
  }
  return session;
}

glm::vec3 car_position(siren::Session& s) {
  const engine::Object* car = s.engine().find("PCPoliceCar[0]");
  return car ? car->transform.position() : glm::vec3(0.f);
}

}  // namespace

int main(int argc, char** argv) {
  const double sim_seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
  std::string err;
  std::vector<Block> blocks;
  glm::vec3 recorded_end(0.f);
  std::size_t objects = 0, bodies = 0;
  int frames = 0, block_frames = 0;

  // First run: the frames with every step recorded, then the same steps bare, replayed.
  {
    auto session = start_play(err);
    if (!session) {
      std::fprintf(stderr, "play_scene_bench: %s\n", err.c_str());
      return 1;
    }
    engine::PhysicsWorld& world = *engine::PhysicsWorld::of(session->engine());
    frames = std::max(1, int(sim_seconds * session->fps()));
    block_frames = std::min(frames, 5 * session->fps());
    world.record_steps(true, std::size_t(frames + frames / 4 + 16));
    for (int done = 0; done < frames; done += block_frames) {
      Block b;
      b.frames = std::min(block_frames, frames - done);
      const double bullet0 = world.recorded_bullet_seconds();
      b.steps = recorded_frames(*session, b.frames);
      b.inside = world.recorded_bullet_seconds() - bullet0;
      blocks.push_back(b);
    }
    world.record_steps(false);
    recorded_end = car_position(*session);
    int first = 0;
    for (Block& b : blocks) {
      b.bare = replayed_bare(world, first, b.steps);
      first += b.steps;
    }
    for (Block& b : blocks) {
      const auto t0 = clock_type::now();
      timed_bare(world, b.steps);
      b.frozen = seconds_since(t0);
    }
    objects = session->engine().object_count();
    bodies = world.body_count();
  }

  // Second run, the same frames again, timed with nothing recorded.
  {
    auto session = start_play(err);
    if (!session) {
      std::fprintf(stderr, "play_scene_bench: %s\n", err.c_str());
      return 1;
    }
    for (Block& b : blocks) {
      const auto t0 = clock_type::now();
      const int steps = timed_frames(*session, b.frames);
      b.full = seconds_since(t0);
      if (steps != b.steps) std::fprintf(stderr, "play_scene_bench: the timed run took %d steps where the recorded one took %d\n", steps, b.steps);
    }
    if (glm::length(car_position(*session) - recorded_end) > 1e-3f)
      std::fprintf(stderr, "play_scene_bench: the timed run ended elsewhere than the recorded one: the bare steps are not its own\n");
  }

  Block total;
  double best_full = 1e9, best_bare = 1e9;  // per frame, per step
  for (const Block& b : blocks) {
    total.frames += b.frames;
    total.steps += b.steps;
    total.full += b.full;
    total.inside += b.inside;
    total.bare += b.bare;
    total.frozen += b.frozen;
    best_full = std::min(best_full, b.full / b.frames);
    if (b.steps > 0) best_bare = std::min(best_bare, b.bare / b.steps);
  }
  const double n = total.frames;
  const double steps_per_frame = double(total.steps) / n;

  std::printf("play scene: %zu objects, %zu bodies, %d frames, %d physics steps\n", objects, bodies, total.frames,
              total.steps);
  std::printf("simulated %.0f s in %.3f s wall: %.0f simulated seconds per wall second (budget >= 300)\n",
              sim_seconds, total.full, sim_seconds / total.full);
  report("whole run, bare Bullet replayed:", total.full / n, total.bare / n, " (budget <= 1.25)");
  report("quickest blocks, bare Bullet replayed:", best_full, best_bare * steps_per_frame);
  report("whole run, Bullet's step inside the frame:", total.full / n, total.inside / n);
  report("whole run, bare Bullet, traffic standing:", total.full / n, total.frozen / n);
  return 0;
}
