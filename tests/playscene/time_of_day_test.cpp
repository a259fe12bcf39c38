// The built "PCGamePlay" in each mode and career level: levels 8 to 10 play at dusk (a low
// orange sun, a painted sky, the headlights and street lamps on, brighter brake lights), the
// others, free roam and the open world in the day the scene is built with.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Session.h"
#include "gameplay/GameManager.h"
#include "gameplay/TimeOfDay.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/core/light_glow.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/modeller/vehicle_model.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/brake_lights.h"
#include "playscene/play_scene_start.h"
#include "scenes/CrossSceneManagers.h"
#include "state/CrossSceneStatics.h"
#include "state/SavedKeys.h"

namespace {

using engine::Object;

struct Start {
  int mode;
  int level;
  bool dusk;
};
void PrintTo(const Start& s, std::ostream* os) { *os << "mode " << s.mode << " level " << s.level; }

class TimeOfDayStart : public play_start::PlaySceneTest<::testing::TestWithParam<Start>> {
 protected:
  void SetUp() override {
    load_play({.mode = GetParam().mode, .level = GetParam().level});
    session.frame();
    ASSERT_EQ(e.active_scene(), "PCGamePlay");
  }

  Object& find(const std::string& name) {
    Object* o = e.find(name);
    if (!o) ADD_FAILURE() << "no " << name;
    return o ? *o : e.create("missing " + name);
  }
};

TEST_P(TimeOfDayStart, SunSkyLampsAndHeadlightsFollowTheLevel) {
  const bool dusk = GetParam().dusk;
  auto* time = find("Time Of Day").get<TimeOfDay>();
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->is_dusk(), dusk);

  // The sun: high and white by day; low, orange and dimmer at dusk.
  auto* sun = find("City Sun").get<engine::Light>();
  ASSERT_NE(sun, nullptr);
  const float height = -sun->transform().forward().y;  // sine of the sun's elevation
  if (dusk) {
    EXPECT_LT(height, 0.3f);
    EXPECT_GT(height, 0.f);
    EXPECT_GT(sun->color.r, 1.5f * sun->color.g);
    EXPECT_GT(sun->color.g, 1.5f * sun->color.b);
    EXPECT_LT(sun->intensity, 1.f);
    EXPECT_LT(sun->sky_fill.r, 0.42f);
  } else {
    EXPECT_GT(height, 0.7f);
    EXPECT_EQ(sun->color, glm::vec3(1.f, 0.97f, 0.9f));
    EXPECT_EQ(sun->sky_fill, engine::Light().sky_fill);
  }

  // The chase camera's sky: its own at dusk (a warm horizon over a deep blue zenith), the
  // clear colour's by day.
  auto* cam = find("PCPoliceCarCamera").get<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  ASSERT_EQ(cam->sky.has_value(), dusk);
  if (dusk) {
    EXPECT_GT(cam->sky->horizon.r, cam->sky->horizon.b);
    EXPECT_GT(cam->sky->zenith.b, 2.f * cam->sky->zenith.r);
    EXPECT_LT(cam->clear_color.r, 0.4f);
  } else {
    EXPECT_EQ(cam->clear_color, engine::Camera().clear_color);
  }

  // The police car's headlights: lamp faces, the beam object, brighter brake lights.
  Object& car = find("PCPoliceCar[0]");
  Object& beams = find("PCPoliceCar[0] Headlights");
  EXPECT_EQ(beams.active(), dusk);
  auto* body = find("PCPoliceCar[0] Body").get<engine::MeshRenderer>();
  ASSERT_NE(body, nullptr);
  ASSERT_GT(body->materials.size(), std::size_t(engine::modeller::head_lights));
  const float lamp = body->materials[engine::modeller::head_lights].emission.r;
  if (dusk) EXPECT_GT(lamp, 2.f);
  else EXPECT_LT(lamp, 1.f);
  auto* brakes = car.get<engine::BrakeLights>();
  ASSERT_NE(brakes, nullptr);
  EXPECT_EQ(brakes->on.r > engine::BrakeLights().on.r * 1.5f, dusk);

  // Every lamp glows at dusk only.
  for (const char* lamp_glow : {"Street Lamp 0 0 Glow", "Street Lamp 4 7 Glow"})
    EXPECT_EQ(find(lamp_glow).active(), dusk);

  // In the career, the criminal's headlights too.
  if (GetParam().mode == mode::career) {
    EXPECT_EQ(find("Criminal Car " + std::to_string(GetParam().level) + " Headlights").active(), dusk);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TimeOfDayStart,
                         ::testing::Values(Start{mode::career, 1, false}, Start{mode::career, 7, false},
                                           Start{mode::career, 8, true}, Start{mode::career, 9, true},
                                           Start{mode::career, 10, true}, Start{mode::free_roam, 9, false},
                                           Start{mode::open_world, 9, false}),
                         [](const auto& p) {
                           const char* m = p.param.mode == mode::career      ? "Career"
                                           : p.param.mode == mode::free_roam ? "FreeRoam"
                                                                             : "OpenWorld";
                           return std::string(m) + std::to_string(p.param.level);
                         });

// Where each glow of a car's headlights lies, in the world.
glm::vec3 glow_centre(const engine::LightGlow& g) {
  return g.transform().position() + g.transform().rotation() * g.offset;
}

class DuskHeadlights : public TimeOfDayStart {};

TEST_P(DuskHeadlights, BeamsLieOnTheRoadAheadAndHalosOnTheLamps) {
  for (const std::string name : {"PCPoliceCar[0]", "Criminal Car 9"}) {
    Object& car = find(name);
    Object& beams = find(name + " Headlights");
    ASSERT_TRUE(beams.active()) << name;
    const glm::vec3 at = car.transform.position(), ahead = car.transform.forward(), side = car.transform.right();
    int pools = 0, halos = 0;
    for (const auto& c : beams.components()) {
      auto* g = dynamic_cast<engine::LightGlow*>(c.get());
      if (!g) continue;
      const glm::vec3 p = glow_centre(*g) - at;
      if (g->kind == engine::GlowKind::pool) {
        ++pools;
        // Ahead of the bumper, along the car (longer than wide), on its middle line.
        EXPECT_GT(glm::dot(p, ahead), 3.f) << name;
        EXPECT_LT(std::abs(glm::dot(p, side)), 0.2f) << name;
        EXPECT_GT(g->size.y, g->size.x) << name;
        EXPECT_GT(g->color.r, 0.2f) << name;
      } else {
        ++halos;
        // On the nose, at lamp height, one on each side.
        EXPECT_GT(glm::dot(p, ahead), 1.5f) << name;
        EXPECT_GT(std::abs(glm::dot(p, side)), 0.3f) << name;
      }
    }
    EXPECT_GE(pools, 1) << name;
    EXPECT_EQ(halos, 2) << name;
  }
  // Back to day, everything is as it was built.
  auto* time = find("Time Of Day").get<TimeOfDay>();
  ASSERT_NE(time, nullptr);
  time->set_dusk(false);
  EXPECT_FALSE(find("PCPoliceCar[0] Headlights").active());
  EXPECT_EQ(find("City Sun").get<engine::Light>()->color, glm::vec3(1.f, 0.97f, 0.9f));
  EXPECT_FALSE(find("PCPoliceCarCamera").get<engine::Camera>()->sky.has_value());
  EXPECT_EQ(find("PCPoliceCar[0]").get<engine::BrakeLights>()->on, engine::BrakeLights().on);
}

INSTANTIATE_TEST_SUITE_P(Level9, DuskHeadlights, ::testing::Values(Start{mode::career, 9, true}));

}  // namespace
