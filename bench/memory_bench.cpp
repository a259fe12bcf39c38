// Resident memory of the game in the window, scene by scene, as a player goes through them: the
// splash, the main menu, the garage, career level 1, free roam, the open world with its traffic
// in view, and career level 8 at dusk. Goal: at most 200 MB resident in every scene.
//
//   memory_bench [--frames N] [--only NAME] [--quick] [--width W] [--height H] [--quality low|high] [--textures]
//
// Like render_bench it starts itself again under `xvfb-run` with LP_NUM_THREADS=2, on cores 0 and
// 1 unless a `taskset` in front chose its cores. Each scene's peak is the process's VmHWM from
// /proc/self/status, set back to the resident size as the scene is entered (clear_refs), so a
// scene's figure holds what earlier scenes left behind, as it would for a player; the software
// renderer's own buffers are in the process and count. `--only NAME` enters that scene alone in
// a fresh process. Every scene plays its lead-in (the menu's opening ad, the policeman walking
// to his car) drawn frame by frame as the window would, then N frames more; `--quick` (CTest)
// plays the lead-ins undrawn, which skips the renderer's letting go of what a scene stopped
// using, so its figures run higher. It fails when a scene did not load, a drawn frame drew nothing, the play scenes'
// car stood still, or the open world had no traffic car in view.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <malloc.h>
#include <unistd.h>

#include "app/Autopilot.h"
#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/texture_library.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/game_window.h"
#include "platform/render/quality.h"
#include "platform/ui/button.h"
#include "platform/vehicle/active_vehicle.h"
#include "window_bench.h"

namespace {

// A "Vm...:" or "Rss...:" line of /proc/self/status, in kB (-1 when missing).
long status_kb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(k, 0) == 0) return std::atol(line.c_str() + k.size());
  return -1;
}

// Sets the peak back to what is resident now; false when the kernel does not let it.
bool reset_peak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  f.flush();
  return bool(f);
}

struct Scene {
  const char* name;
  std::string scene;                                         // the engine scene it stands in
  std::function<bool(engine::Engine&, std::string&)> enter;  // loads it (or opens the panel)
  double lead_in = 0.0;                                      // seconds played undrawn between the two drawn spells
  bool world = false;                                        // draws the 3D world: every frame must draw mesh parts
  bool driving = false;                                      // the player's car must move
  bool open_world = false;                                   // driven by the route driver; traffic must be in view
};

bool click(engine::Engine& e, const std::string& name, std::string& err) {
  for (auto* b : e.components<engine::ui::Button>())
    if (b->answers_to(name) && b->reachable()) {
      b->click();
      return true;
    }
  err = "no button " + name + " to press";
  return false;
}

bool play(engine::Engine& e, int select_mode, int level, std::string&) {
  engine::prefs().set_int("SelectMode", select_mode);
  engine::prefs().set_int("SelectLevel", level);
  engine::prefs().set_int("SelectIem", 0);
  e.load_scene("PCGamePlay");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Resident memory of each scene in the window"};
  int frames = 180, width = 1280, height = 720;
  std::string only, quality = "low";
  bool list = false, quick = false;
  app.add_flag("--quick", quick, "play the lead-ins undrawn: the checks, sooner");
  app.add_flag("--textures", list, "after each scene, the pixels of the textures made in code held, and the meshes kept");
  app.add_option("--frames", frames, "frames drawn in each scene")->check(CLI::Range(2, 100000));
  app.add_option("--only", only, "enter this scene alone, in a fresh process");
  app.add_option("--width", width)->check(CLI::Range(64, 16384));
  app.add_option("--height", height)->check(CLI::Range(64, 16384));
  app.add_option("--quality", quality, "low or high")->check(CLI::IsMember({"low", "high"}));
  CLI11_PARSE(app, argc, argv);

  if (!std::getenv("SIREN_MEMORY_BENCH_CHILD")) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      std::fprintf(stderr, "memory_bench: xvfb-run is not installed\n");
      return 1;
    }
    const std::string cmd =
        bench::default_pinning() +
        "env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy SIREN_MEMORY_BENCH_CHILD=1 xvfb-run -a -s '-screen 0 " +
        std::to_string(width) + "x" + std::to_string(height) + "x24' " + bench::self_command(argc, argv);
    return std::system(cmd.c_str()) == 0 ? 0 : 1;
  }

  const long before_session = status_kb("VmRSS");
  siren::SessionOptions so;
  so.data_dir = std::filesystem::temp_directory_path() / ("siren-memory-bench-" + std::to_string(::getpid()));
  auto session = std::make_unique<siren::Session>(so);
  engine::Engine& e = session->engine();
  // A later run: the menu opens on its buttons, without the first run's country panel.
  engine::prefs().set_int("FlagPannelShowAtStart", 1);
  auto win = bench::open_window("memory_bench", width, height, quality);
  if (!win) return 1;
  const long window_open = status_kb("VmRSS");

  bench::OpenWorldTour tour;
  const std::vector<Scene> scenes = {
      {"splash", "Splash",
       [](engine::Engine& en, std::string&) {
         en.load_scene("Splash");
         return true;
       },
       1.0},
      {"main menu", "PCMainMenu",
       [](engine::Engine& en, std::string&) {
         en.load_scene("PCMainMenu");
         return true;
       },
       21.0, true},
      {"garage", "PCMainMenu",
       [](engine::Engine& en, std::string& err) {
         if (!click(en, "goToGerageShop", err)) return false;
         return true;
       },
       2.0, true},
      {"career level 1", "PCGamePlay", [](engine::Engine& en, std::string& err) { return play(en, 1, 1, err); }, 20.0,
       true, true},
      {"free roam", "PCGamePlay", [](engine::Engine& en, std::string& err) { return play(en, 2, 1, err); }, 20.0, true,
       true},
      {"open world", "PCGamePlay",
       [&](engine::Engine& en, std::string& err) {
         play(en, 3, 1, err);
         // The load happens in the coming frame, the player's car a frame or two later.
         const auto loads = en.scenes_loaded();
         for (int i = 0; i < 10 && (en.scenes_loaded() == loads || !engine::ActiveVehicle::controller()); ++i)
           session->frame();
         return tour.start(en, err);
       },
       30.0, true, true, true},
      {"career level 8 (dusk)", "PCGamePlay", [](engine::Engine& en, std::string& err) { return play(en, 1, 8, err); },
       20.0, true, true},
  };

  std::vector<const Scene*> chosen;
  for (const Scene& s : scenes)
    if (only.empty() || only == s.name) chosen.push_back(&s);
  if (chosen.empty()) {
    std::fprintf(stderr, "memory_bench: no scene %s\n", only.c_str());
    return 2;
  }

  std::printf("renderer        %s, %dx%d, %s quality\n", win->window().gl_renderer().c_str(), width, height,
              engine::render::quality_name(win->renderer().quality()));
  std::printf("resident        %.1f MB at the start, %.1f MB with the session and the window open\n",
              double(before_session) / 1024.0, double(window_open) / 1024.0);
  std::printf("\n| scene | peak MB (VmHWM) | resident at its end MB | of it anonymous MB | heap in use / held MB | "
              "frames drawn | work |\n|---|---|---|---|---|---|---|\n");
  int failures = 0;
  long worst = 0;
  const char* worst_name = "";
  for (const Scene* s : chosen) {
    const bool reset = reset_peak();
    std::string err;
    bool ok = s->enter(e, err);
    auto& autopilot = siren::Autopilot::of(e);
    autopilot.on = s->driving && !s->open_world;
    int drew_nothing = 0, traffic_frames = 0, drawn = 0;
    auto one_frame = [&](bool drawn_frame) {
      if (s->open_world) tour.drive(e, session->fps());
      win->pump(e);
      session->frame();
      if (!drawn_frame) return;
      win->draw(e);
      win->present();
      ++drawn;
      const auto& st = win->renderer().stats();
      const bool something = s->world ? st.drawn > 0 : (st.drawn > 0 || st.canvases > 0 || st.ui_covered > 0.f);
      drew_nothing += !something;
      if (s->open_world) traffic_frames += tour.in_view(e) > 0;
    };
    glm::vec3 car_from{0.f};
    if (ok) {
      // Where the car stood once the scene was in: the car must have driven off from there.
      const int lead = int(s->lead_in * session->fps());
      for (int i = 0; i < lead + frames; ++i) {
        one_frame(!quick || i >= lead);
        if (i == 1)
          if (const engine::Object* car = engine::ActiveVehicle::get()) car_from = car->transform.position();
      }
      if (e.active_scene() != s->scene) {
        ok = false;
        err = "the scene is " + e.active_scene() + ", not " + s->scene;
      }
    }
    const long peak = status_kb("VmHWM"), rss = status_kb("VmRSS"), anon = status_kb("RssAnon");
    // malloc's own count: what the program holds, and what malloc keeps from the system for it.
    const struct mallinfo2 mi = mallinfo2();
    const double heap_used = double(mi.uordblks + mi.hblkhd) / 1048576.0,
                 heap_held = double(mi.arena + mi.hblkhd) / 1048576.0;
    std::string work = ok ? std::to_string(drawn - drew_nothing) + " frames drew" : "did not load: " + err;
    if (ok && drew_nothing > 0) {
      ok = false;
      work = std::to_string(drew_nothing) + " of " + std::to_string(drawn) + " frames drew nothing";
    }
    if (ok && s->scene == "PCMainMenu" && std::string(s->name) == "garage") {
      const engine::Object* panel = e.find("PCGeragePannel");
      if (!panel || !panel->active()) {
        ok = false;
        work = "the garage panel did not open";
      }
    }
    if (ok && s->driving) {
      const engine::Object* car = engine::ActiveVehicle::get();
      const float moved = car ? glm::length(car->transform.position() - car_from) : 0.f;
      work += ", the car moved " + std::to_string(int(moved)) + " m";
      if (moved < 5.f) {
        ok = false;
        work += " (stood still)";
      }
    }
    if (ok && s->open_world) {
      work += ", traffic in view in " + std::to_string(traffic_frames) + " frames";
      if (traffic_frames == 0) ok = false;
    }
    if (!reset) work += " (peak not reset: counts since the start)";
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f / %.1f | %d | %s |\n", s->name, double(peak) / 1024.0,
                double(rss) / 1024.0, double(anon) / 1024.0, heap_used, heap_held, drawn, work.c_str());
    std::fflush(stdout);
    if (!ok) {
      std::fprintf(stderr, "memory_bench: %s: %s\n", s->name, work.c_str());
      ++failures;
    }
    if (list) {
      std::printf("  textures made in code: %zu, %.1f MB of pixels held; meshes made in code kept: %zu\n",
                  engine::TextureLibrary::names().size(), double(engine::TextureLibrary::pixel_bytes()) / 1048576.0,
                  e.meshes().size());
    }
    if (peak > worst) {
      worst = peak;
      worst_name = s->name;
    }
  }
  std::printf("\npeak            %.1f MB in %s (goal at most 200 MB in every scene: %s)\n", double(worst) / 1024.0,
              worst_name, worst <= 200L * 1024L ? "met" : "MISSED");
  win.reset();
  session.reset();
  std::error_code ec;
  std::filesystem::remove_all(so.data_dir.value(), ec);
  return failures ? 1 : 0;
}
