// The open world's pedestrians are modelled figures whose legs swing as they walk their blocks,
// while a camera is near enough to see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Session.h"
#include "gameplay/WalkCycle.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/active_vehicle.h"
#include "playscene/play_scene_start.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

// A limb's turn about x, either way of standing (-180..180 degrees).
float swing(const engine::Object& limb) {
  return std::fmod(limb.transform.local_euler_angles().x + 540.f, 360.f) - 180.f;
}

TEST(People, PedestriansAreFiguresWhoseLegsSwingAsTheyWalkWhileACameraIsNear) {
  siren::Session session;
  engine::Engine& e = session.engine();
  play_start::load_play(session, {.mode = 3, .managers = false});  // the open world, with its traffic and people
  int walkers = 0;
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
  // The police car beside the first of them: seen through its camera, that one strides with its
  // legs swinging; the farthest, out of every camera's sight, walks on with its limbs still.
  engine::Object* car = engine::ActiveVehicle::get();
  ASSERT_NE(car, nullptr);
  engine::Object* near = e.find("Pedestrian 1");
  car->transform.set_position(near->transform.position() + glm::vec3(4.f, 0.6f, 0.f));
  session.advance(3.0);
  engine::Object* far = nullptr;
  for (int p = 1; p <= 6; ++p) {
    engine::Object* man = e.find("Pedestrian " + std::to_string(p));
    if (!far || glm::length(man->transform.position() - car->transform.position()) >
                    glm::length(far->transform.position() - car->transform.position()))
      far = man;
  }
  ASSERT_GT(glm::length(far->transform.position() - car->transform.position()),
            far->get<WalkCycle>()->seen_within + 20.f);
  EXPECT_FALSE(near->get<WalkCycle>()->viewers.empty()) << "the scene gave the people no cameras";
  float most = 0.f;
  for (int f = 0; f < 60; ++f) {
    session.frame();
    most = std::max(most, std::abs(swing(*e.find(near->name + " Left Leg"))));
    EXPECT_NEAR(swing(*e.find(far->name + " Left Leg")), 0.f, 0.01f);
  }
  EXPECT_GT(most, 10.f);
  EXPECT_EQ(walkers, 6);
  state::reset_statics();
}

}  // namespace
