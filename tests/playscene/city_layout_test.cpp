// The city's plan: every place the content uses lies on a road the drivers can route over.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "scenes/PlayCityLayout.h"

namespace {

namespace c = scenes::city;

TEST(CityLayout, GridAndHighwayFormOneConnectedRoadNetwork) {
  const auto& g = c::RoadGraph::get();
  EXPECT_GE(c::blocks, 8);
  EXPECT_EQ(c::line(1) - c::line(0), 80.f);
  ASSERT_EQ(g.ring().size(), 12u);
  const int centre = c::RoadGraph::grid(4, 4);
  for (int n = 0; n < int(g.nodes().size()); ++n) EXPECT_FALSE(g.path(centre, n).empty()) << "node " << n;
  // The four connectors join the grid's edge to the ring.
  for (auto j : g.junctions()) EXPECT_TRUE(g.joined(j[0], j[1]));
  // The top-speed straight is longer than 2 km and is a road.
  EXPECT_GE(glm::length(c::straight_end() - c::straight_start()), 2000.f);
  EXPECT_NEAR(g.distance_to_road(c::straight_start()), c::lane_offset, 0.01f);
}

// The indexed lookup must name the road the full scan names, wherever the point lies.
TEST(CityLayout, NearestRoadWithinReachMatchesTheFullScan) {
  const auto& g = c::RoadGraph::get();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(-900.f, 900.f);
  int near = 0, far = 0;
  for (int i = 0; i < 5000; ++i) {
    const glm::vec3 p{coord(rng), 0.f, coord(rng)};
    const float full = g.distance_to_road(p);
    for (float reach : {4.f, 11.f, 16.f, 40.f}) {
      const auto got = g.nearest_edge_within(p, reach);
      ASSERT_EQ(bool(got), full <= reach) << p.x << ", " << p.z << " reach " << reach;
      if (!got) continue;
      EXPECT_NEAR(got->distance, full, 1e-3f);
      EXPECT_EQ(got->edge, g.nearest_edge(p)) << p.x << ", " << p.z;
    }
    (full <= 11.f ? near : far)++;
  }
  EXPECT_GT(near, 500);
  EXPECT_GT(far, 500);
}

TEST(CityLayout, ShortestPathFollowsRoads) {
  const auto& g = c::RoadGraph::get();
  const int a = c::RoadGraph::grid(0, 0), b = c::RoadGraph::grid(9, 9);
  auto route = g.path(a, b);
  ASSERT_EQ(route.front(), a);
  ASSERT_EQ(route.back(), b);
  for (std::size_t k = 0; k + 1 < route.size(); ++k) EXPECT_TRUE(g.joined(route[k], route[k + 1]));
  EXPECT_NEAR(g.length(route), 18.f * c::spacing, 0.5f);  // Manhattan across the grid
  EXPECT_EQ(g.path(a, a), std::vector<int>{a});
  EXPECT_TRUE(g.path(-1, a).empty());
}

TEST(CityLayout, DriversRouteWithFewTurnsAndNoTurningBack) {
  const auto& g = c::RoadGraph::get();
  auto turns = [&](const std::vector<int>& r) {
    int n = 0;
    for (std::size_t k = 1; k + 1 < r.size(); ++k) {
      const glm::vec3 a = g.nodes()[std::size_t(r[k])].position - g.nodes()[std::size_t(r[k - 1])].position;
      const glm::vec3 b = g.nodes()[std::size_t(r[k + 1])].position - g.nodes()[std::size_t(r[k])].position;
      if (glm::dot(glm::normalize(a), glm::normalize(b)) < 0.9f) ++n;
    }
    return n;
  };
  const int from = c::RoadGraph::grid(0, 0), to = c::RoadGraph::grid(5, 5);
  auto r = g.route(from, to, {1.f, 0.f, 0.f});
  ASSERT_FALSE(r.empty());
  for (std::size_t k = 0; k + 1 < r.size(); ++k) EXPECT_TRUE(g.joined(r[k], r[k + 1]));
  EXPECT_EQ(turns(r), 1);
  EXPECT_NEAR(g.length(r), 10.f * c::spacing, 0.5f);
  EXPECT_EQ(r[1], c::RoadGraph::grid(1, 0));  // east first, the way it faces
  // Facing away from the goal it still gets there, turning round only once.
  auto back = g.route(c::RoadGraph::grid(5, 0), c::RoadGraph::grid(2, 0), {1.f, 0.f, 0.f});
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back(), c::RoadGraph::grid(2, 0));
}

TEST(CityLayout, LanePointsKeepToTheRightOfEachRoad) {
  // A square loop: every point sits at a corner, one lane in from both roads.
  auto loop = c::rectangle_loop(2, 2, 4, 4);
  auto pts = c::lane_points(loop, c::lane_offset, true);
  ASSERT_EQ(pts.size(), loop.size());
  const auto& g = c::RoadGraph::get();
  for (std::size_t k = 0; k < pts.size(); ++k) {
    const glm::vec3 node = g.nodes()[std::size_t(loop[k])].position;
    const glm::vec3 d = pts[k] - node;
    EXPECT_LE(std::abs(d.x), c::lane_offset + 1e-3f);
    EXPECT_LE(std::abs(d.z), c::lane_offset + 1e-3f);
    EXPECT_GT(glm::length(d), c::lane_offset - 1e-3f);
  }
  // Driving east along the south side, the lane is south of the centre line (to the right).
  EXPECT_LT(pts[1].z, c::line(2));
}

TEST(CityLayout, CareerLoopsAreClosedRoadLoopsThatGrowLongerAndFaster) {
  const auto& g = c::RoadGraph::get();
  const auto& levels = c::career_levels();
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const auto& L = levels[l];
    ASSERT_GE(L.loop.size(), 4u) << "level " << l + 1;
    for (std::size_t k = 0; k < L.loop.size(); ++k)
      EXPECT_TRUE(g.joined(L.loop[k], L.loop[(k + 1) % L.loop.size()])) << "level " << l + 1;
    EXPECT_LT(g.distance_to_road(L.car_start), c::road_width * 0.5f);
    EXPECT_GT(g.distance_to_road(L.policeman_start), c::road_width * 0.5f);  // on the pavement
  }
  EXPECT_GT(levels[9].flee_kmh, levels[0].flee_kmh);
  std::vector<int> loop10 = levels[9].loop;
  loop10.push_back(loop10.front());
  std::vector<int> loop1 = levels[0].loop;
  loop1.push_back(loop1.front());
  EXPECT_GT(g.length(loop10), g.length(loop1));
}

TEST(CityLayout, MissionsHaveTheirRingsEndPointsAndCones) {
  const auto& g = c::RoadGraph::get();
  const auto& m = c::missions();
  for (int n : {1, 2, 4, 7, 9}) EXPECT_EQ(m[std::size_t(n - 1)].checkpoints.size(), 10u) << "mission " << n;
  for (int n : {3, 5, 6, 8}) EXPECT_TRUE(m[std::size_t(n - 1)].checkpoints.empty()) << "mission " << n;
  for (int n : {2, 5, 6, 9}) {
    EXPECT_TRUE(m[std::size_t(n - 1)].has_end_point) << "mission " << n;
    EXPECT_LT(g.distance_to_road(m[std::size_t(n - 1)].end_point), 1.f) << "mission " << n;
  }
  EXPECT_FALSE(m[3].criminal_loop.empty());
  for (int n : {1, 7}) EXPECT_FALSE(m[std::size_t(n - 1)].cones.empty());
  for (const auto& mi : m) {
    for (auto cp : mi.checkpoints) EXPECT_LT(g.distance_to_road(cp), 0.5f);
    // Cones stand on the centre line, clear of the lane a driver keeps to.
    // and well outside the crossings, so a car turning there has straightened before it.
    for (auto cone : mi.cones) {
      EXPECT_LT(g.distance_to_road(cone), 0.01f);
      const glm::vec3 node = g.nodes()[std::size_t(g.nearest(cone))].position;
      EXPECT_GE(glm::length(glm::vec3(cone.x - node.x, 0.f, cone.z - node.z)), c::road_width * 0.5f + 7.f);
    }
    EXPECT_LT(g.distance_to_road(mi.car_start), c::road_width * 0.5f);
  }
}

TEST(CityLayout, EnoughGiftsAllOnTheRoads) {
  const auto& g = c::RoadGraph::get();
  const auto gifts = c::gift_boxes();
  EXPECT_GE(gifts.size(), 30u);
  for (auto p : gifts) EXPECT_LT(g.distance_to_road(p), c::road_width * 0.5f - 1.f);
}

TEST(CityLayout, LoopsOffsetAndCutAtTheirGaps) {
  const std::vector<glm::vec3> square{{-10.f, 0.f, -10.f}, {10.f, 0.f, -10.f}, {10.f, 0.f, 10.f}, {-10.f, 0.f, 10.f}};
  // Travelling round, right is outward: the loop grows, and shrinks the other way.
  for (float by : {2.f, -3.f}) {
    const auto out = c::offset_loop(square, by);
    ASSERT_EQ(out.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(glm::length(out[k]), std::sqrt(2.f) * (10.f + by), 1e-4f) << by;
  }
  struct Case {
    std::vector<glm::vec3> gaps;
    std::size_t pieces;
    float length;  // of all pieces together
  };
  const Case cases[] = {
      {{}, 1, 80.f},
      {{{0.f, 0.f, -10.f}}, 1, 74.f},
      {{{0.f, 0.f, -10.f}, {0.f, 0.f, 10.f}}, 2, 68.f},
      {{{0.f, 0.f, -10.f}, {10.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, {-10.f, 0.f, 0.f}}, 4, 56.f},
  };
  for (const Case& k : cases) {
    const auto pieces = c::cut_loop(square, k.gaps, 3.f);
    ASSERT_EQ(pieces.size(), k.pieces) << k.gaps.size() << " gaps";
    float total = 0.f;
    for (const auto& p : pieces)
      for (std::size_t i = 0; i + 1 < p.size(); ++i) total += glm::length(p[i + 1] - p[i]);
    EXPECT_NEAR(total, k.length, 1e-3f) << k.gaps.size() << " gaps";
    // Each piece ends three metres short of a gap.
    for (const auto& p : pieces)
      for (auto g : k.gaps) {
        EXPECT_GE(glm::length(p.front() - g), 3.f - 1e-3f);
        EXPECT_GE(glm::length(p.back() - g), 3.f - 1e-3f);
      }
  }
  EXPECT_EQ(c::cut_loop(square, {{0.f, 0.f, -10.f}}, 3.f)[0].front(), glm::vec3(3.f, 0.f, -10.f));
}

// Flood fill over the ground in 4 m cells, stepping only where no barrier crosses the step:
// from the middle of the city every road is reached, the fields between the city and the ring
// and the land beyond the ring are not.
TEST(CityLayout, BarriersKeepCarsOnTheRoadsAndLeaveEveryRoadOpen) {
  const auto& g = c::RoadGraph::get();
  std::vector<std::pair<glm::vec2, glm::vec2>> walls;
  for (const auto& b : c::edge_barriers()) {
    const std::size_t n = b.closed ? b.path.size() : b.path.size() - 1;
    for (std::size_t k = 0; k < n; ++k) {
      const glm::vec3 p = b.path[k], q = b.path[(k + 1) % b.path.size()];
      walls.push_back({{p.x, p.z}, {q.x, q.z}});
    }
  }
  auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 p, glm::vec2 q) {
    auto side = [](glm::vec2 o, glm::vec2 u, glm::vec2 v) {
      return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    return side(a, b, p) * side(a, b, q) < 0.f && side(p, q, a) * side(p, q, b) < 0.f;
  };
  const float cell = 4.f, x0 = -c::world_x, z0 = -c::world_z;
  const int nx = int(2.f * c::world_x / cell), nz = int(2.f * c::world_z / cell);
  auto centre_of = [&](int i, int j) { return glm::vec2(x0 + (float(i) + 0.5f) * cell, z0 + (float(j) + 0.5f) * cell); };
  auto cell_of = [&](glm::vec3 p) { return std::pair<int, int>{int((p.x - x0) / cell), int((p.z - z0) / cell)}; };
  std::vector<char> seen(std::size_t(nx * nz), 0);
  std::vector<std::pair<int, int>> open{cell_of(g.nodes()[std::size_t(c::RoadGraph::grid(4, 4))].position)};
  seen[std::size_t(open[0].second * nx + open[0].first)] = 1;
  while (!open.empty()) {
    auto [i, j] = open.back();
    open.pop_back();
    for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int a = i + di, b = j + dj;
      if (a < 0 || b < 0 || a >= nx || b >= nz || seen[std::size_t(b * nx + a)]) continue;
      bool blocked = false;
      for (const auto& w : walls) blocked = blocked || cross(centre_of(i, j), centre_of(a, b), w.first, w.second);
      if (blocked) continue;
      seen[std::size_t(b * nx + a)] = 1;
      open.push_back({a, b});
    }
  }
  auto reached = [&](glm::vec3 p) {
    auto [i, j] = cell_of(p);
    return seen[std::size_t(j * nx + i)] != 0;
  };
  for (std::size_t n = 0; n < g.nodes().size(); ++n) EXPECT_TRUE(reached(g.nodes()[n].position)) << "road node " << n;
  for (const auto& e : g.edges())  // the middle of every road
    EXPECT_TRUE(reached((g.nodes()[std::size_t(e.a)].position + g.nodes()[std::size_t(e.b)].position) * 0.5f))
        << e.a << "-" << e.b;
  const glm::vec3 away[] = {{800.f, 0.f, 300.f}, {-800.f, 0.f, -300.f},
                            {0.f, 0.f, 470.f},   {-200.f, 0.f, -460.f},
                            {0.f, 0.f, 600.f},   {1285.f, 0.f, 0.f},
                            {0.f, 0.f, -600.f},  {c::line(9) + 20.f, 0.f, 150.f}};
  for (auto p : away) EXPECT_FALSE(reached(p)) << p.x << " " << p.z;
}

}  // namespace
