#include "vehicle/vehicle_figures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gameplay/GameManager.h"
#include "gameplay/PCPlayUI.h"
#include "platform/physics/rigid_body.h"
#include "scenes/PlayScene.h"

namespace test {
namespace {

constexpr float dt = 0.02f;  // one physics step a frame

struct Ground : PhysicsScene {
  engine::Object* car = nullptr;
  engine::VehicleController* vc = nullptr;

  explicit Ground(const CarMaker& make) {
    ground();
    car = &make(*this);
    vc = car->get<engine::VehicleController>();
    steps(50);  // settles on its springs
  }
  glm::vec2 at() const {
    const glm::vec3 p = car->transform.position();
    return {p.x, p.z};
  }
  // One step of full throttle; the speed before and after it.
  void throttle(float& before, float& after) {
    before = vc->speed_kmh();
    vc->set_input(1.f, 0.f, 0.f);
    steps(1);
    after = vc->speed_kmh();
  }
  // Full throttle up to `kmh`: the time it took, interpolated within the step, or -1.
  float accelerate_to(float kmh, float limit_s = 30.f) {
    for (int i = 0; i < int(limit_s / dt); ++i) {
      float v0 = 0.f, v1 = 0.f;
      throttle(v0, v1);
      if (v1 >= kmh) return (float(i) + (kmh - v0) / std::max(v1 - v0, 1e-6f)) * dt;
    }
    return -1.f;
  }
};

float zero_to_100(const CarMaker& make) {
  Ground g(make);
  return g.accelerate_to(100.f);
}

float brake_from_100(const CarMaker& make, bool abs) {
  Ground g(make);
  g.vc->abs_enabled = abs;
  if (g.accelerate_to(100.f) < 0.f) return -1.f;
  const glm::vec2 from = g.at();
  for (int i = 0; i < 1500 && g.vc->speed_kmh() > 0.5f; ++i) {
    g.vc->set_input(0.f, 1.f, 0.f);
    g.steps(1);
  }
  return glm::length(g.at() - from);
}

// Full throttle until the speed has not grown by 0.05 km/h in ten seconds (or three minutes).
float top_speed(const CarMaker& make) {
  Ground g(make);
  float best = 0.f, mark = 0.f;
  for (int i = 1; i <= int(180.f / dt); ++i) {
    float v0 = 0.f, v1 = 0.f;
    g.throttle(v0, v1);
    best = std::max(best, v1);
    if (i % int(10.f / dt) == 0) {
      if (best - mark < 0.05f) break;
      mark = best;
    }
  }
  return best;
}

// Full right lock with the throttle holding circle_kmh: after ten seconds to settle, the mean
// of speed over yaw rate across five more.
float circle(const CarMaker& make) {
  Ground g(make);
  const auto& rb = *g.car->get<engine::RigidBody>();
  auto hold = [&] {
    const float throttle = std::clamp((circle_kmh - g.vc->speed_kmh()) / 5.f, 0.f, 1.f);
    g.vc->set_input(throttle, 0.f, 1.f);
    g.steps(1);
  };
  for (int i = 0; i < int(10.f / dt); ++i) hold();
  double sum = 0.0;
  const int n = int(5.f / dt);
  for (int i = 0; i < n; ++i) {
    hold();
    const glm::vec3 v = rb.velocity();
    const float yaw = std::abs(rb.angular_velocity().y);
    if (yaw < 1e-4f) return -1.f;  // not turning
    sum += std::hypot(v.x, v.z) / yaw;
  }
  return float(sum / n);
}

}  // namespace

Figures measure(const CarMaker& make) {
  Figures f;
  f.zero_to_100_s = zero_to_100(make);
  f.brake_abs_m = brake_from_100(make, true);
  f.brake_locked_m = brake_from_100(make, false);
  f.top_kmh = top_speed(make);
  f.circle_m = circle(make);
  return f;
}

CarMaker police_car(int i) {
  return [i](PhysicsScene& s) -> engine::Object& {
    // The builders fill in the controllers' fields; asleep, neither of them runs.
    engine::Object& holder = s.e.create("controllers");
    holder.set_active(false);
    auto& gm = holder.add<GameManager>();
    auto& ui = holder.add<PCPlayUI>();
    scenes::play::Build b{s.e, gm, ui};
    engine::Object& parent = s.e.create("cars");
    scenes::play::build_police_cars(b, parent);
    if (engine::Object* cam = gm.PCPoliceCarCamera.get()) cam->set_active(false);
    engine::Object* chosen = nullptr;
    for (std::size_t k = 0; k < gm.PCPoliceCar.size(); ++k) {
      engine::Object* c = gm.PCPoliceCar[k].get();
      if (!c) continue;
      if (int(k) == i) chosen = c;
      else c->set_active(false);
    }
    return chosen ? *chosen : parent;
  };
}

CarMaker criminal_car(float kmh) {
  return [kmh](PhysicsScene& s) -> engine::Object& {
    const scenes::CarLook ambulance{scenes::Body::ambulance, {1, 1, 1, 1}, {1, 0, 0, 1}, {2.1f, 1.6f, 5.4f}};
    engine::Object& parent = s.e.create("level");
    return scenes::play::criminal_car(s.e, parent, "criminal", ambulance, {}, 0, kmh);
  };
}

CarMaker default_car() {
  return [](PhysicsScene& s) -> engine::Object& {
    engine::Object& c = s.e.create("car");
    c.transform.set_local_position({0.f, 0.6f, 0.f});
    engine::VehicleController::equip(c);
    return c;
  };
}

}  // namespace test
