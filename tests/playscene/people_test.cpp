// The open world's pedestrians are modelled figures whose legs swing as they walk their blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Session.h"
#include "gameplay/WalkCycle.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/prefs/pref_store.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

TEST(People, PedestriansAreFiguresWhoseLegsSwingAsTheyWalk) {
  state::reset_statics();
  siren::Session session;
  engine::Engine& e = session.engine();
  engine::prefs().set_int(keys::SelectMode, 3);  // the open world, with its traffic and people
  engine::prefs().set_int(keys::SelectLevel, 1);
  engine::prefs().set_int(keys::SelectIem, 0);
  e.load_scene("PCGamePlay");
  session.frame();
  int walkers = 0, swinging = 0;
  for (int p = 1; p <= 6; ++p) {
    const std::string name = "Pedestrian " + std::to_string(p);
    engine::Object* man = e.find(name);
    ASSERT_NE(man, nullptr) << name;
    ASSERT_NE(man->get<WalkCycle>(), nullptr) << name;
    for (const char* part : {" Figure", " Left Leg", " Right Arm"}) {
      const engine::Object* o = e.find(name + part);
      ASSERT_NE(o, nullptr) << name << part;
      EXPECT_NE(o->get<engine::MeshRenderer>(), nullptr) << name << part;
    }
    ++walkers;
  }
  session.advance(3.0);
  for (int p = 1; p <= 6; ++p) {
    const engine::Object* leg = e.find("Pedestrian " + std::to_string(p) + " Left Leg");
    const float x = std::fmod(leg->transform.local_euler_angles().x + 540.f, 360.f) - 180.f;
    swinging += std::abs(x) > 1.f ? 1 : 0;
  }
  EXPECT_EQ(walkers, 6);
  // Walking their loops, most are mid-stride at any moment (one may be at a corner or crossing).
  EXPECT_GE(swinging, 4);
  state::reset_statics();
}

}  // namespace
