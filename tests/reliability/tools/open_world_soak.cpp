// Hours of the open world with the autopilot taking every call, headless and as fast as the CPU
// allows: resident memory after the first simulated minute and at the end, the calls shown,
// accepted, completed and failed, the coins they paid, and the error lines logged.
//
//   open_world_soak [--hours H] [--seed S]
//
// The log's in-memory capture is held to a few thousand lines here: by design it keeps up to
// 400,000 (the runner and the tests read it), which over hours of play would be most of what
// the memory figures show. Exits 1 on an error line, or when no call was completed. The ad
// manager's own "not ready" lines are not faults: a failed call's panel asks for a second
// interstitial while the first still shows, as the game does.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/Autopilot.h"
#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

namespace fs = std::filesystem;

namespace {

long resident_kb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

bool ad_not_ready(const std::string& line) {
  return line == "Interstitial ad is not ready yet." || line == "App open ad is not ready yet.";
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 8.0;
  std::uint32_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    if (k == "--hours") hours = std::atof(argv[i + 1]);
    else if (k == "--seed") seed = std::uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
    else {
      std::fprintf(stderr, "usage: open_world_soak [--hours H] [--seed S]\n");
      return 2;
    }
  }
  engine::Log::set_errors_to_stderr(true);

  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("siren-city-soak-" + std::to_string(rd()) + std::to_string(rd()));
  long start_kb = 0, end_kb = 0, shown = 0, accepted = 0, completed = 0, failed = 0, errors = 0;
  int paid = 0;
  std::int64_t frames = 0;
  int fps = 60;
  {
    siren::SessionOptions so;
    so.seed = seed;
    so.data_dir = dir;
    siren::Session session(so);
    fps = session.fps();
    engine::Engine& e = session.engine();
    engine::Log::set_capture_limit(5000);  // the capture is the engine's: eight hours would fill memory
    engine::prefs().set_int(keys::SelectMode, mode::open_world);
    engine::prefs().set_int(keys::SelectIem, 0);
    engine::prefs().set_int(keys::TotalCash, 0);
    e.load_scene("PCGamePlay");
    session.frame();
    siren::Autopilot& ap = siren::Autopilot::of(e);
    ap.answer = siren::Autopilot::Answer::accept;
    ap.on = true;

    const std::int64_t total = std::int64_t(hours * 3600.0 * session.fps());
    bool complete_up = false, fail_up = false;
    std::size_t mark = engine::Log::mark();
    for (; frames < total; ++frames) {
      session.frame();
      if (frames == 60 * session.fps()) start_kb = resident_kb();
      if (frames % 10 != 0) continue;
      // The result panels stay up until the autopilot presses Continue, 0.6 s later.
      auto up = [&](const char* name, bool& was, long& count) {
        engine::Object* o = e.find(name);
        const bool now = o && o->active();
        if (now && !was) ++count;
        was = now;
      };
      up("PCOpenWorldLevelComplete", complete_up, completed);
      up("PCOpenWorldLevelFail", fail_up, failed);
      for (const engine::LogLine& l : engine::Log::since(mark)) {
        if (l.level == engine::LogLevel::error && !ad_not_ready(l.text)) ++errors;
        else if (l.text == "Show Open World Misson Call") ++shown;
        else if (l.text == "Autopilot pressed AcceptOpenWorldMission") ++accepted;
      }
      mark = engine::Log::mark();
      if (e.active_scene() != "PCGamePlay") {
        std::fprintf(stderr, "open-world soak: the play scene gave way to %s\n", e.active_scene().c_str());
        return 1;
      }
    }
    end_kb = resident_kb();
    paid = engine::prefs().get_int(keys::TotalCash);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::printf(
      "open-world soak: %.2f simulated hours (%lld frames, seed %u): resident memory %ld kB after the first minute, "
      "%ld kB at the end (%+ld kB); calls shown %ld, accepted %ld, completed %ld, failed %ld; %d coins paid; %ld "
      "error lines\n",
      double(frames) / (3600.0 * fps), (long long)frames, seed, start_kb, end_kb, end_kb - start_kb, shown, accepted,
      completed, failed, paid, errors);
  return errors == 0 && completed > 0 ? 0 : 1;
}
