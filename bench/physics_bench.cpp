// One physics step of 40 raycast cars among 300 static boxes: the engine's world (bodies synced
// with Transforms, the cars' tyre model and assists, contacts reported) against the same Bullet
// world stepped bare. Budget: the engine's step within 1.25x of the bare one.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/reference_world.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

constexpr int cars = 40;
constexpr int boxes = 300;

void engine_world(benchmark::State& state) {
  engine::Engine e;
  engine::PhysicsWorld::install(e);
  e.create("ground").add<engine::PlaneCollider>();
  for (int i = 0; i < boxes; ++i) {
    engine::Object& b = e.create("box" + std::to_string(i));
    b.transform.set_local_position({float(i % 20) * 20.f + 300.f, 1.f, float(i / 20) * 20.f - 150.f});
    b.add<engine::BoxCollider>(glm::vec3(2.f));
  }
  std::vector<engine::VehicleController*> vcs;
  for (int i = 0; i < cars; ++i) {
    engine::Object& c = e.create("car" + std::to_string(i));
    c.transform.set_local_position({float(i) * 8.f - 160.f, 0.3f, 0.f});
    vcs.push_back(&engine::VehicleController::equip(c));
  }
  e.frame(engine::physics_step_ticks);
  for (auto _ : state) {
    for (auto* v : vcs) v->set_input(0.45f, 0.f, 0.f);
    e.frame(engine::physics_step_ticks);  // one frame, one physics step
  }
  float sum = 0.f;
  for (auto* v : vcs) sum += v->speed_kmh();
  state.counters["mean_kmh"] = sum / float(cars);
}

void bare_world(benchmark::State& state) {
  engine::ReferenceWorld w(cars, boxes);
  w.step(0.02f);
  for (auto _ : state) w.step(0.02f);
  state.counters["mean_kmh"] = w.mean_speed_kmh();
}

}  // namespace

BENCHMARK(engine_world)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(bare_world)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
