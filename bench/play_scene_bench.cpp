// The full play scene headless: the open world with its traffic shown, the police car driven in
// wide circles through a district (the runner's drive input; the autopilot is timed apart). Reports simulated seconds per wall second (budget: at least 300) and the cost of a
// whole frame against stepping the same scene's Bullet world bare (budget: at most 1.25x).
#include <chrono>
#include <cstdio>
#include <string>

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

  const int frames = int(sim_seconds * session.fps());
  int steps = 0;
  const auto t0 = clock_type::now();
  for (int i = 0; i < frames; ++i) {
    session.frame();
    steps += e.physics_steps_last_frame();
  }
  const double full = seconds_since(t0);

  // The same world stepped bare, as many steps, no behaviours, no frame loop.
  engine::PhysicsWorld* world = engine::PhysicsWorld::of(e);
  const auto t1 = clock_type::now();
  for (int i = 0; i < steps; ++i) world->step(0.02f);
  const double bare = seconds_since(t1);

  std::printf("play scene: %zu objects, %zu bodies\n", e.object_count(), world->body_count());
  std::printf("simulated %.0f s in %.3f s wall: %.0f simulated seconds per wall second (budget >= 300)\n", sim_seconds,
              full, sim_seconds / full);
  std::printf("frame cost %.1f us, bare physics %.1f us per frame: ratio %.2f (budget <= 1.25)\n", full / frames * 1e6,
              bare / frames * 1e6, bare > 0.0 ? full / bare : 0.0);
  return 0;
}
