#pragma once
// The real play scene, loaded as the menus leave it: the saved mode, level and car 0, after the
// cross-scene managers' first frame where a test needs them (the horn and the sounds do), then
// the scene's first frame, on which it starts.
#include <gtest/gtest.h>

#include <optional>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/prefs/pref_store.h"
#include "scenes/CrossSceneManagers.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace play_start {

struct Choice {
  int mode = 1;
  std::optional<int> level = 1;  // none: no level saved, as free roam leaves it
  bool managers = true;          // the sound and ad managers built, and their first frame run
};

inline void load_play(siren::Session& session, const Choice& c) {
  state::reset_statics();
  auto& prefs = engine::prefs();
  prefs.set_int(keys::SelectMode, c.mode);
  if (c.level) prefs.set_int(keys::SelectLevel, *c.level);
  prefs.set_int(keys::SelectIem, 0);
  if (c.managers) {
    scenes::build_cross_scene_managers(session.engine());
    session.frame();
  }
  session.engine().load_scene("PCGamePlay");
  session.frame();
}

// A session of its own for each test, `Base` the GoogleTest fixture (a TestWithParam for a table).
template <class Base = ::testing::Test>
class PlaySceneTest : public Base {
 protected:
  siren::Session session;
  engine::Engine& e = session.engine();

  void load_play(const Choice& c) { play_start::load_play(session, c); }
};

}  // namespace play_start
