#pragma once
// A road network for finding the way by car: nodes where streets cross, edges along the streets.
// A route between two points runs from the nearest point on a street to the start, along the
// shortest chain of streets (A*, straight-line distance as the estimate), to the nearest point on
// a street to the end.
#include <vector>

#include <glm/glm.hpp>

namespace engine::nav {

class RoadNetwork {
 public:
  int add_node(glm::vec3 p);
  // Joins two nodes both ways; an index out of range is refused (and logged).
  void add_edge(int a, int b);

  int node_count() const { return int(nodes_.size()); }
  int edge_count() const { return int(edges_.size()); }

  // Shortest node path between two nodes, both included; empty when none joins them.
  std::vector<int> path(int from, int to) const;
  // The same, counting each turn as `turn_cost` metres and turning back as five, leaving `from`
  // along `heading`: what a driver takes, keeping to one street rather than zigzagging.
  std::vector<int> driving_path(int from, int to, glm::vec3 heading, float turn_cost) const;
  // The other end of each street from node n, in the order the streets were added.
  std::vector<int> neighbours(int n) const;
  glm::vec3 node(int n) const { return nodes_[std::size_t(n)]; }
  // The route's points from `from` to `to`, each snapped to its nearest street, with the
  // crossings between; empty when the network has no street or no way joins them.
  std::vector<glm::vec3> route(glm::vec3 from, glm::vec3 to) const;

  // The nearest point to p on any street (flat), and the street.
  struct Snap {
    int edge = -1;
    glm::vec3 point{0.f};
    float distance = 0.f;
  };
  Snap snap(glm::vec3 p) const;

  // How far p lies from a polyline (flat); a very large number for an empty one.
  static float distance_to(const std::vector<glm::vec3>& line, glm::vec3 p);
  // The point `metres` along a polyline on from where p lies nearest to it (its end at most);
  // p itself for an empty one.
  static glm::vec3 point_ahead(const std::vector<glm::vec3>& line, glm::vec3 p, float metres);

 private:
  struct Edge {
    int a, b;
  };
  std::vector<glm::vec3> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> adjacency_;  // edge indices per node
  // Shortest path with extra start and end costs per node (from a snapped point to the street's
  // two ends), over to a set of goal nodes.
  std::vector<int> search(const std::vector<std::pair<int, float>>& starts,
                          const std::vector<std::pair<int, float>>& goals, glm::vec3 goal_point) const;
};

}  // namespace engine::nav
