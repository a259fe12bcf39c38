// The frame loop's own cost: 10,000 live behaviours through every stage of a 60 fps frame.
// Budget: 50 ns per behaviour per frame.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

struct Busy : engine::Behaviour {
  int frames = 0;
  float sum = 0.f;
  void on_frame() override { ++frames; }
  void on_physics_step() override { sum += engine::delta_time(); }
  void on_late_frame() override { sum *= 0.5f; }
};

void BM_FrameLoop(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::Engine e;
  for (int i = 0; i < n; ++i) {
    auto& o = e.create("b" + std::to_string(i));
    o.add<Busy>();
  }
  e.flush();
  e.frame_seconds(1.0 / 60);
  const engine::Ticks frame = engine::ticks_per_second / 60;
  for (auto _ : state) e.frame(frame);
  // Shown with an "s" suffix by the library: the figure itself is nanoseconds.
  state.counters["ns_per_behaviour_frame"] = benchmark::Counter(
      double(state.iterations()) * n * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
