#pragma once
// The driving figures of a car on flat open ground: 0-100 km/h, braking from 100 with and
// without ABS, top speed, and the steady circle at full lock. Each figure is driven on a fresh
// ground with a fresh car, built by the same code the game builds it with.
#include <functional>
#include <string>

#include "physics/physics_fixture.h"
#include "platform/vehicle/vehicle.h"

namespace test {

struct Figures {
  float zero_to_100_s = -1.f;   // -1: not within 30 s
  float brake_abs_m = -1.f;     // from 100 km/h to a stop, ABS on
  float brake_locked_m = -1.f;  // the same with ABS off
  float top_kmh = 0.f;
  float circle_m = -1.f;  // radius of the path at full right lock, held at circle_kmh
};

inline constexpr float circle_kmh = 40.f;

// Builds the car to measure in a scene that already has its ground.
using CarMaker = std::function<engine::Object&(PhysicsScene&)>;

Figures measure(const CarMaker& make);

// The garage's police car `i` (0 and 1 are the two trucks) as the play scene builds it.
CarMaker police_car(int i);
// A career level's criminal car (the ambulance's body) fleeing at `kmh`, its driver idle.
CarMaker criminal_car(float kmh);
// The package's own car, as equip() makes it.
CarMaker default_car();

}  // namespace test
