#pragma once
// Where cars stand parked in the city of "PCGamePlay": in rows along the kerbs of some streets,
// mid-block only, each facing the way its lane runs. Plain data, the same on every run: the
// scene builder puts a car on each and the tests check them against the routes.
#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace scenes::city {

// A parked car's middle sits this far from its road's centre line: its inner side clears the
// lane's driving line (4 m) by about two metres, its outer side is at the kerb.
inline constexpr float parked_offset = 6.9f;
// Every parked car has this footprint (width, height, length), its collider's size.
inline constexpr glm::vec3 parked_size{1.9f, 1.5f, 4.5f};
// How many body types (saloon, hatchback, SUV) and paints the parked cars take.
inline constexpr int parked_bodies = 3;
inline constexpr int parked_paints = 8;

struct ParkedCar {
  glm::vec3 position;  // on the ground
  float yaw;           // degrees; along its lane
  int body;            // 0 .. parked_bodies - 1
  int paint;           // 0 .. parked_paints - 1
};
const std::vector<ParkedCar>& parked_cars();

// The paint of parked car colour k (wrapped into range).
glm::vec4 parked_paint(int k);

// The places a parked car keeps away from, with how far (its middle from the place): where the
// levels and calls start, their rings, ends, cones and the gifts.
struct KeepClear {
  glm::vec3 at;
  float radius;
};
std::vector<KeepClear> parking_keep_clear();

}  // namespace scenes::city
