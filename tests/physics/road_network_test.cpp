// Finding the way on a road network: the shortest chain of streets, none where the streets do not
// join, and the ends snapped to the nearest street.
#include <gtest/gtest.h>

#include "platform/nav/road_network.h"

namespace {

using engine::nav::RoadNetwork;

// A 3 x 3 grid of crossings 100 m apart (node j * 3 + i at x = 100 i, z = 100 j), without the
// street from the centre east, and a lone street far away that joins nothing.
RoadNetwork grid() {
  RoadNetwork n;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) n.add_node({100.f * float(i), 0.f, 100.f * float(j)});
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i < 2 && !(i == 1 && j == 1)) n.add_edge(j * 3 + i, j * 3 + i + 1);
      if (j < 2) n.add_edge(j * 3 + i, (j + 1) * 3 + i);
    }
  const int a = n.add_node({1000.f, 0.f, 0.f}), b = n.add_node({1000.f, 0.f, 100.f});
  n.add_edge(a, b);
  return n;
}

float length(const std::vector<glm::vec3>& r) {
  float s = 0.f;
  for (std::size_t i = 1; i < r.size(); ++i) s += glm::distance(r[i - 1], r[i]);
  return s;
}

TEST(RoadNetwork, NodePathsAreShortestOrNone) {
  const RoadNetwork n = grid();
  struct Case {
    int from, to;
    std::size_t nodes;  // 0: none
  };
  const Case cases[] = {{0, 8, 5}, {0, 0, 1}, {4, 5, 4}, {0, 9, 0}, {0, 42, 0}};  // 4-5: round the gap
  for (const Case& c : cases) {
    const auto p = n.path(c.from, c.to);
    EXPECT_EQ(p.size(), c.nodes) << c.from << "->" << c.to;
    if (!p.empty()) {
      EXPECT_EQ(p.front(), c.from);
      EXPECT_EQ(p.back(), c.to);
    }
  }
}

TEST(RoadNetwork, DrivingPathsLeaveTheWayTheCarFacesAndTurnLittle) {
  const RoadNetwork n = grid();
  struct Case {
    int from, to;
    glm::vec3 heading;
    std::vector<int> path;  // empty: none
  };
  const Case cases[] = {
      {0, 8, {1.f, 0.f, 0.f}, {0, 1, 2, 5, 8}},  // east first, then one turn
      {0, 8, {0.f, 0.f, 1.f}, {0, 3, 6, 7, 8}},  // north first, then one turn
      {2, 0, {1.f, 0.f, 0.f}, {2, 1, 0}},        // facing away: turning back once beats a detour
      {3, 3, {1.f, 0.f, 0.f}, {3}},
      {0, 9, {1.f, 0.f, 0.f}, {}},  // the lone street joins nothing
      {0, 42, {1.f, 0.f, 0.f}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(n.driving_path(c.from, c.to, c.heading, 60.f), c.path) << c.from << "->" << c.to;
  // With turns free it is the plain shortest length again: any of the staircases, five nodes.
  EXPECT_EQ(n.driving_path(0, 8, {1.f, 0.f, 0.f}, 0.f).size(), 5u);
}

TEST(RoadNetwork, RoutesRunFromTheNearestStreetToTheNearestStreet) {
  const RoadNetwork n = grid();
  struct Case {
    glm::vec3 from, to;
    glm::vec3 first, last;
    float length;  // 0: no route
  };
  const Case cases[] = {
      // Off the streets at both ends: snapped onto them, then along the grid.
      {{30.f, 0.f, -12.f}, {212.f, 0.f, 170.f}, {30.f, 0.f, 0.f}, {200.f, 0.f, 170.f}, 170.f + 170.f},
      // The same street: straight along it.
      {{10.f, 0.f, 3.f}, {80.f, 0.f, -3.f}, {10.f, 0.f, 0.f}, {80.f, 0.f, 0.f}, 70.f},
      // Across the missing street: round by the next one.
      {{100.f, 0.f, 100.f}, {200.f, 0.f, 100.f}, {100.f, 0.f, 100.f}, {200.f, 0.f, 100.f}, 300.f},
      // To the lone street: no way there.
      {{0.f, 0.f, 0.f}, {1003.f, 0.f, 50.f}, {}, {}, 0.f},
  };
  for (const Case& c : cases) {
    const auto r = n.route(c.from, c.to);
    if (c.length == 0.f) {
      EXPECT_TRUE(r.empty());
      continue;
    }
    ASSERT_GE(r.size(), 2u);
    EXPECT_NEAR(glm::distance(r.front(), c.first), 0.f, 1e-3f);
    EXPECT_NEAR(glm::distance(r.back(), c.last), 0.f, 1e-3f);
    EXPECT_NEAR(length(r), c.length, 1e-2f);
    for (const glm::vec3& p : r) EXPECT_LT(n.snap(p).distance, 1e-3f) << "every point lies on a street";
  }
  EXPECT_TRUE(RoadNetwork().route({0.f, 0.f, 0.f}, {1.f, 0.f, 1.f}).empty());
}

TEST(RoadNetwork, DistanceToARoute) {
  const std::vector<glm::vec3> line{{0.f, 0.f, 0.f}, {100.f, 0.f, 0.f}, {100.f, 0.f, 100.f}};
  EXPECT_NEAR(RoadNetwork::distance_to(line, {50.f, 0.f, 20.f}), 20.f, 1e-4f);
  EXPECT_NEAR(RoadNetwork::distance_to(line, {130.f, 5.f, 60.f}), 30.f, 1e-4f);
  EXPECT_GT(RoadNetwork::distance_to({}, {0.f, 0.f, 0.f}), 1e6f);
  struct Case {
    glm::vec3 p;
    float metres;
    glm::vec3 expected;
  };
  const Case ahead[] = {{{20.f, 0.f, 5.f}, 30.f, {50.f, 0.f, 0.f}},        // along the first leg
                        {{90.f, 0.f, -4.f}, 30.f, {100.f, 0.f, 20.f}},     // round the corner
                        {{100.f, 0.f, 90.f}, 50.f, {100.f, 0.f, 100.f}}};  // no farther than the end
  for (const Case& c : ahead)
    EXPECT_LT(glm::distance(RoadNetwork::point_ahead(line, c.p, c.metres), c.expected), 1e-3f) << c.p.x << "," << c.p.z;
  EXPECT_EQ(RoadNetwork::point_ahead({}, {3.f, 0.f, 4.f}, 10.f), glm::vec3(3.f, 0.f, 4.f));
}

}  // namespace
