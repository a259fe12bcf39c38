// The frame loop's own cost: 1,000, 10,000 and 100,000 live behaviours through every stage of a
// 60 fps frame (the physics stage in five frames of six, at 50 Hz). Budget: 20 ns per behaviour
// per frame at 100,000.
// Each size runs three times, reported as median, min and max (with the library's mean and
// deviation). Each run checks that every behaviour was called in every stage of every frame, and the bench
// fails otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace {

int failures = 0;

struct Busy : engine::Behaviour {
  int frames = 0, steps = 0, lates = 0;
  float sum = 0.f;
  void on_frame() override { ++frames; }
  void on_physics_step() override {
    ++steps;
    sum += engine::delta_time();
  }
  void on_late_frame() override {
    ++lates;
    sum *= 0.5f;
  }
};

void BM_FrameLoop(benchmark::State& state) {
  const int n = int(state.range(0));
  engine::Engine e;
  std::vector<Busy*> busy;
  for (int i = 0; i < n; ++i) busy.push_back(&e.create("b" + std::to_string(i)).add<Busy>());
  e.flush();
  e.frame_seconds(1.0 / 60);
  const engine::Ticks frame = engine::ticks_per_second / 60;
  int frames = 1, steps = e.physics_steps_last_frame();
  for (auto _ : state) {
    e.frame(frame);
    ++frames;
    steps += e.physics_steps_last_frame();
  }
  int short_of = 0;
  for (const Busy* b : busy) short_of += (b->frames != frames || b->lates != frames || b->steps != steps) ? 1 : 0;
  if (short_of > 0 || steps == 0) {
    std::fprintf(stderr, "frame_loop_bench: %d of %d behaviours missed a stage (%d frames, %d physics steps)\n",
                 short_of, n, frames, steps);
    ++failures;
  }
  state.counters["frames"] = frames;
  state.counters["physics_steps"] = steps;
  // Shown with an "s" suffix by the library: the figure itself is nanoseconds.
  state.counters["ns_per_behaviour_frame"] = benchmark::Counter(double(state.iterations()) * n * 1e-9,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
double lowest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
double highest(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

// Three runs of each size: their median, and their lowest and highest for the spread.
BENCHMARK(BM_FrameLoop)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", lowest)
    ->ComputeStatistics("max", highest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return failures ? 1 : 0;
}
