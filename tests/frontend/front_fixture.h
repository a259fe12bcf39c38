#pragma once
// The real game build for the front-end suites, with a stand-in play scene (the play scene's own
// suites test it), fresh statics and an in-memory preference store.
#include <gtest/gtest.h>

#include <string>

#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace fronttest {

class Game : public ::testing::Test {
 protected:
  void SetUp() override {
    state::reset_statics();
    engine::Log::clear_capture();
    if (!e().has_scene("PCGamePlay"))
      e().register_scene("PCGamePlay", [](engine::Engine& en) { en.create("StandInPlayRoot"); });
  }

  engine::Engine& e() { return session.engine(); }
  engine::PrefStore& prefs() { return engine::prefs(); }

  // Loads `scene` and runs its first frame, so every start step has run.
  void open(const std::string& scene) {
    const bool first = e().active_scene().empty();  // the first load happens at the frame's start
    e().load_scene(scene);
    session.frame();
    if (!first) session.frame();
  }
  // Frames until `scene` is active (at most `seconds`), then the frame in which it starts.
  bool until_scene(const std::string& scene, double seconds) {
    for (int i = 0; i < int(seconds * session.fps()) + 1; ++i) {
      if (e().active_scene() == scene) {
        session.frame();
        return true;
      }
      session.frame();
    }
    return false;
  }
  void advance(double s) { session.advance(s); }

  engine::Object& object(const std::string& name) {
    engine::Object* o = e().find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool active(const std::string& name) { return object(name).active(); }
  template <class T>
  T& get(const std::string& name) {
    T* t = object(name).get_in_children<T>();
    if (!t) throw std::runtime_error("no component on " + name);
    return *t;
  }
  bool interactable(const std::string& name) { return get<engine::ui::Button>(name).interactable; }
  std::string text(const std::string& name) { return get<engine::ui::Text>(name).text; }
  bool logged(const std::string& line) { return engine::Log::contains(line); }
  int pref(const char* key) { return prefs().get_int(key); }

  // Presses the reachable button bound to `label`, as the runner does.
  void click(const std::string& label) {
    engine::ui::Button* found = nullptr;
    int n = 0;
    for (auto* b : e().components<engine::ui::Button>())
      if (b->label() == label && b->reachable()) {
        found = b;
        ++n;
      }
    if (n != 1) throw std::runtime_error("buttons bound to " + label + ": " + std::to_string(n));
    found->click();
  }

  siren::Session session;
};

}  // namespace fronttest
