// Processor use of a still main menu in the window: the game started at the menu (a later run,
// so the menu proper shows, not the first run's country panel), left alone, and measured over
// SECONDS once its opening overlay and ad are done. Goal: at most 0.3 of a core on Mesa's software
// renderer with two rendering threads.
//
//   still_menu_bench [--seconds S] [--lead-in S] [--frame-cap N] [--width W] [--height H]
//                    [--screenshot FILE]
//
// It runs itself again on two cores (`taskset -c 0,1`, unless a `taskset` in front already chose
// its cores) with LP_NUM_THREADS=2, under xvfb-run when there is no display. The time counted is
// the whole process's (every renderer thread), not the X server's. It fails when no frame was drawn in the measured time or no window opened, and
// exits 77 (skipped) when there is neither a display nor xvfb-run.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

#include "app/WindowMode.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/prefs/pref_store.h"
#include "window_bench.h"

namespace {

constexpr int skipped = 77;  // nothing to measure on: CTest counts the run as skipped

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

int relaunch(int argc, char** argv, int width, int height) {
  // Cores 0 and 1 unless a `taskset` in front chose them: the child keeps those.
  std::string cmd = bench::default_pinning();
  cmd += "env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy SIREN_STILL_MENU_CHILD=1 ";
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      std::fprintf(stderr, "still_menu_bench: no display and xvfb-run is not installed\n");
      return skipped;
    }
    cmd += "xvfb-run -a -s '-screen 0 " + std::to_string(width) + "x" + std::to_string(height) + "x24' ";
  }
  cmd += std::filesystem::read_symlink("/proc/self/exe").string();
  for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
  const int status = std::system(cmd.c_str());
  return status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Processor use of a still main menu"};
  double seconds = 10.0, lead_in = 14.0;
  int width = 1280, height = 720;
  std::optional<int> cap;
  std::string shot;
  app.add_option("--seconds", seconds, "seconds measured")->check(CLI::Range(1.0, 600.0));
  app.add_option("--lead-in", lead_in, "seconds left to the menu's opening first")->check(CLI::Range(0.0, 600.0));
  app.add_option("--frame-cap", cap, "the window's frame cap (0, 30, 60, 120)")->check(CLI::IsMember({0, 30, 60, 120}));
  app.add_option("--width", width)->check(CLI::Range(64, 16384));
  app.add_option("--height", height)->check(CLI::Range(64, 16384));
  app.add_option("--screenshot", shot, "write the menu as measured to this PNG");
  CLI11_PARSE(app, argc, argv);
  if (!std::getenv("SIREN_STILL_MENU_CHILD")) return relaunch(argc, argv, width, height);

  const auto data = std::filesystem::temp_directory_path() / ("siren-still-menu-" + std::to_string(::getpid()));
  siren::WindowOptions o;
  o.scene = "PCMainMenu";
  o.data_dir = data;
  o.width = width;
  o.height = height;
  o.frame_cap = cap;
  o.quit_after = lead_in + seconds;
  if (!shot.empty()) {
    o.screenshot = shot;
    o.screenshot_after = lead_in + seconds;
  }
  o.setup = [](engine::Engine&) {
    // A later run: the menu opens straight on its buttons, without the country panel.
    engine::prefs().set_int("FlagPannelShowAtStart", 1);
  };
  long frames = 0, measured = 0;
  double cpu0 = -1.0, cpu1 = 0.0, wall0 = 0.0, wall1 = 0.0;
  std::string scene;
  o.after_frame = [&](engine::Engine& e, double elapsed) {
    ++frames;
    if (elapsed < lead_in) return;
    if (cpu0 < 0.0) {
      cpu0 = cpu_seconds();
      wall0 = elapsed;
      return;
    }
    ++measured;
    cpu1 = cpu_seconds();
    wall1 = elapsed;
    scene = e.active_scene();
  };
  std::string why;
  const int rc = siren::run_window(o, &why);
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  if (rc != 0) {
    std::fprintf(stderr, "still_menu_bench: the window run failed (%d)%s%s\n", rc, why.empty() ? "" : ": ", why.c_str());
    return 1;
  }
  const double wall = wall1 - wall0;
  if (measured == 0 || wall <= 0.0) {
    std::fprintf(stderr, "still_menu_bench: no frame was drawn in the measured %.1f s (%ld before it)\n", seconds,
                 frames);
    return 1;
  }
  const double cores = (cpu1 - cpu0) / wall;
  std::printf("scene           %s at %dx%d\n", scene.c_str(), width, height);
  std::printf("frames          %ld in %.2f s (%.1f a second), %ld before\n", measured, wall, double(measured) / wall,
              frames - measured);
  std::printf("still menu      %.2f of a core (goal at most 0.30: %s)\n", cores, cores <= 0.30 ? "met" : "MISSED");
  return 0;
}
