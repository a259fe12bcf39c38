// Frames per second of window mode at 1280x720 on Mesa's software renderer with two rendering
// threads, and the ratio to an empty frame (clear and swap) of the same window in the same run.
//
//   render_bench [--scene NAME] [--level N] [--open-world] [--frames N] [--blocks N] [--width W] [--height H]
//                [--quality low|high]
//   render_bench --cases all|NAME,... [--runs 3]
//
// Without a display it starts itself again under `xvfb-run` with LP_NUM_THREADS=2, on cores 0 and 1
// (`taskset -c 0,1`) unless a `taskset` in front of it already chose its cores.
// The default scene is the renderer's own demo city (a few thousand boxes, a car driving a loop
// with the chase camera, a minimap render, a HUD); a game scene can be named instead, and then
// the built-in autopilot drives the player's car. `--open-world` plays PCGamePlay's open world
// instead of a career level, the player's car driven by the play-scene bench's route driver round
// the four traffic districts, and counts the traffic cars in the camera's view each frame. It
// fails when a measured frame drew nothing, the followed car stood still, or (open world) no
// traffic car was in view. Besides the frame rate it prints, per frame, the draw calls,
// triangles and state changes, and the time of each stage (shadows, world, particles, UI...).
//
// `--cases` runs a set of named cases (see `cases` below), each in a process of its own, `--runs`
// times in alternating rounds, and prints one row per case (medians, fps range) and the goal on
// the dearest case at each window size.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

#include "app/Autopilot.h"
#include "app/Session.h"
#include "gameplay/TimeOfDay.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "support/demo_scene.h"
#include "platform/render/game_window.h"
#include "platform/render/quality.h"
#include "platform/vehicle/active_vehicle.h"
#include "window_bench.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Processor time of the whole process (the renderer's threads too): steadier than the wall
// clock on a busy machine.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct FrameStatsSum {
  double gather = 0, cams = 0, shadows = 0, world = 0, wc = 0, particles = 0, upscale = 0, ui = 0;
  double draws = 0, triangles = 0, changes = 0, sprites = 0, covered = 0, samples = 0;
  void add(const engine::render::FrameStats& s) {
    samples += std::max(s.samples_per_pixel, 0.0);
    gather += s.gather_ms;
    cams += s.texture_cameras_ms;
    shadows += s.shadows_ms;
    world += s.world_ms;
    wc += s.world_canvases_ms;
    particles += s.particles_ms;
    upscale += s.upscale_ms;
    ui += s.ui_ms;
    draws += s.draw_calls;
    triangles += double(s.triangles);
    changes += s.state_changes;
    sprites += s.particles;
    covered += s.ui_covered;
  }
};

double seconds_since(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }

// This binary again under Xvfb with two rendering threads, on two cores of its own unless the
// caller chose the cores: then the child keeps those.
std::string child_prefix() {
  return bench::default_pinning() + "env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy SIREN_RENDER_BENCH_CHILD=1 xvfb-run -a "
                                    "-s '-screen 0 1920x1080x24' ";
}

int relaunch(int argc, char** argv) {
  return std::system((child_prefix() + bench::self_command(argc, argv)).c_str()) == 0 ? 0 : 1;
}

// --- the set of cases ------------------------------------------------------------------
// Each case is the child's own options; the low tier's are the ones the goals are set on.
struct Case {
  const char* name;
  const char* args;
  int width, height;
  bool goal;  // low tier, 3D pass at the window's own scale: counted for the goal
};
const std::vector<Case> cases = {
    {"career-720", "--scene PCGamePlay --level 1 --quality low", 1280, 720, true},
    {"open-720", "--scene PCGamePlay --open-world --quality low", 1280, 720, true},
    {"dusk-720", "--scene PCGamePlay --level 8 --quality low", 1280, 720, true},
    {"career-1080", "--scene PCGamePlay --level 1 --quality low", 1920, 1080, true},
    {"open-1080", "--scene PCGamePlay --open-world --quality low", 1920, 1080, true},
    {"dusk-1080", "--scene PCGamePlay --level 8 --quality low", 1920, 1080, true},
    {"career-720-0.6", "--scene PCGamePlay --level 1 --quality low --world-scale 0.6", 1280, 720, false},
    {"career-720-high", "--scene PCGamePlay --level 1 --quality high", 1280, 720, false},
};

// The goal at a window size: frames a second the dearest low-tier case must hold.
double goal_fps(int height) { return height >= 1080 ? 40.0 : 60.0; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// The child's "row key=value ..." line: its figures for the table.
using Figures = std::map<std::string, double>;
bool parse_row(const std::string& line, Figures& out) {
  if (line.rfind("row ", 0) != 0) return false;
  std::istringstream in(line.substr(4));
  std::string kv;
  while (in >> kv)
    if (const auto eq = kv.find('='); eq != std::string::npos) out[kv.substr(0, eq)] = std::atof(kv.c_str() + eq + 1);
  return out.count("fps") > 0;
}

int run_cases(const std::string& list, int runs, int frames) {
  std::vector<const Case*> chosen;
  std::stringstream names(list);
  for (std::string n; std::getline(names, n, ',');)
    for (const Case& c : cases)
      if (n == "all" || n == c.name) chosen.push_back(&c);
  if (chosen.empty()) {
    std::fprintf(stderr, "render_bench: no case named in %s (all", list.c_str());
    for (const Case& c : cases) std::fprintf(stderr, ", %s", c.name);
    std::fprintf(stderr, ")\n");
    return 2;
  }
  std::vector<std::vector<Figures>> got(chosen.size());
  bool failed = false;
  // Rounds alternate the cases, so that a busy spell of the machine falls on all of them.
  for (int r = 0; r < runs; ++r)
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      const Case& c = *chosen[i];
      const std::string cmd = child_prefix() + std::filesystem::read_symlink("/proc/self/exe").string() + " " + c.args +
                              " --width " + std::to_string(c.width) + " --height " + std::to_string(c.height) +
                              " --frames " + std::to_string(frames);
      FILE* p = popen(cmd.c_str(), "r");
      Figures f;
      bool have = false;
      char buf[1024];
      while (p && std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        have = parse_row(line, f) || have;
      }
      const int status = p ? pclose(p) : -1;
      if (status != 0 || !have) {
        std::fprintf(stderr, "render_bench: case %s, run %d failed\n", c.name, r + 1);
        failed = true;
        continue;
      }
      std::printf("%-16s run %d: %.1f fps\n", c.name, r + 1, f["fps"]);
      std::fflush(stdout);
      got[i].push_back(f);
    }

  std::printf("\n| case | window | 3D pass | fps (range) | draw calls | triangles | state changes | traffic in view | "
              "world ms | upscale ms | screen UI ms | samples per 3D pixel "
              "|\n|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  struct Dearest {
    const Case* c = nullptr;
    double fps = 1e9;
  };
  std::map<int, Dearest> dearest;  // by window height
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const Case& c = *chosen[i];
    if (got[i].empty()) continue;
    std::vector<double> fps;
    for (const Figures& f : got[i]) fps.push_back(f.at("fps"));
    const double med = median(fps);
    // The other figures from the run whose rate is the median (the nearest to it).
    const Figures* m = &got[i][0];
    for (const Figures& f : got[i])
      if (std::abs(f.at("fps") - med) < std::abs(m->at("fps") - med)) m = &f;
    auto at = [&](const char* k) { return m->count(k) ? m->at(k) : 0.0; };
    char traffic[32] = "-";
    if (m->count("traffic")) std::snprintf(traffic, sizeof traffic, "%.1f", at("traffic"));
    std::printf("| %s | %dx%d | %.2f | %.1f (%.1f..%.1f) | %.0f | %.0f | %.0f | %s | %.2f | %.2f | %.2f | %.2f |\n",
                c.name, c.width, c.height, at("scale"), med, *std::min_element(fps.begin(), fps.end()),
                *std::max_element(fps.begin(), fps.end()), at("draws"), at("triangles"), at("changes"), traffic,
                at("world_ms"), at("upscale_ms"), at("ui_ms"), at("samples"));
    if (c.goal && med < dearest[c.height].fps) dearest[c.height] = {&c, med};
  }
  std::printf("\n");
  for (const auto& [h, d] : dearest)
    std::printf("goal %dx%d       dearest case %s at %.1f fps: %s (at least %.0f, low tier)\n", d.c->width, h,
                d.c->name, d.fps, d.fps >= goal_fps(h) ? "met" : "MISSED", goal_fps(h));
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Window-mode frame rate"};
  std::string scene = demo::demo_scene_name;
  int frames = 600, blocks = 10, width = 1280, height = 720;
  float world_scale = 0.f;
  double lead_in = 30.0;
  std::string shot;
  int level = 1;
  bool day = false;
  app.add_option("--scene", scene, "scene to draw");
  bool open_world = false;
  app.add_flag("--open-world", open_world, "PCGamePlay: the open world with its traffic, driven round the districts");
  std::string case_list;
  int runs = 3;
  app.add_option("--cases", case_list, "run these cases (all, or names joined by commas), one row each");
  app.add_option("--runs", runs, "--cases: runs of each case, in alternating rounds")->check(CLI::Range(1, 20));
  app.add_option("--level", level, "PCGamePlay: the career level played (8 to 10 are at dusk)")->check(CLI::Range(1, 10));
  app.add_flag("--day", day, "PCGamePlay: play a dusk level in the day, to weigh what dusk costs");
  app.add_option("--frames", frames, "frames measured per case");
  app.add_option("--blocks", blocks, "demo city size (blocks each way)");
  app.add_option("--width", width);
  app.add_option("--height", height);
  app.add_option("--lead-in", lead_in, "game scenes: seconds played undrawn first, so the autopilot is driving");
  app.add_option("--screenshot", shot, "write the last measured picture to this PNG");
  app.add_option("--world-scale", world_scale, "resolution of the 3D pass, 0.25..1 (default: the window's own)");
  std::string quality;
  app.add_option("--quality", quality, "low or high (default: what the renderer starts on)")
      ->check(CLI::IsMember({"low", "high"}));
  CLI11_PARSE(app, argc, argv);

  if (!std::getenv("SIREN_RENDER_BENCH_CHILD")) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      std::fprintf(stderr, "render_bench: xvfb-run is not installed\n");
      return 1;
    }
    if (!case_list.empty()) return run_cases(case_list, runs, frames);
    return relaunch(argc, argv);
  }
  if (open_world) scene = "PCGamePlay";

  siren::SessionOptions so;
  so.data_dir = std::filesystem::temp_directory_path() / ("siren-render-bench-" + std::to_string(::getpid()));
  siren::Session session(so);
  engine::Engine& e = session.engine();
  demo::DemoOptions demo;
  demo.blocks = blocks;
  demo::register_demo_scene(e, demo);
  if (!e.has_scene(scene)) {
    std::fprintf(stderr, "render_bench: no scene %s\n", scene.c_str());
    return 2;
  }
  auto win = bench::open_window("render_bench", width, height, quality);
  if (!win) return 1;
  if (world_scale > 0.f) win->renderer().set_world_scale(world_scale);
  if (scene == "PCGamePlay") {
    // Career level 1 in the first car, as the demo plays it, unless another level is asked for.
    engine::prefs().set_int("SelectMode", open_world ? 3 : 1);
    engine::prefs().set_int("SelectLevel", open_world ? 1 : level);
    engine::prefs().set_int("SelectIem", 0);
  }
  e.load_scene(scene);
  // A game scene is measured while driving: the built-in autopilot walks the policeman to his
  // car and drives it, or in the open world the route driver takes it through the traffic; the
  // lead-in is played undrawn.
  const bool driving = scene != demo::demo_scene_name && scene != demo::demo_ads_scene_name;
  bench::OpenWorldTour tour;
  if (open_world) {
    session.frame();
    std::string why;
    if (!tour.start(e, why)) {
      std::fprintf(stderr, "render_bench: open world: %s\n", why.c_str());
      return 1;
    }
  }
  // Each frame's input first: the route driver's in the open world.
  auto frame = [&] {
    if (open_world) tour.drive(e, session.fps());
    session.frame();
  };
  if (driving) {
    if (open_world) {
      for (int i = 0; i < int(lead_in * session.fps()); ++i) frame();
    } else {
      siren::Autopilot::of(e).on = true;
      session.advance(lead_in);
    }
  }
  bool dusk = false;
  for (TimeOfDay* t : e.components<TimeOfDay>()) {
    if (day) t->set_dusk(false);
    dusk = dusk || t->is_dusk();
  }

  // Warm up: the scene builds, shaders compile, strings and textures upload.
  for (int i = 0; i < 60; ++i) {
    win->pump(e);
    frame();
    win->draw(e);
    win->present();
  }

  auto t0 = clock_type::now();
  double c0 = cpu_seconds();
  for (int i = 0; i < frames; ++i) {
    win->pump(e);
    win->draw_empty();
    win->present();
  }
  const double empty = seconds_since(t0);
  const double empty_cpu = cpu_seconds() - c0;

  // The car the camera follows: the player's in a game scene, the demo's own otherwise.
  auto followed = [&]() -> const engine::Object* {
    if (driving) return engine::ActiveVehicle::get();
    return e.find("DemoPoliceCar");
  };
  const engine::Object* car = followed();
  const glm::vec3 car_from = car ? car->transform.position() : glm::vec3(0.f);
  FrameStatsSum counts;
  int drawn_min = 1 << 30;
  long triangles_min = 1L << 40;
  long traffic_seen = 0;
  int traffic_frames = 0, traffic_max = 0;  // frames with a traffic car in view, the most in one

  // A level that ends (the criminal caught) goes on to its result: frames after that measure
  // another scene, so the run says so and fails rather than mixing them in.
  const std::string measured_scene = e.active_scene();
  int left_at = -1;
  double logic = 0.0, draw = 0.0;
  t0 = clock_type::now();
  c0 = cpu_seconds();
  for (int i = 0; i < frames; ++i) {
    if (left_at < 0 && e.active_scene() != measured_scene) left_at = i;
    win->pump(e);
    auto t = clock_type::now();
    frame();
    logic += seconds_since(t);
    t = clock_type::now();
    win->draw(e);
    win->present();
    draw += seconds_since(t);
    counts.add(win->renderer().stats());
    drawn_min = std::min(drawn_min, win->renderer().stats().drawn);
    triangles_min = std::min(triangles_min, long(win->renderer().stats().triangles));
    if (open_world) {
      const int n = tour.in_view(e);
      traffic_seen += n;
      traffic_frames += n > 0;
      traffic_max = std::max(traffic_max, n);
    }
  }
  const float driven = car ? glm::length(car->transform.position() - car_from) : 0.f;
  const double full = seconds_since(t0);
  const double full_cpu = cpu_seconds() - c0;

  // One more pass with stage timing (each stage waits for the GPU, so it runs a little slower).
  FrameStatsSum prof;
  win->renderer().set_profiling(true);
  int profiled = std::max(frames / 4, 1);
  for (int i = 0; i < profiled; ++i) {
    // Only the measured scene's frames: the stage times stop where it ends.
    if (i > 0 && e.active_scene() != measured_scene) {
      profiled = i;
      break;
    }
    win->pump(e);
    frame();
    win->draw(e);
    prof.add(win->renderer().stats());
    if (i + 1 == profiled && !shot.empty()) win->screenshot(shot);
    win->present();
  }
  win->renderer().set_profiling(false);

  const auto& st = win->renderer().stats();
  const double empty_fps = frames / empty, scene_fps = frames / full;
  std::printf("renderer        %s\n", win->window().gl_renderer().c_str());
  if (open_world) std::printf("open world      with its traffic, %s\n", dusk ? "at dusk" : "in the day");
  else if (scene == "PCGamePlay") std::printf("career level    %d, %s\n", level, dusk ? "at dusk" : "in the day");
  if (open_world) std::printf("driver          the route driver, round the traffic districts\n");
  else if (driving) std::printf("autopilot       %s\n", siren::Autopilot::of(e).activity().c_str());
  const auto& rn = win->renderer();
  std::printf("scene           %s at %dx%d, %s quality (3D pass at %.2f of it%s), %d frames each\n", scene.c_str(),
              width, height, engine::render::quality_name(rn.quality()), rn.world_scale_for({width, height}),
              rn.msaa_samples() ? (", " + std::to_string(rn.msaa_samples()) + "x MSAA").c_str()
              : rn.fxaa()       ? ", FXAA"
                                : "",
              frames);
  std::printf("mesh parts      %d gathered, %d in view, %d instanced draws, %ld triangles, %d canvases\n", st.items,
              st.drawn, st.draw_calls, st.triangles, st.canvases);
  std::printf("empty frame     %.1f fps (%.2f ms)\n", empty_fps, 1000.0 * empty / frames);
  std::printf("scene frame     %.1f fps (%.2f ms: logic %.2f, draw+swap %.2f)\n", scene_fps, 1000.0 * full / frames,
              1000.0 * logic / frames, 1000.0 * draw / frames);
  std::printf("processor time  %.2f ms a scene frame, %.2f ms an empty one (all threads)\n", 1000.0 * full_cpu / frames,
              1000.0 * empty_cpu / frames);
  std::printf("per frame       %.0f draw calls, %.0f triangles, %.0f state changes, %.0f sprites, UI picture on %.0f%% "
              "of the screen\n",
              counts.draws / frames, counts.triangles / frames, counts.changes / frames, counts.sprites / frames,
              100.0 * counts.covered / frames);
  std::printf("stages (ms)     gather %.2f, texture cameras %.2f, shadows %.2f, world %.2f, world canvases %.2f, "
              "particles %.2f, "
              "upscale %.2f, screen UI %.2f; %.2f samples passed per 3D pixel\n",
              prof.gather / profiled, prof.cams / profiled, prof.shadows / profiled, prof.world / profiled,
              prof.wc / profiled, prof.particles / profiled, prof.upscale / profiled, prof.ui / profiled,
              prof.samples / profiled);
  std::printf("ratio           %.2f of the empty frame rate\n", scene_fps / empty_fps);
  std::printf("work            every measured frame drew %d mesh parts or more (%ld triangles), the car moved %.0f m\n",
              drawn_min, triangles_min, driven);
  if (open_world)
    std::printf("traffic         %.1f traffic cars in view a frame, at most %d; %d of %d frames had one\n",
                double(traffic_seen) / frames, traffic_max, traffic_frames, frames);
  std::printf("budget          %s (60 fps)\n", scene_fps >= 60.0 ? "met" : "MISSED");
  // One line for --cases to read.
  std::printf("row fps=%.2f scale=%.2f draws=%.1f triangles=%.0f changes=%.1f world_ms=%.2f upscale_ms=%.2f ui_ms=%.2f "
              "samples=%.2f",
              scene_fps, rn.world_scale_for({width, height}), counts.draws / frames, counts.triangles / frames,
              counts.changes / frames, prof.world / profiled, prof.upscale / profiled, prof.ui / profiled,
              prof.samples / profiled);
  if (open_world) std::printf(" traffic=%.2f", double(traffic_seen) / frames);
  std::printf("\n");
  // A frame that drew nothing, or a scene standing still, is not the work the figure claims.
  const float seconds = float(frames) / 60.f;
  if (drawn_min < 1 || triangles_min < 1 || !car || driven < 1.f * seconds) {
    std::fprintf(stderr, "render_bench: %s\n",
                 !car                     ? "no car to follow"
                 : driven < 1.f * seconds ? "the car stood still"
                                          : "a frame drew nothing");
    return 1;
  }
  if (left_at >= 0) {
    std::fprintf(
        stderr, "render_bench: %s ended after %d of the %d measured frames (try fewer --frames or a shorter --lead-in)\n",
        measured_scene.c_str(), left_at, frames);
    return 1;
  }
  // The open world is measured for its traffic: a run that never had any in view measured the
  // empty streets.
  if (open_world && traffic_frames == 0) {
    std::fprintf(stderr, "render_bench: no traffic car was in view in any measured frame\n");
    return 1;
  }
  return 0;
}
