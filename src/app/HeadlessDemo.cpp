/*
 * Steps a session frame by frame through one career level: preferences pick the level, the scene
 * loads, the autopilot command takes over, and a loop polls the active scene until the level end
 * or the frame limit.
 */
#include "app/HeadlessDemo.h"

#include <cstdio>

#include "app/ScenarioRunner.h"
#include "app/Session.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "state/SavedKeys.h"

namespace siren {

int run_headless_demo(Session& session, const std::string& scene) {
  engine::Engine& e = session.engine();
  const auto* autopilot = ScenarioRunner::command(session, "autopilot");
  // Falling back to the list still returns 0, so exit code 0 alone doesn't prove a level was
  // played.
  if (!e.has_scene("PCGamePlay") || !autopilot) {
    std::printf("Siren City headless: the registered scenes are:\n");
    for (auto& n : e.scene_names()) std::printf("  %s\n", n.c_str());
    return 0;
  }
  engine::prefs().set_int(keys::SelectMode, mode::career);
  engine::prefs().set_int(keys::SelectLevel, 1);
  engine::prefs().set_int(keys::SelectIem, 0);
  e.load_scene(scene.empty() ? "PCGamePlay" : scene);
  session.frame();
  if (std::string err = autopilot->run(session, {"on"}); !err.empty()) {
    engine::log_error("demo: the autopilot would not start: " + err);
    return 1;
  }
  // Three minutes of clock, the briefing and the arrest fit well inside ten minutes of play.
  const int limit = session.fps() * 600;
  // The limit counts frames: 60 fps gives 36000.
  for (int i = 0; i < limit && !e.quit_requested(); ++i) {
    session.frame();
    // The result isn't checked, so a lost level returns 0 too.
    if (e.active_scene() == "PCLevelEnd") {
      session.advance(6.0);  // let the level end show its result
      engine::log("demo: level end reached");
      return 0;
    }
  }
  // A quit request also lands here and returns 1.
  engine::log_error("demo: the level did not end within ten minutes of play");
  return 1;
}

}  // namespace siren
