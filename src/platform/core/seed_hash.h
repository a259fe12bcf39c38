#pragma once
// A small deterministic hash, so what is generated from seeds (the city, its edge, the insides
// of buildings) looks the same on every run.
#include <cstdint>

namespace engine {

// Two numbers mixed into one. The last fold's shift is the one thing its users differ in, and
// each keeps its own: a change of it would rebuild every block and building differently.
constexpr std::uint32_t seed_hash(std::uint32_t a, std::uint32_t b, std::uint32_t last_shift) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> last_shift;
  return h;
}

// The city's blocks, its props and the land beyond its edge.
constexpr std::uint32_t city_hash(std::uint32_t a, std::uint32_t b) { return seed_hash(a, b, 12u); }
// The fittings inside and on top of a building.
constexpr std::uint32_t building_hash(std::uint32_t a, std::uint32_t b) { return seed_hash(a, b, 13u); }

// A hash's last digits as a fraction in [0, 1), in `steps` steps (1000 or 10000).
constexpr float hash_fraction(std::uint32_t h, std::uint32_t steps) { return float(h % steps) / float(steps); }

}  // namespace engine
