/*
 * Registers three showroom scenes that differ only in their vehicles. Each builder collects a list
 * of looks when its scene is built and hands it to lineup, which adds the light, the floor, the
 * dressed cars and the camera. The camera is fixed and framed for ten cars.
 */
#include "support/vehicle_gallery.h"

#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/light.h"
#include "platform/core/mesh_renderer.h"
#include "scenes/VehicleBodies.h"

namespace demo {
namespace {

using engine::Object;

// Two rows of five, seen from the front left and a little above, in daylight.
void lineup(engine::Engine& e, const std::vector<scenes::CarLook>& looks, const std::string& prefix) {
  Object& sun = e.create("GallerySun");
  auto& l = sun.add<engine::Light>();
  l.kind = engine::LightKind::directional;
  sun.transform.set_euler_angles({45.f, 40.f, 0.f});
  Object& floor = e.create("GalleryFloor");
  floor.transform.set_local_scale({200.f, 1.f, 200.f});
  engine::Material m;
  m.color = {0.32f, 0.33f, 0.35f, 1.f};
  floor.add<engine::MeshRenderer>(engine::Shape::plane, m);
  for (std::size_t i = 0; i < looks.size(); ++i) {
    Object& car = e.create(prefix + " " + std::to_string(i));
    // Five to a row: car 7 is column 2 of row 1 and lands at x = 0, z = 7, while car 2 in front of
    // it stands at x = 1.5. An eleventh car would start a third row.
    const float col = float(i % 5), row = float(i / 5);
    car.transform.set_position({(col - 2.f) * 5.6f + 1.5f - row * 1.5f, 0.f, row * 7.f});
    car.transform.set_euler_angles({0.f, -125.f, 0.f});
    scenes::dress_car(e, car, car.name, looks[i], scenes::parked_frame(looks[i].size));
  }
  Object& cam = e.create("GalleryCamera");
  auto& c = cam.add<engine::Camera>();
  c.clear_color = {0.55f, 0.68f, 0.85f, 1.f};
  c.far_plane = 400.f;
  c.field_of_view = 44.f;
  cam.transform.set_position({-2.f, 11.f, -17.f});
  cam.transform.look_at({0.f, 0.5f, 3.2f});
}

}  // namespace

void register_vehicle_gallery(engine::Engine& e) {
  e.register_scene(gallery_police, [](engine::Engine& eng) {
    std::vector<scenes::CarLook> looks;
    for (int i = 0; i < scenes::police_look_count; ++i) looks.push_back(scenes::police_look(i));
    lineup(eng, looks, "Police");
  });
  e.register_scene(gallery_criminals, [](engine::Engine& eng) {
    std::vector<scenes::CarLook> looks;
    // Criminal looks are asked for by career level, counted from 1, unlike the police and traffic
    // looks, which count from 0.
    for (int level = 1; level <= 10; ++level) looks.push_back(scenes::criminal_look(level));
    lineup(eng, looks, "Criminal");
  });
  e.register_scene(gallery_traffic, [](engine::Engine& eng) {
    std::vector<scenes::CarLook> looks;
    for (int n = 0; n < 10; ++n) looks.push_back(scenes::traffic_look(n));
    lineup(eng, looks, "Traffic");
  });
}

}  // namespace demo
