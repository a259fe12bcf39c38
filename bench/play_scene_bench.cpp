// The full play scene headless: the open world with its traffic, the police car driven by
// bench::RouteDriver round a tour through all four traffic districts. Per traffic scale (cars on
// each loop as a multiple of the city's own; 4 is the "4x traffic" budget) it reports:
// - simulated seconds per wall second of the frames (budget: at least 300 at scales 1 and 4);
//   the driver is bench code, timed apart and left out;
// - a frame's cost (game logic and physics) against Bullet's own step of the same world, as many
//   steps, with nothing of the engine around it (budget: at most 1.25x).
//
// The yardstick is Bullet's own step (stepSimulation, the wheels' raycasts and all) timed where
// the frame takes it, in the timed run itself: the same world in the same states, and the caches
// as the game's own work before it left them, as for the frame. (A replay of the recorded
// states, step after step on a warm copy, flatters Bullet: nothing of the game's evicts its data
// between two steps.) That replay is still run and shown beside it, and checks the timed run:
// a session drives the tour, and before each second of it the process forks; the copy plays
// that second recording, before every physics step, the state of each moving body (traffic,
// walkers, the police car), then puts those bodies back as they stood before each recorded step
// and steps Bullet bare, so that Bullet finds the same pairs and contacts with the same bodies in
// the world (districts' traffic shown and hidden, missions' objects). Its first pass warms the
// copy and is not timed, the next two are. Then a fresh session drives the same tour with
// nothing recorded or forked, every frame timed and Bullet's step within it, and must be where
// the first one was after every second and take as many steps. Figures are medians over the
// runs, with their range.
//
// Each second's work is counted, and the bench fails when the tour did less than it should: the
// distance driven and the car's mean speed, the districts whose traffic it met and the traffic
// cars in the world, bodies awake and pairs touching per step. Every shown traffic car must be
// in the physics world.
//
//   play_scene_bench [--seconds 60] [--runs 3] [--scale 1,4[,16,64]] [--quick]
// --quick (CTest): scale 1, 12 s, one run: the checks, no figures worth reading.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/pref_store.h"
#include "route_driver.h"
#include "scenes/PlayScene.h"
#include "scale_list.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Named for profiles: valgrind --tool=callgrind --toggle-collect='*timed_*' ...
[[gnu::noinline]] void timed_frame(siren::Session& s) { s.frame(); }
[[gnu::noinline]] void timed_bare_replayed(engine::PhysicsWorld& w) { w.step_bare(0.02f); }

// A fresh copy shares its pages with the session until it writes them: write every private
// writable mapping now, so that copying them costs nothing later, when the copy is timed.
void own_all_memory() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream in(line);
    std::string range, perms;
    in >> range >> perms;
    if (perms.size() < 4 || perms[1] != 'w' || perms[3] != 'p') continue;
    const auto dash = range.find('-');
    const unsigned long from = std::stoul(range.substr(0, dash), nullptr, 16);
    const unsigned long to = std::stoul(range.substr(dash + 1), nullptr, 16);
    // Reservations far bigger than the game (a sanitizer's shadow memory) are left alone.
    if (to - from > (256ul << 20)) continue;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);  // a refusal only costs a fault later
  }
}

// Runs `job` in a copy of the process and returns what it wrote back, or false when the copy
// failed. The copy never returns: the session and its data belong to the parent.
template <class T, class F>
bool in_copy(T& out, F&& job) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fd[0]);
    close(fd[1]);
    return false;
  }
  if (pid == 0) {
    close(fd[0]);
    own_all_memory();
    const T result = job();
    const bool sent = write(fd[1], &result, sizeof result) == ssize_t(sizeof result);
    _exit(sent ? 0 : 1);
  }
  close(fd[1]);
  const bool got = read(fd[0], &out, sizeof out) == ssize_t(sizeof out);
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The tour in one session.
struct Run {
  std::unique_ptr<siren::Session> session;
  engine::PhysicsWorld* world = nullptr;
  std::vector<engine::Ref<engine::Object>> groups;  // each district's cars
  std::vector<engine::Ref<engine::Object>> traffic;
  std::unique_ptr<bench::RouteDriver> driver;
};

Run start(std::string& err) {
  Run r;
  r.session = std::make_unique<siren::Session>();
  engine::Engine& e = r.session->engine();
  engine::prefs().set_int("SelectMode", 3);
  engine::prefs().set_int("SelectLevel", 1);
  engine::prefs().set_int("SelectIem", 0);
  e.load_scene("PCGamePlay");
  r.session->frame();
  r.session->advance(1.0);  // the car settles on its wheels
  r.world = engine::PhysicsWorld::of(e);
  if (!r.world) {
    err = "the scene has no physics world";
    return r;
  }
  for (int d = 1; d <= 4; ++d) {
    engine::Object* g = e.find("Traffic District " + std::to_string(d) + " Cars");
    if (!g) {
      err = "no traffic group for district " + std::to_string(d);
      return r;
    }
    r.groups.emplace_back(*g);
    for (engine::Object* c : g->children())
      if (c->get<engine::RigidBody>()) r.traffic.emplace_back(*c);
  }
  if (!engine::ActiveVehicle::controller()) {
    err = "no player car";
    return r;
  }
  // The car stands parked until OK of the start text, which the bench leaves unpressed so that
  // no call comes in: it starts the engine itself.
  engine::ActiveVehicle::controller()->start_engine();
  r.driver = std::make_unique<bench::RouteDriver>(r.traffic);
  return r;
}

glm::vec3 car_position() {
  const engine::Object* car = engine::ActiveVehicle::get();
  return car ? car->transform.position() : glm::vec3(0.f);
}

// One frame: the driver's input, then the frame. Returns the frame's wall seconds.
double play_frame(Run& r, double& driver_s) {
  siren::Session& s = *r.session;
  auto t0 = clock_type::now();
  r.driver->drive(float(s.engine().game_time()), 1.f / float(s.fps()));
  driver_s += seconds_since(t0);
  t0 = clock_type::now();
  timed_frame(s);
  return seconds_since(t0);
}

// What the tour did, counted in the session itself.
struct Work {
  int frames = 0, steps = 0;
  double kmh_sum = 0.0;
  double traffic_in_world = 0.0, awake = 0.0, touching = 0.0;  // sums over frames
  std::size_t bodies = 0;
  std::vector<bool> met;  // districts whose traffic was shown
  int missing = 0;        // shown traffic cars found out of the world
};

void count(Run& r, Work& w) {
  ++w.frames;
  w.steps += r.session->engine().physics_steps_last_frame();
  if (const engine::VehicleController* vc = engine::ActiveVehicle::controller()) w.kmh_sum += vc->speed_kmh();
  int in = 0;
  for (const auto& t : r.traffic)
    if (const engine::Object* o = t.get(); o && o->get<engine::RigidBody>()->in_world()) ++in;
  w.traffic_in_world += in;
  const engine::StepWork sw = r.world->work();
  w.awake += double(sw.awake);
  w.touching += double(sw.touching);
  w.bodies = std::max(w.bodies, sw.bodies);
  w.met.resize(r.groups.size(), false);
  for (std::size_t g = 0; g < r.groups.size(); ++g) {
    const engine::Object* o = r.groups[g].get();
    if (!o || !o->active()) continue;
    w.met[g] = true;
    if (w.frames % 30 == 0)
      for (const engine::Object* c : o->children())
        if (const auto* rb = c->get<engine::RigidBody>(); rb && c->active() && !rb->in_world()) ++w.missing;
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

using bench::parse_list;

struct Row {
  int scale = 1;
  // One per run; bare: a frame's worth of Bullet steps timed in the frame, replay: the same
  // steps replayed warm in a copy.
  std::vector<double> frame_us, bare_us, replay_us, ratio, sim_per_wall;
  double driver_us = 0.0;
  float driven_m = 0.f;
  int backed_out = 0, pushed_on = 0;
  Work work;
};

int failures = 0;
void fail(int scale, const std::string& what) {
  std::fprintf(stderr, "play_scene_bench: scale %d: %s\n", scale, what.c_str());
  ++failures;
}

// The work the tour must have done.
void check_work(const Row& row, double seconds) {
  const Work& w = row.work;
  char buf[200];
  const double frames = std::max(1, w.frames);
  const double kmh = w.kmh_sum / frames;
  const int met = int(std::count(w.met.begin(), w.met.end(), true));
  const double traffic = w.traffic_in_world / frames;
  if (row.scale <= 4) {
    // The tour's cruise is 50 km/h, its corners 25: half that pace on the whole still drives it.
    if (row.driven_m < 0.5 * bench::RouteDriver::cruise_kmh / 3.6 * seconds ||
        kmh < 0.5 * bench::RouteDriver::cruise_kmh) {
      std::snprintf(buf, sizeof buf, "the car drove %.0f m at a mean %.1f km/h", row.driven_m, kmh);
      fail(row.scale, buf);
    }
  } else if (row.driven_m < 50.f) {
    // Denser than that, a car every 20 m of every district road leaves no gap to cross: the
    // car drives into the first district and as far as its traffic lets it, as a player would.
    std::snprintf(buf, sizeof buf, "the car drove %.0f m, not even into the traffic", row.driven_m);
    fail(row.scale, buf);
  }
  // A district's traffic is 7 cars a scale; the tour spends most of its time inside one.
  if (met < (seconds >= 45.0 && row.scale <= 4 ? 2 : 1) || traffic < 7.0 * row.scale * 0.4) {
    std::snprintf(buf, sizeof buf, "the car met the traffic of %d districts, %.1f cars in the world", met, traffic);
    fail(row.scale, buf);
  }
  const double awake = w.awake / frames, touching = w.touching / frames;
  if (awake < 1.0 || touching < 1.0) {
    std::snprintf(buf, sizeof buf, "%.1f bodies awake and %.1f pairs touching per step", awake, touching);
    fail(row.scale, buf);
  }
  if (w.missing > 0) {
    std::snprintf(buf, sizeof buf, "%d times a shown traffic car was out of the physics world", w.missing);
    fail(row.scale, buf);
  }
}

// What the copy that records and replays a second sends back.
struct Replayed {
  double bare_s = 0.0;
  int steps = 0, recorded = 0;
  float end[3] = {0.f, 0.f, 0.f};
};

// The bare yardstick of one run: a session plays the tour, and before each second a copy of it
// plays that second recorded, then steps Bullet bare on the recorded states. Returns the bare
// seconds and steps, and where the car was after each second.
bool bare_run(int scale, double seconds, double& bare_s, std::size_t& bare_steps, std::vector<glm::vec3>& ends) {
  std::string err;
  Run r = start(err);
  if (!err.empty()) {
    fail(scale, err);
    return false;
  }
  const int frames = std::max(1, int(seconds * r.session->fps()));
  const int block = r.session->fps();
  r.world->record_steps(true, std::size_t(block * 2));
  r.world->record_steps(false);
  double unused = 0.0;
  for (int f0 = 0; f0 < frames; f0 += block) {
    const int n = std::min(block, frames - f0);
    Replayed rep;
    const bool ok = in_copy(rep, [&] {
      Replayed out;
      r.world->drop_recorded();
      r.world->record_steps(true);
      for (int f = 0; f < n; ++f) {
        play_frame(r, unused);
        out.steps += r.session->engine().physics_steps_last_frame();
      }
      r.world->record_steps(false);
      const glm::vec3 p = car_position();
      out.end[0] = p.x;
      out.end[1] = p.y;
      out.end[2] = p.z;
      const std::size_t recorded = r.world->recorded_steps();
      out.recorded = int(recorded);
      double passes[3];
      for (double& t : passes) {
        t = 0.0;
        for (std::size_t i = 0; i < recorded; ++i) {
          r.world->replay(i);
          const auto t0 = clock_type::now();
          timed_bare_replayed(*r.world);
          t += seconds_since(t0);
        }
      }
      out.bare_s = 0.5 * (passes[1] + passes[2]);
      return out;
    });
    if (!ok) {
      fail(scale, "the copy stepping Bullet bare failed");
      return false;
    }
    // The session plays the same second unrecorded, and must end where its copy did.
    int steps = 0;
    for (int f = 0; f < n; ++f) {
      play_frame(r, unused);
      steps += r.session->engine().physics_steps_last_frame();
    }
    const glm::vec3 there(rep.end[0], rep.end[1], rep.end[2]);
    if (rep.steps != steps || rep.recorded != steps || glm::length(there - car_position()) > 1e-4f) {
      fail(scale, "recording the steps changed the frames at frame " + std::to_string(f0));
      return false;
    }
    ends.push_back(there);
    bare_s += rep.bare_s;
    bare_steps += std::size_t(rep.recorded);
  }
  return true;
}

Row measure(int scale, double seconds, int runs) {
  Row row;
  row.scale = scale;
  scenes::play::set_traffic_scale(scale);
  double driver_s = 0.0;
  for (int k = 0; k < runs; ++k) {
    double bare_s = 0.0;
    std::size_t bare_steps = 0;
    std::vector<glm::vec3> ends;
    if (!bare_run(scale, seconds, bare_s, bare_steps, ends)) return row;

    // The timed run: nothing recorded, nothing forked, every frame timed; the pages the copies
    // shared are taken back first.
    own_all_memory();
    std::string err;
    Run r = start(err);
    if (!err.empty()) {
      fail(scale, err);
      return row;
    }
    const int frames = std::max(1, int(seconds * r.session->fps()));
    const int block = r.session->fps();
    Work work;
    double frames_s = 0.0;
    r.world->time_steps(true);
    const double bullet_s0 = r.world->recorded_bullet_seconds();
    for (int f = 0; f < frames; ++f) {
      frames_s += play_frame(r, driver_s);
      count(r, work);
      const bool block_end = (f + 1) % block == 0 || f + 1 == frames;
      if (block_end && glm::length(ends[std::size_t(f / block)] - car_position()) > 1e-4f) {
        fail(scale, "the timed run parted from the recorded one at frame " + std::to_string(f) +
                        ": the bare steps would not be its own");
        return row;
      }
    }
    r.world->time_steps(false);
    if (std::size_t(work.steps) != bare_steps) fail(scale, "the timed run took other steps than the recorded one");
    const double per_frame = frames_s / std::max(1, work.frames) * 1e6;
    const double steps_per_frame = double(work.steps) / std::max(1, work.frames);
    const double bare_frame = (r.world->recorded_bullet_seconds() - bullet_s0) / std::max(1, work.frames) * 1e6;
    if (work.steps > 0 && !(bare_frame > 0.0)) fail(scale, "Bullet's steps in the timed run were not timed");
    const double replay_frame = bare_steps ? bare_s / double(bare_steps) * steps_per_frame * 1e6 : 0.0;
    row.frame_us.push_back(per_frame);
    row.bare_us.push_back(bare_frame);
    row.replay_us.push_back(replay_frame);
    row.ratio.push_back(bare_frame > 0.0 ? per_frame / bare_frame : 0.0);
    row.sim_per_wall.push_back(frames_s > 0.0 ? seconds / frames_s : 0.0);
    row.driven_m = r.driver->driven_m();
    row.backed_out = r.driver->backed_out();
    row.pushed_on = r.driver->pushed_on();
    row.work = work;
  }
  row.driver_us = driver_s / (std::max(1, row.work.frames) * double(runs)) * 1e6;
  check_work(row, seconds);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60.0;
  int runs = 3;
  std::vector<int> scales{1, 4};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (a == "--scale" && i + 1 < argc) scales = parse_list(argv[++i]);
    else if (a == "--quick") {
      seconds = 12.0;
      runs = 1;
      scales = {1};
    } else {
      std::fprintf(stderr, "usage: play_scene_bench [--seconds S] [--runs 1..16] [--scale 1,4,16,64] [--quick]\n");
      return 2;
    }
  }
  if (!(seconds > 0.0) || runs < 1 || runs > 16 || scales.empty()) {
    std::fprintf(stderr, "play_scene_bench: bad arguments\n");
    return 2;
  }

  std::vector<Row> rows;
  for (int scale : scales) rows.push_back(measure(scale, seconds, runs));

  std::printf("play scene, open world, the police car driven round the districts: %.0f simulated s, "
              "median of %d run%s (range)\n",
              seconds, runs, runs > 1 ? "s" : "");
  std::printf("%5s %6s %7s | %8s %15s | %7s %9s | %5s %11s | %6s %13s | %6s | %s\n", "scale", "bodies", "traffic",
              "frame us", "(range)", "bare us", "replay us", "ratio", "(range)", "sim/s", "(range)", "driver",
              "work: driven, mean speed, districts, awake, touching per step");
  for (const Row& r : rows) {
    if (r.frame_us.empty()) continue;
    const Work& w = r.work;
    const double frames = std::max(1, w.frames);
    auto lo = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    auto hi = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::string notes;
    if (r.pushed_on) notes += ", went on without a gap " + std::to_string(r.pushed_on) + "x";
    if (r.backed_out) notes += ", backed out " + std::to_string(r.backed_out) + "x";
    std::printf(
        "%5d %6zu %7.1f | %8.1f %6.1f..%-6.1f | %7.1f %9.1f | %5.2f %5.2f..%-5.2f | %6.0f %6.0f..%-6.0f | %6.1f | "
        "%.0f m, %.1f km/h, %d, %.0f, %.0f%s\n",
        r.scale, w.bodies, w.traffic_in_world / frames, median(r.frame_us), lo(r.frame_us), hi(r.frame_us),
        median(r.bare_us), median(r.replay_us), median(r.ratio), lo(r.ratio), hi(r.ratio), median(r.sim_per_wall),
        lo(r.sim_per_wall), hi(r.sim_per_wall), r.driver_us, r.driven_m, w.kmh_sum / frames,
        int(std::count(w.met.begin(), w.met.end(), true)), w.awake / frames, w.touching / frames, notes.c_str());
  }
  std::printf("bare us: a frame's worth of Bullet's own steps, timed in place in the frame; replay us: the same steps "
              "replayed warm in a copy (not the yardstick); driver: the bench's own, left out\n");
  std::printf("budget: ratio <= 1.25; sim/s >= 300 at scales 1 and 4. Beyond scale 4 the district roads are full "
              "and the car drives as far as the traffic lets it\n");
  return failures ? 1 : 0;
}
