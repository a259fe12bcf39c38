// The minimap package: the map follows its object, markers land where they lie, removed and
// hidden markers leave the map.
#include <gtest/gtest.h>

#include "app/Session.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/minimap/minimap.h"
#include "platform/ui/rect.h"

namespace {

using engine::minimap::MapCanvas;
using engine::minimap::MapMarker;

// With register_game off, the session starts without the game registered, so the tests work on the
// few objects the fixture creates.
siren::SessionOptions bare() {
  siren::SessionOptions o;
  o.register_game = false;
  return o;
}

// Every test gets a fresh session holding a car at (100, 0, -50), an orthographic camera and a map
// wired to it. The half height of 200 makes the picture 400 m tall, the scale behind the expected
// map positions below. Nothing is followed until a test calls follow().
struct MinimapTest : ::testing::Test {
  // Must stay declared before e, which is bound from it: members are initialised in declaration
  // order.
  siren::Session session{bare()};
  engine::Engine& e = session.engine();
  MapCanvas* map = nullptr;
  engine::Camera* cam = nullptr;
  engine::Object* car = nullptr;

  MinimapTest() {
    e.build([&] {
      car = &e.create("Car");
      car->transform.set_position({100.f, 0.f, -50.f});
      auto& cam_obj = e.create("Map Camera");
      cam = &cam_obj.add<engine::Camera>();
      cam->orthographic = true;
      cam->ortho_half_height = 200.f;
      auto& m = e.create("Map");
      m.add<engine::ui::Rect>();
      map = &m.add<MapCanvas>();
      map->camera = engine::Ref<engine::Camera>(*cam);
      map->height = 150.f;
    });
  }
  // Returns a reference to a component that the engine's object holds. The pointer is filled
  // inside the build callback, so build() has to run it before returning.
  MapMarker& marker_at(glm::vec3 p) {
    MapMarker* m = nullptr;
    e.build([&] {
      auto& o = e.create("Marker");
      o.transform.set_position(p);
      m = &o.add<MapMarker>();
    });
    return *m;
  }
};

TEST_F(MinimapTest, CameraHangsAboveTheFollowedObjectLookingDown) {
  map->follow(car);
  session.frame();
  EXPECT_EQ(map->target(), car);
  const glm::vec3 at = cam->transform().position();
  EXPECT_NEAR(at.x, 100.f, 1e-3f);
  EXPECT_NEAR(at.y, 150.f, 1e-3f);
  EXPECT_NEAR(at.z, -50.f, 1e-3f);
  EXPECT_NEAR(cam->transform().forward().y, -1.f, 1e-4f);
  EXPECT_NEAR(cam->transform().up().z, 1.f, 1e-4f);  // north at the top of the picture
  // Moving the car after the first frame shows that the camera is placed again on a later frame,
  // not just when follow() is called.
  car->transform.set_position({0.f, 0.f, 0.f});
  session.frame();
  EXPECT_NEAR(cam->transform().position().x, 0.f, 1e-3f);
}

// The camera starts exactly at the map's height. Were the height added to the camera's own
// position each frame, 30 frames would lift it from 150 to 4650.
TEST_F(MinimapTest, FollowingNothingTheCameraStaysPut) {
  cam->transform().set_position({10.f, 150.f, 20.f});
  session.frames(30);
  const glm::vec3 at = cam->transform().position();
  EXPECT_NEAR(at.y, 150.f, 1e-3f) << "the map camera must not climb frame after frame";
  EXPECT_NEAR(at.x, 10.f, 1e-3f);
}

TEST_F(MinimapTest, MarkersLieWhereTheyAreRelativeToTheFollowedObject) {
  map->follow(car);
  struct Case {
    glm::vec3 offset;
    glm::vec2 expected;
  };
  // Results are fractions of the picture with y growing downward. An offset of 100 m is 100 / 400
  // = 0.25 from the middle, so east gives x = 0.75 and north gives y = 0.25.
  const Case cases[] = {{{0, 0, 0}, {0.5f, 0.5f}},
                        {{100, 0, 0}, {0.75f, 0.5f}},    // east: right
                        {{0, 0, 100}, {0.5f, 0.25f}},    // north: up
                        {{-200, 0, -200}, {0.f, 1.f}}};  // the south-west corner
  for (const Case& c : cases) {
    const glm::vec2 got = map->to_map(car->transform.position() + c.offset);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
  }
}

TEST_F(MinimapTest, RemovedOrHiddenMarkersLeaveTheMap) {
  map->follow(car);
  MapMarker& a = marker_at({120.f, 0.f, -50.f});
  MapMarker& b = marker_at({90.f, 0.f, -40.f});
  session.frame();
  EXPECT_EQ(map->shown_icons(), 3);  // the car and two markers
  // The marker's own state changes at once, while the icon count is read after the next frame.
  a.remove();
  EXPECT_TRUE(a.removed());
  EXPECT_FALSE(a.shown());
  session.frame();
  EXPECT_EQ(map->shown_icons(), 2);
  b.object().set_active(false);
  session.frame();
  EXPECT_EQ(map->shown_icons(), 1);
  // Hiding is reversible: the same marker component comes back without being added again.
  b.object().set_active(true);
  session.frame();
  EXPECT_EQ(map->shown_icons(), 2);
  b.object().destroy();
  session.frame();
  session.frame();
  EXPECT_EQ(map->shown_icons(), 1);
}

TEST_F(MinimapTest, HeadingUpTheMapTurnsWithTheFollowedObject) {
  map->follow(car);
  map->heading_up = true;
  car->transform.set_euler_angles({0.f, 90.f, 0.f});  // facing east
  session.frame();
  EXPECT_NEAR(map->turn(), 90.f, 1e-3f);
  EXPECT_NEAR(cam->transform().forward().y, -1.f, 1e-4f);
  EXPECT_NEAR(cam->transform().up().x, 1.f, 1e-4f) << "the way it faces is at the top of the picture";
  const glm::vec3 at = car->transform.position();
  struct Case {
    glm::vec3 offset;
    glm::vec2 expected;
  };
  // Offsets stay in world axes. With the car facing east, 100 m east lies ahead, so it lands at
  // 0.5 - 0.25 = 0.25 from the top.
  const Case cases[] = {{{100, 0, 0}, {0.5f, 0.25f}},   // east, ahead: up
                        {{0, 0, -100}, {0.75f, 0.5f}},  // south, on its right: right
                        {{0, 0, 100}, {0.25f, 0.5f}}};  // north, on its left: left
  for (const Case& c : cases) {
    const glm::vec2 got = map->to_map(at + c.offset);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
  }
  // The car still faces east here, so the turn falls back to 0 because of the flag alone.
  map->heading_up = false;
  session.frame();
  EXPECT_NEAR(map->turn(), 0.f, 1e-4f);
}

TEST_F(MinimapTest, TheRouteIsDrawnAsFarAsTheMapReaches) {
  map->follow(car);
  const glm::vec3 at = car->transform.position();
  session.frame();
  EXPECT_EQ(map->shown_route_segments(), 0);
  // Two legs on the map, one leg wholly off it (the map reaches 200 m each way).
  map->set_route(
      {at, at + glm::vec3(80.f, 0.f, 0.f), at + glm::vec3(80.f, 0.f, 500.f), at + glm::vec3(600.f, 0.f, 500.f)});
  // From the car, the second leg runs from 0 to 500 m north at 80 m east, so it leaves the map at
  // 200 m yet still counts. The third stays 500 m north throughout and is dropped.
  session.frame();
  EXPECT_EQ(map->shown_route_segments(), 2);
  EXPECT_EQ(map->shown_icons(), 2) << "the car's and the route's end, held at the map's edge";
  // An empty route clears the segments and the end icon together, leaving the car's.
  map->set_route({});
  session.frame();
  EXPECT_EQ(map->shown_route_segments(), 0);
  EXPECT_EQ(map->shown_icons(), 1);
}

}  // namespace
