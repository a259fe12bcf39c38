#include "scenes/PlayCityParking.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "scenes/PlayCityLayout.h"

namespace scenes::city {
namespace {

// Slots along a block's side, from its middle: a car of 4.5 m in each, the outermost ending
// 25.75 m from the crossing's middle, so clear of the junction and its zebra by over 13 m.
constexpr float slot_pitch = 6.f;
constexpr int slots = 5;

std::uint32_t mix(std::uint32_t h, std::uint32_t k) {
  h ^= k * 0x85EBCA6Bu + 0x9E3779B9u;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

glm::vec3 flat(glm::vec3 p) { return {p.x, 0.f, p.z}; }

// The road between two neighbouring grid nodes, either way round.
std::uint64_t road_key(int a, int b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

// The roads a criminal flees along: a ram there throws cars toward the kerbs, and the police car
// after them, so their kerbs stay free.
std::set<std::uint64_t> chase_roads() {
  std::set<std::uint64_t> out;
  auto add = [&](const std::vector<int>& loop) {
    for (std::size_t k = 0; k < loop.size(); ++k) out.insert(road_key(loop[k], loop[(k + 1) % loop.size()]));
  };
  for (const CareerLevel& l : career_levels()) add(l.loop);
  for (const Mission& m : missions()) add(m.criminal_loop);
  return out;
}

}  // namespace

glm::vec4 parked_paint(int k) {
  static const glm::vec4 paints[parked_paints] = {
      {0.62f, 0.10f, 0.09f, 1}, {0.14f, 0.26f, 0.52f, 1}, {0.86f, 0.86f, 0.84f, 1}, {0.16f, 0.16f, 0.18f, 1},
      {0.50f, 0.51f, 0.54f, 1}, {0.20f, 0.38f, 0.26f, 1}, {0.70f, 0.60f, 0.42f, 1}, {0.36f, 0.12f, 0.16f, 1},
  };
  return paints[std::size_t(((k % parked_paints) + parked_paints) % parked_paints)];
}

std::vector<KeepClear> parking_keep_clear() {
  std::vector<KeepClear> out;
  // Where a driver starts (and the policeman walks to his car): the whole kerb round them free.
  constexpr float start = 45.f;
  // And the crossings either side of a start, where the autopilot turns or turns round first:
  // every road that meets them clear along the first rows of slots.
  auto crossings_round = [&](glm::vec3 at, float yaw) {
    const glm::vec3 fwd{std::sin(glm::radians(yaw)), 0.f, std::cos(glm::radians(yaw))};
    const auto& g = RoadGraph::get();
    for (float s : {40.f, -40.f}) out.push_back({g.nodes()[std::size_t(g.nearest(at + fwd * s))].position, 60.f});
  };
  for (const CareerLevel& l : career_levels()) {
    out.push_back({l.car_start, start});
    out.push_back({l.policeman_start, start});
    crossings_round(l.car_start, l.car_yaw);
  }
  for (const Mission& m : missions()) {
    out.push_back({m.car_start, start});
    crossings_round(m.car_start, m.car_yaw);
    for (glm::vec3 p : m.checkpoints) out.push_back({p, 16.f});
    // Cones stand on the centre line, and the autopilot keeps far right past them.
    for (glm::vec3 p : m.cones) out.push_back({p, 14.f});
    if (m.has_end_point) out.push_back({m.end_point, 30.f});
  }
  out.push_back({open_world_start(), start});
  crossings_round(open_world_start(), open_world_start_yaw());
  for (glm::vec3 p : gift_boxes()) out.push_back({p, 14.f});
  return out;
}

const std::vector<ParkedCar>& parked_cars() {
  static const std::vector<ParkedCar> all = [] {
    std::vector<ParkedCar> out;
    const std::vector<KeepClear> keep = parking_keep_clear();
    const std::set<std::uint64_t> chases = chase_roads();
    for (int bj = 0; bj < blocks; ++bj)
      for (int bi = 0; bi < blocks; ++bi) {
        // A landmark's kerbs are its driveways and entrances.
        if (landmark_block(bi, bj)) continue;
        const glm::vec3 centre{block_centre(bi), 0.f, block_centre(bj)};
        for (int s = 0; s < 4; ++s) {
          bool stop = false;
          for (const BusStop& b : bus_stops()) stop = stop || (b.bi == bi && b.bj == bj && b.side == s);
          if (stop) continue;
          const std::uint32_t h = mix(block_hash(bi, bj), std::uint32_t(s) + 101u);
          if (h % 10u >= 5u) continue;  // half the kerbs have cars
          // The road this kerb lines, by its two crossings.
          const int i0 = s == 0 ? bi + 1 : bi, j0 = s == 2 ? bj + 1 : bj;
          const int i1 = s < 2 ? i0 : i0 + 1, j1 = s < 2 ? j0 + 1 : j0;
          if (chases.count(road_key(RoadGraph::grid(i0, j0), RoadGraph::grid(i1, j1)))) continue;
          const glm::vec3 d = block_sides[std::size_t(s)];
          const glm::vec3 along{d.z, 0.f, -d.x};  // the lane beside this kerb runs this way
          for (int k = 0; k < slots; ++k) {
            const std::uint32_t hk = mix(h, std::uint32_t(k));
            if (hk % 4u == 0u) continue;  // a gap in the row
            const float shift = float(int((hk >> 3) % 5u) - 2) * 0.15f;
            const glm::vec3 at = centre + d * (spacing * 0.5f - parked_offset) +
                                 along * (slot_pitch * float(k - slots / 2) + shift);
            bool clear = true;
            for (const KeepClear& kc : keep)
              if (glm::length(flat(kc.at) - at) < kc.radius) clear = false;
            if (!clear) continue;
            out.push_back({at, heading({0.f, 0.f, 0.f}, along), int((hk >> 8) % std::uint32_t(parked_bodies)),
                           int((hk >> 12) % std::uint32_t(parked_paints))});
          }
        }
      }
    return out;
  }();
  return all;
}

}  // namespace scenes::city
