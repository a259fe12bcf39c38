// Whether the car moves on screen every frame: career level 1 headless, the built-in autopilot
// driving, at 60 and at 144 frames a second (physics steps at 50). Each frame it takes the car
// where the renderer draws it and counts the frames where that did not move while the car went
// faster than 5 km/h:
//
//   still frames: N/M     (N still of M frames above 5 km/h; the goal is 0)
//
// Beside it, the same count for the car's physics pose, which is what was drawn before bodies
// were blended between steps. It fails when the car did not drive or a drawn frame stood still.
//
//   smooth_motion_probe [--seconds 10] [--lead-in 30] [--fps 60,144]
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Autopilot.h"
#include "app/Session.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/prefs/pref_store.h"
#include "platform/vehicle/active_vehicle.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

constexpr float moving_kmh = 5.f;
constexpr float still_metres = 1e-4f;  // a tenth of a millimetre: nothing a pixel shows
constexpr float least_driven_metres = 20.f;

struct Count {
  int still_drawn = 0, still_stepped = 0, moving = 0, frames = 0;
  float driven = 0.f;
};

glm::vec3 drawn_at(const engine::Object& car) { return glm::vec3(car.transform.draw_matrix()[3]); }

Count probe(int fps, double lead_in, double seconds) {
  siren::SessionOptions so;
  so.fps = fps;
  siren::Session session(so);
  engine::Engine& e = session.engine();
  // Career level 1 in the first car, as the headless demo plays it.
  engine::prefs().set_int("SelectMode", 1);
  engine::prefs().set_int("SelectLevel", 1);
  engine::prefs().set_int("SelectIem", 0);
  e.load_scene("PCGamePlay");
  siren::Autopilot::of(e).on = true;
  session.advance(lead_in);

  Count c;
  const engine::Object* car = engine::ActiveVehicle::get();
  if (!car) return c;
  glm::vec3 drawn = drawn_at(*car), stepped = car->transform.position();
  const glm::vec3 from = stepped;
  const int frames = int(seconds * fps);
  for (int i = 0; i < frames; ++i) {
    session.frame();
    car = engine::ActiveVehicle::get();
    if (!car) break;
    ++c.frames;
    const glm::vec3 d = drawn_at(*car), s = car->transform.position();
    const auto* vc = car->get<engine::VehicleController>();
    if (vc && vc->speed_kmh() > moving_kmh) {
      ++c.moving;
      if (glm::length(d - drawn) < still_metres) ++c.still_drawn;
      if (glm::length(s - stepped) < still_metres) ++c.still_stepped;
    }
    drawn = d;
    stepped = s;
  }
  if (car) c.driven = glm::length(car->transform.position() - from);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Frames where the drawn car stands still while driving"};
  double seconds = 10.0, lead_in = 30.0;
  std::vector<int> rates{60, 144};
  app.add_option("--seconds", seconds, "seconds measured at each rate");
  app.add_option("--lead-in", lead_in, "seconds played first, so the autopilot is driving");
  app.add_option("--fps", rates, "frame rates")->delimiter(',');
  CLI11_PARSE(app, argc, argv);

  bool ok = true;
  for (int fps : rates) {
    if (fps <= 0) {
      std::fprintf(stderr, "smooth_motion_probe: a frame rate of %d\n", fps);
      return 2;
    }
    const Count c = probe(fps, lead_in, seconds);
    std::printf("%d fps, %.0f s: car drove %.1f m, %d of %d frames above %.0f km/h\n", fps, seconds, c.driven, c.moving,
                c.frames, moving_kmh);
    std::printf("  physics pose (drawn before blending): still frames: %d/%d\n", c.still_stepped, c.moving);
    std::printf("  drawn pose: still frames: %d/%d\n", c.still_drawn, c.moving);
    if (c.driven < least_driven_metres || c.moving < c.frames / 2) {
      std::fprintf(stderr, "smooth_motion_probe: at %d fps the car did not drive (%.1f m, %d moving frames)\n", fps,
                   c.driven, c.moving);
      ok = false;
    }
    if (c.still_drawn > 0) {
      std::fprintf(stderr, "smooth_motion_probe: at %d fps %d drawn frames stood still\n", fps, c.still_drawn);
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
