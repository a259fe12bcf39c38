// The engine's physics step against Bullet's own on the same world, and how both grow.
//
// Two worlds, each built twice from one layout: once as engine objects (bodies synced with their
// Transforms, the cars' tyre model and assists, contacts reported) and once as plain Bullet
// (engine::ReferenceWorld: the same shapes, groups, suspension and wheel raycaster).
// - cars: police cars driving at 60 km/h down their lanes into loose boxes lying in their way,
//   10 x scale cars and 3 boxes per car;
// - boxes: 64 x scale loose boxes dropped in two layers onto the ground, tumbling and settling.
// Budget: the engine's step within 1.15x of the bare one at every scale, its own share (the
// difference) growing no faster than the world.
//
// Each trial builds both worlds afresh, runs them untimed to where the work starts, then times
// the same steps of each, alternating worlds so a busy machine slows both alike. The figures are
// medians over the trials, the spread their range. Each world must have done the work: cars
// driven and at speed, boxes hit, bodies awake and pairs touching; the run fails otherwise.
//
//   physics_bench [--scale 1,4,16,64] [--trials 3] [--world cars|boxes|both] [--quick]
// --quick (CTest) runs scale 1 with one short trial: it checks the work and times nothing worth
// reading.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/reference_world.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scale_list.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr float dt = 0.02f;
constexpr float cruise_kmh = 60.f;

struct Plan {
  std::string world;  // "cars" or "boxes"
  engine::BenchLayout layout;
  int warm_steps = 0;  // untimed, before the work starts
  int timed_steps = 0;
};

// Lanes 8 m apart; each car starts at z = 0 and meets its three boxes from 40 m on.
Plan cars_plan(int scale, bool quick) {
  Plan p;
  p.world = "cars";
  const int cars = 10 * scale;
  for (int i = 0; i < cars; ++i) {
    const float x = (float(i) - float(cars - 1) * 0.5f) * 8.f;
    p.layout.cars.push_back({x, 0.3f, 0.f});
    for (int k = 0; k < 3; ++k) p.layout.boxes.push_back({{x, 0.4f, 40.f + 15.f * float(k)}, glm::vec3(0.8f), 30.f});
  }
  p.warm_steps = 150;   // up to speed, the boxes come to rest
  p.timed_steps = 250;  // past every box
  return p;
}

// A square grid of 1 m boxes 1.6 m apart, and a second layer above it offset by half a cell.
Plan boxes_plan(int scale, bool quick) {
  Plan p;
  p.world = "boxes";
  const int n = 64 * scale;
  const int per_layer = n / 2;
  const int side = int(std::ceil(std::sqrt(double(per_layer))));
  for (int i = 0; i < n; ++i) {
    const int layer = i / per_layer, k = i % per_layer;
    const float off = layer ? 0.8f : 0.f;
    const float x = (float(k % side) - float(side) * 0.5f) * 1.6f + off;
    const float z = (float(k / side) - float(side) * 0.5f) * 1.6f + off;
    p.layout.boxes.push_back({{x, layer ? 2.4f : 1.0f, z}, glm::vec3(1.f), 20.f});
  }
  p.warm_steps = 5;
  p.timed_steps = quick ? 60 : 100;  // falling, tumbling, coming to rest
  return p;
}

// What a world did over the timed steps.
struct Work {
  double us_per_step = 0.0;
  double awake = 0.0, touching = 0.0;  // per step
  std::size_t bodies = 0;
  double driven_m = 0.0, mean_kmh = 0.0;  // per car
  double boxes_hit = 0.0;                 // fraction moved off their place by more than 0.5 m
};

void add_step_work(Work& w, const engine::StepWork& s) {
  w.awake += double(s.awake);
  w.touching += double(s.touching);
  w.bodies = s.bodies;
}

double fraction_hit(const engine::BenchLayout& l, auto&& position_of) {
  if (l.boxes.empty()) return 0.0;
  int hit = 0;
  for (std::size_t i = 0; i < l.boxes.size(); ++i) hit += glm::length(position_of(i) - l.boxes[i].at) > 0.5f ? 1 : 0;
  return double(hit) / double(l.boxes.size());
}

// Both worlds of one trial, built and run to where the timing starts; then stepped in turns.
struct EngineSide {
  engine::Engine e;
  std::vector<engine::VehicleController*> cars;
  std::vector<engine::Object*> boxes;

  explicit EngineSide(const engine::BenchLayout& l) {
    engine::PhysicsWorld::install(e);
    e.create("ground").add<engine::PlaneCollider>();
    for (std::size_t i = 0; i < l.boxes.size(); ++i) {
      engine::Object& b = e.create("box" + std::to_string(i));
      b.transform.set_local_position(l.boxes[i].at);
      b.add<engine::BoxCollider>(l.boxes[i].size);
      if (l.boxes[i].mass > 0.f) b.add<engine::RigidBody>(l.boxes[i].mass);
      boxes.push_back(&b);
    }
    for (std::size_t i = 0; i < l.cars.size(); ++i) {
      engine::Object& c = e.create("car" + std::to_string(i));
      c.transform.set_local_position(l.cars[i]);
      cars.push_back(&engine::VehicleController::equip(c));
    }
  }
  void step() {
    for (auto* v : cars) v->set_input(engine::ReferenceWorld::cruise(v->speed_kmh(), cruise_kmh), 0.f, 0.f);
    e.frame(engine::physics_step_ticks);  // one frame, one physics step
  }
  engine::StepWork work() const { return engine::PhysicsWorld::of(e)->work(); }
  glm::vec3 car_position(std::size_t i) const { return cars[i]->object().transform.position(); }
  float speed_kmh(std::size_t i) const { return cars[i]->speed_kmh(); }
};

struct BareSide {
  engine::ReferenceWorld w;
  explicit BareSide(const engine::BenchLayout& l) : w(l) {}
  void step() { w.step(dt, cruise_kmh); }
  engine::StepWork work() const { return w.work(); }
  glm::vec3 car_position(std::size_t i) const { return w.car_position(i); }
  float speed_kmh(std::size_t i) const { return float(w.speed_kmh(i)); }
};

// Times `steps` steps in blocks of 10 (the counting stays outside the clock).
template <class Side>
void run_block(Side& s, int steps, Work& w, double& seconds) {
  const auto t0 = clock_type::now();
  for (int i = 0; i < steps; ++i) s.step();
  seconds += std::chrono::duration<double>(clock_type::now() - t0).count();
  add_step_work(w, s.work());
}

struct Trial {
  Work engine, bare;
};

Trial run_trial(const Plan& p) {
  const engine::BenchLayout& l = p.layout;
  auto es = std::make_unique<EngineSide>(l);
  auto bs = std::make_unique<BareSide>(l);
  for (int i = 0; i < p.warm_steps; ++i) {
    es->step();
    bs->step();
  }
  std::vector<glm::vec3> e_from, b_from;
  for (std::size_t i = 0; i < l.cars.size(); ++i) {
    e_from.push_back(es->car_position(i));
    b_from.push_back(bs->car_position(i));
  }
  Trial t;
  double e_seconds = 0.0, b_seconds = 0.0, e_kmh = 0.0, b_kmh = 0.0;
  const int block = 10;
  int blocks = 0;
  for (int done = 0; done < p.timed_steps; done += block, ++blocks) {
    const int n = std::min(block, p.timed_steps - done);
    // Alternate which goes first, so neither always follows the other's cache misses.
    if (blocks % 2 == 0) {
      run_block(*es, n, t.engine, e_seconds);
      run_block(*bs, n, t.bare, b_seconds);
    } else {
      run_block(*bs, n, t.bare, b_seconds);
      run_block(*es, n, t.engine, e_seconds);
    }
    for (std::size_t i = 0; i < l.cars.size(); ++i) {
      e_kmh += es->speed_kmh(i);
      b_kmh += bs->speed_kmh(i);
    }
  }
  const double cars = double(std::max<std::size_t>(1, l.cars.size()));
  for (Work* w : {&t.engine, &t.bare}) {
    w->awake /= blocks;
    w->touching /= blocks;
  }
  t.engine.us_per_step = e_seconds * 1e6 / p.timed_steps;
  t.bare.us_per_step = b_seconds * 1e6 / p.timed_steps;
  t.engine.mean_kmh = e_kmh / (cars * blocks);
  t.bare.mean_kmh = b_kmh / (cars * blocks);
  for (std::size_t i = 0; i < l.cars.size(); ++i) {
    t.engine.driven_m += glm::length(es->car_position(i) - e_from[i]) / cars;
    t.bare.driven_m += glm::length(bs->car_position(i) - b_from[i]) / cars;
  }
  t.engine.boxes_hit = fraction_hit(l, [&](std::size_t i) { return es->boxes[i]->transform.position(); });
  t.bare.boxes_hit = fraction_hit(l, [&](std::size_t i) { return bs->w.box_position(i); });
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// The work each world must have done; an empty string when it did.
std::string short_of_work(const Plan& p, const Work& w, const char* which) {
  char buf[200];
  const double timed_s = float(p.timed_steps) * dt;
  if (p.world == "cars") {
    // 60 km/h over the timed steps is 16.7 m/s: a car held up by every box still covers half.
    if (w.mean_kmh < 0.6 * cruise_kmh || w.driven_m < 0.5 * cruise_kmh / 3.6 * timed_s) {
      std::snprintf(buf, sizeof buf, "%s cars drove %.0f m at %.0f km/h", which, w.driven_m, w.mean_kmh);
      return buf;
    }
    if (w.boxes_hit < 0.5) {
      std::snprintf(buf, sizeof buf, "%s cars hit %.0f %% of the boxes in their way", which, w.boxes_hit * 100);
      return buf;
    }
    if (w.awake < double(p.layout.cars.size())) {
      std::snprintf(buf, sizeof buf, "%s world had %.0f bodies awake, fewer than its cars", which, w.awake);
      return buf;
    }
  } else {
    const double n = double(p.layout.boxes.size());
    if (w.awake < 0.5 * n || w.touching < 0.5 * n) {
      std::snprintf(buf, sizeof buf, "%s boxes: %.0f of %.0f awake and %.0f pairs touching per step", which, w.awake, n,
                    w.touching);
      return buf;
    }
  }
  return "";
}

using bench::parse_list;

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> scales{1, 4, 16, 64};
  int trials = 3;
  bool quick = false;
  std::string which = "both";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scale" && i + 1 < argc) scales = parse_list(argv[++i]);
    else if (a == "--trials" && i + 1 < argc) trials = std::atoi(argv[++i]);
    else if (a == "--world" && i + 1 < argc) which = argv[++i];
    else if (a == "--quick") quick = true;
    else {
      std::fprintf(stderr,
                   "usage: physics_bench [--scale 1,4,16,64] [--trials N] [--world cars|boxes|both] [--quick]\n");
      return 2;
    }
  }
  if (quick) {
    scales = {1};
    trials = 1;
  }
  if (scales.empty() || trials < 1 || (which != "cars" && which != "boxes" && which != "both")) {
    std::fprintf(stderr, "physics_bench: bad arguments\n");
    return 2;
  }

  int failures = 0;
  for (const char* world : {"cars", "boxes"}) {
    if (which != "both" && which != world) continue;
    std::printf("\n%s world: engine step against bare Bullet, median of %d trial%s (range)\n", world, trials,
                trials > 1 ? "s" : "");
    std::printf("%5s %6s %6s | %10s %18s | %10s %18s | %5s %11s | %9s | %s\n", "scale", "cars", "bodies", "engine us",
                "", "bare us", "", "ratio", "", "engine's", "work (engine / bare)");
    std::printf("%5s %6s %6s | %10s %18s | %10s %18s | %5s %11s | %9s |\n", "", "", "", "", "(range)", "", "(range)",
                "", "(range)", "us/body");
    for (int scale : scales) {
      const Plan p = std::string(world) == "cars" ? cars_plan(scale, quick) : boxes_plan(scale, quick);
      std::vector<double> eng, bare, ratio;
      Trial last;
      for (int t = 0; t < trials; ++t) {
        last = run_trial(p);
        eng.push_back(last.engine.us_per_step);
        bare.push_back(last.bare.us_per_step);
        ratio.push_back(last.engine.us_per_step / last.bare.us_per_step);
      }
      const double me = median(eng), mb = median(bare);
      const double moving = double(p.layout.cars.size() + p.layout.boxes.size());
      char work[160];
      if (p.world == "cars")
        std::snprintf(work, sizeof work,
                      "%.0f/%.0f m at %.0f/%.0f km/h, boxes hit %.0f/%.0f %%, awake %.0f/%.0f, touching %.0f/%.0f",
                      last.engine.driven_m, last.bare.driven_m, last.engine.mean_kmh, last.bare.mean_kmh,
                      last.engine.boxes_hit * 100, last.bare.boxes_hit * 100, last.engine.awake, last.bare.awake,
                      last.engine.touching, last.bare.touching);
      else
        std::snprintf(work, sizeof work, "awake %.0f/%.0f, touching %.0f/%.0f", last.engine.awake, last.bare.awake,
                      last.engine.touching, last.bare.touching);
      std::printf("%5d %6zu %6zu | %10.0f %8.0f..%-8.0f | %10.0f %8.0f..%-8.0f | %5.2f %5.2f..%-5.2f | %9.3f | %s\n",
                  scale, p.layout.cars.size(), last.engine.bodies, me, *std::min_element(eng.begin(), eng.end()),
                  *std::max_element(eng.begin(), eng.end()), mb, *std::min_element(bare.begin(), bare.end()),
                  *std::max_element(bare.begin(), bare.end()), me / mb, *std::min_element(ratio.begin(), ratio.end()),
                  *std::max_element(ratio.begin(), ratio.end()), (me - mb) / moving, work);
      for (const auto& [w, name] : {std::pair{&last.engine, "engine"}, std::pair{&last.bare, "bare"}}) {
        const std::string short_of = short_of_work(p, *w, name);
        if (!short_of.empty()) {
          std::fprintf(stderr, "physics_bench: %s world, scale %d: %s\n", world, scale, short_of.c_str());
          ++failures;
        }
      }
      if (last.engine.bodies != last.bare.bodies) {
        std::fprintf(stderr, "physics_bench: %s world, scale %d: the engine has %zu bodies, bare Bullet %zu\n", world,
                     scale, last.engine.bodies, last.bare.bodies);
        ++failures;
      }
    }
  }
  std::printf("\nbudget: ratio <= 1.15 at every scale; the engine's us per moving body about flat\n");
  return failures ? 1 : 0;
}
