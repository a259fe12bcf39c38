#pragma once
// A long flat road and one car on it.
#include "physics/physics_fixture.h"
#include "platform/vehicle/vehicle.h"

namespace test {

struct Road : PhysicsScene {
  engine::Object& car;
  engine::VehicleController& vc;
  Road() : car(make_car()), vc(*car.get<engine::VehicleController>()) {
    ground();
    steps(50);  // settles on its springs
  }
  engine::Object& make_car() {
    engine::Object& c = e.create("car");
    c.transform.set_local_position({0.f, 0.6f, -1500.f});
    engine::VehicleController::equip(c);
    return c;
  }
  // Seconds until the car passes `kmh` under `throttle`, or -1 within `limit` seconds.
  float time_to(float kmh, float limit = 30.f) {
    for (int i = 0; i < int(limit / 0.02f); ++i) {
      vc.set_input(1.f, 0.f, 0.f);
      steps(1);
      if (vc.speed_kmh() >= kmh) return float(i + 1) * 0.02f;
    }
    return -1.f;
  }
  float z() const { return car.transform.position().z; }
};

}  // namespace test
