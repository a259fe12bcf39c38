// Frames per second of window mode at 1280x720 on Mesa's software renderer with two rendering
// threads, and the ratio to an empty frame (clear and swap) of the same window in the same run.
//
//   render_bench [--scene NAME] [--level N] [--frames N] [--blocks N] [--width W] [--height H] [--quality low|high]
//
// Without a display it starts itself again under `xvfb-run` with LP_NUM_THREADS=2, on cores 0 and 1
// (`taskset -c 0,1`) unless a `taskset` in front of it already chose its cores.
// The default scene is the renderer's own demo city (a few thousand boxes, a car driving a loop
// with the chase camera, a minimap render, a HUD); a game scene can be named instead, and then
// the built-in autopilot drives the player's car. It fails when a measured frame drew nothing or
// the followed car stood still. Besides the frame rate it prints, per frame, the draw calls,
// triangles and state changes, and the time of each stage (shadows, world, particles, UI...).
#include <sched.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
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

// Whether this process already runs on fewer cores than the machine has (a `taskset` in front).
bool pinned_from_outside() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return false;
  return unsigned(CPU_COUNT(&set)) < std::thread::hardware_concurrency();
}

int relaunch(int argc, char** argv) {
  std::string cmd;
  // Two cores of its own, unless the caller chose the cores: then the child keeps those.
  if (!pinned_from_outside() && std::system("command -v taskset >/dev/null 2>&1") == 0 &&
      std::thread::hardware_concurrency() >= 2)
    cmd += "taskset -c 0,1 ";
  cmd += "env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy SIREN_RENDER_BENCH_CHILD=1 xvfb-run -a -s '-screen 0 1920x1080x24' ";
  cmd += std::filesystem::read_symlink("/proc/self/exe").string();
  for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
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
    return relaunch(argc, argv);
  }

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
  engine::render::WindowSettings ws;
  ws.width = width;
  ws.height = height;
  ws.vsync = false;
  std::string error;
  auto win = engine::render::GameWindow::open(ws, error);
  if (!win) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  if (auto q = engine::render::parse_quality(quality)) win->set_quality(*q);
  if (world_scale > 0.f) win->renderer().set_world_scale(world_scale);
  if (scene == "PCGamePlay") {
    // Career level 1 in the first car, as the demo plays it, unless another level is asked for.
    engine::prefs().set_int("SelectMode", 1);
    engine::prefs().set_int("SelectLevel", level);
    engine::prefs().set_int("SelectIem", 0);
  }
  e.load_scene(scene);
  // A game scene is measured while driving: the built-in autopilot walks the policeman to his
  // car and drives it; its lead-in is played undrawn.
  const bool driving = scene != demo::demo_scene_name && scene != demo::demo_ads_scene_name;
  if (driving) {
    siren::Autopilot::of(e).on = true;
    session.advance(lead_in);
  }
  bool dusk = false;
  for (TimeOfDay* t : e.components<TimeOfDay>()) {
    if (day) t->set_dusk(false);
    dusk = dusk || t->is_dusk();
  }

  // Warm up: the scene builds, shaders compile, strings and textures upload.
  for (int i = 0; i < 60; ++i) {
    win->pump(e);
    session.frame();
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

  double logic = 0.0, draw = 0.0;
  t0 = clock_type::now();
  c0 = cpu_seconds();
  for (int i = 0; i < frames; ++i) {
    win->pump(e);
    auto t = clock_type::now();
    session.frame();
    logic += seconds_since(t);
    t = clock_type::now();
    win->draw(e);
    win->present();
    draw += seconds_since(t);
    counts.add(win->renderer().stats());
    drawn_min = std::min(drawn_min, win->renderer().stats().drawn);
    triangles_min = std::min(triangles_min, long(win->renderer().stats().triangles));
  }
  const float driven = car ? glm::length(car->transform.position() - car_from) : 0.f;
  const double full = seconds_since(t0);
  const double full_cpu = cpu_seconds() - c0;

  // One more pass with stage timing (each stage waits for the GPU, so it runs a little slower).
  FrameStatsSum prof;
  win->renderer().set_profiling(true);
  const int profiled = std::max(frames / 4, 1);
  for (int i = 0; i < profiled; ++i) {
    win->pump(e);
    session.frame();
    win->draw(e);
    prof.add(win->renderer().stats());
    if (i + 1 == profiled && !shot.empty()) win->screenshot(shot);
    win->present();
  }
  win->renderer().set_profiling(false);

  const auto& st = win->renderer().stats();
  const double empty_fps = frames / empty, scene_fps = frames / full;
  std::printf("renderer        %s\n", win->window().gl_renderer().c_str());
  if (scene == "PCGamePlay") std::printf("career level    %d, %s\n", level, dusk ? "at dusk" : "in the day");
  if (driving) std::printf("autopilot       %s\n", siren::Autopilot::of(e).activity().c_str());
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
  std::printf("per frame       %.0f draw calls, %.0f triangles, %.0f state changes, %.0f sprites, UI picture on %.0f%% of the screen\n",
              counts.draws / frames, counts.triangles / frames, counts.changes / frames, counts.sprites / frames,
              100.0 * counts.covered / frames);
  std::printf("stages (ms)     gather %.2f, texture cameras %.2f, shadows %.2f, world %.2f, world canvases %.2f, particles %.2f, "
              "upscale %.2f, screen UI %.2f; %.2f samples passed per 3D pixel\n",
              prof.gather / profiled, prof.cams / profiled, prof.shadows / profiled, prof.world / profiled, prof.wc / profiled,
              prof.particles / profiled, prof.upscale / profiled, prof.ui / profiled, prof.samples / profiled);
  std::printf("ratio           %.2f of the empty frame rate\n", scene_fps / empty_fps);
  std::printf("work            every measured frame drew %d mesh parts or more (%ld triangles), the car moved %.0f m\n",
              drawn_min, triangles_min, driven);
  std::printf("budget          %s (60 fps)\n", scene_fps >= 60.0 ? "met" : "MISSED");
  // A frame that drew nothing, or a scene standing still, is not the work the figure claims.
  const float seconds = float(frames) / 60.f;
  if (drawn_min < 1 || triangles_min < 1 || !car || driven < 1.f * seconds) {
    std::fprintf(stderr, "render_bench: %s\n",
                 !car ? "no car to follow" : driven < 1.f * seconds ? "the car stood still" : "a frame drew nothing");
    return 1;
  }
  return 0;
}
