#pragma once
// Where everything in the city of "PCGamePlay" lies: the street grid, the ring highway, the road
// graph that drivers route over, and the loops and routes of traffic, criminals and missions.
// Plain data and geometry, no objects: the scene builder, the autopilot and the tests share it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/road_network.h"

namespace scenes::city {

// The grid: blocks x blocks city blocks, `spacing` metres centre to centre, roads between them.
inline constexpr int blocks = 9;
inline constexpr int lines = blocks + 1;  // road lines each way
inline constexpr float spacing = 80.f;
inline constexpr float road_width = 16.f;
inline constexpr float pavement = 3.f;
inline constexpr float lane_offset = 4.f;                    // right-hand traffic: lane centre from the road's centre
inline constexpr float half_city = blocks * spacing * 0.5f;  // 360: the outermost road lines

// The ring highway: a rectangle with cut corners around the city.
inline constexpr float ring_x = 1250.f;
inline constexpr float ring_z = 560.f;
inline constexpr float ring_cut = 90.f;
inline constexpr float highway_width = 20.f;

// The city's edge: a wall round the outer pavement with a gap for each connector, barriers
// along both sides of the connectors and the ring, so a car never leaves the roads for the
// fields between them.
inline constexpr float edge_wall = half_city + road_width * 0.5f + pavement;  // 371: its inner face
inline constexpr float barrier_offset = 0.8f;                          // a barrier's middle beyond the road's edge
inline constexpr float gap_half = road_width * 0.5f + barrier_offset;  // a connector between its barriers

// The land beyond the ring: flat verges to this rectangle, hills from it outward, and on the
// south a beach and the sea.
inline constexpr float land_x = ring_x + highway_width * 0.5f + 12.f;
inline constexpr float land_z = ring_z + highway_width * 0.5f + 12.f;
inline constexpr float sea_level = -1.2f;

// The ground and its invisible walls.
inline constexpr float world_x = 1300.f;
inline constexpr float world_z = 620.f;

// Coordinate of road line i (0..lines-1), west to east or south to north.
inline constexpr float line(int i) { return -half_city + spacing * float(i); }
// Centre of block i (0..blocks-1).
inline constexpr float block_centre(int i) { return line(i) + spacing * 0.5f; }

// A node of the road graph: intersections, highway corners and the four junctions.
struct Node {
  glm::vec3 position;
};
struct Edge {
  int a, b;
  bool highway;
};

class RoadGraph {
 public:
  static const RoadGraph& get();

  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<Edge>& edges() const { return edges_; }
  const std::vector<int>& neighbours(int n) const { return adjacency_[std::size_t(n)]; }

  // The grid intersection of road lines (i, j): x = line(i), z = line(j).
  static int grid(int i, int j) { return j * lines + i; }
  // The highway ring's nodes in driving order (counter-clockwise seen from above).
  const std::vector<int>& ring() const { return ring_; }
  // Where the connectors meet the grid and the ring: {grid node, ring node} for east, north,
  // west, south.
  const std::array<std::array<int, 2>, 4>& junctions() const { return junctions_; }

  // The node nearest to a point.
  int nearest(glm::vec3 p) const;
  // Shortest path between two nodes, both included; empty when there is none.
  std::vector<int> path(int from, int to) const { return network_->path(from, to); }
  // Shortest path that also counts each turn as `turn_cost` metres (and turning back as five),
  // starting out along `heading`: drivers keep to one road rather than zigzag.
  std::vector<int> route(int from, int to, glm::vec3 heading, float turn_cost = 60.f) const {
    return network_->driving_path(from, to, heading, turn_cost);
  }
  // The same roads as the engine's network, for what finds the way on them (the minimap's route).
  std::shared_ptr<const engine::nav::RoadNetwork> network() const { return network_; }
  // True when a and b are joined by a road.
  bool joined(int a, int b) const;
  // How far p lies from the nearest road's centre line.
  float distance_to_road(glm::vec3 p) const;
  // The road (edge index) whose centre line lies nearest to p.
  int nearest_edge(glm::vec3 p) const;
  // The nearest road whose centre line lies within `reach` of p (flat), found among the few
  // roads near p: cheap enough to ask every frame.
  struct NearRoad {
    int edge;
    float distance;
  };
  std::optional<NearRoad> nearest_edge_within(glm::vec3 p, float reach) const;
  // Length of a node route.
  float length(const std::vector<int>& route) const;

 private:
  RoadGraph();
  int add(glm::vec3 p);
  void join(int a, int b, bool highway = false);
  void index_edges();
  std::int64_t cell_key(int x, int z) const { return (std::int64_t(x) << 32) ^ std::uint32_t(z); }

  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> adjacency_;
  std::shared_ptr<engine::nav::RoadNetwork> network_ = std::make_shared<engine::nav::RoadNetwork>();
  std::vector<int> ring_;
  std::array<std::array<int, 2>, 4> junctions_{};
  // Each road listed in every cell its centre line passes within `indexed_reach_` of.
  static constexpr float cell_ = 32.f;
  static constexpr float indexed_reach_ = 16.f;
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

// Driving points of a node route in the right-hand lane, `offset` metres right of each road's
// centre: one point per node (a corner point where the route turns). `loop` closes the route.
std::vector<glm::vec3> lane_points(const std::vector<int>& route, float offset, bool loop);

// The grid rectangle loop through road lines i0..i1 (x) and j0..j1 (z), counter-clockwise seen
// from above (east along j0, north along i1, west along j1, south along i0).
std::vector<int> rectangle_loop(int i0, int j0, int i1, int j1);

// --- the content's places ------------------------------------------------------------------

// A career level: where the criminal flees, how fast, and where the policeman and his car start.
struct CareerLevel {
  std::vector<int> loop;  // road nodes, looped
  float flee_kmh;         // the criminal's cruising speed
  int start_index;        // the loop point the criminal starts at
  glm::vec3 car_start;    // the police car (heading in car_yaw)
  float car_yaw;
  glm::vec3 policeman_start;
  float policeman_yaw;
  bool dusk = false;  // played at dusk: headlights and street lamps on
};
const std::array<CareerLevel, 10>& career_levels();

// An open-world mission's places.
struct Mission {
  glm::vec3 car_start;
  float car_yaw;
  std::vector<glm::vec3> checkpoints;  // ring centres (empty: none)
  std::vector<float> checkpoint_yaw;   // the way through each ring
  std::vector<glm::vec3> cones;        // tagged "Hit"
  bool has_end_point;
  glm::vec3 end_point;
  std::vector<int> criminal_loop;  // mission 4's fleeing driver (empty: none)
  float criminal_kmh;
};
const std::array<Mission, 9>& missions();

// The mode-3 start, the free-roam start and the gift boxes of free roam.
glm::vec3 open_world_start();
float open_world_start_yaw();
std::vector<glm::vec3> gift_boxes();

// The top-speed straight: the south side of the ring, from west to east.
glm::vec3 straight_start();
glm::vec3 straight_end();

// Park blocks (block indices), which hold trees instead of buildings.
const std::vector<std::array<int, 2>>& parks();

// A block's own number, the same on every run: it picks the block's buildings and furniture.
std::uint32_t block_hash(int bi, int bj);
// Blocks built as two ranges round a courtyard.
inline bool courtyard_block(std::uint32_t hash) { return hash % 5u == 1u; }

// A block's sides, outward: 0 east (+x), 1 west, 2 north (+z), 3 south.
inline constexpr std::array<glm::vec3, 4> block_sides{glm::vec3(1.f, 0.f, 0.f), glm::vec3(-1.f, 0.f, 0.f),
                                                      glm::vec3(0.f, 0.f, 1.f), glm::vec3(0.f, 0.f, -1.f)};
// The bus stops, each on the pavement of one side of a block, by the block's hash.
struct BusStop {
  int bi, bj, side;
};
const std::vector<BusStop>& bus_stops();

// The landmarks' blocks: the police station beside career level 1's start, and the hospital.
inline constexpr std::array<int, 2> police_station_block{2, 3};
inline constexpr std::array<int, 2> hospital_block{6, 6};
inline constexpr bool landmark_block(int bi, int bj) {
  return (bi == police_station_block[0] && bj == police_station_block[1]) ||
         (bi == hospital_block[0] && bj == hospital_block[1]);
}

// Traffic: one group per district, each with loops that its cars drive.
struct TrafficLoop {
  std::vector<glm::vec3> points;
  int cars;
  float speed;  // metres per second
};
struct District {
  glm::vec3 centre;
  glm::vec3 size;  // of its traffic zone
  std::vector<TrafficLoop> loops;
};
const std::vector<District>& districts();

// Pavement walks for the pedestrians: looped points around a block.
std::vector<std::vector<glm::vec3>> pedestrian_walks();

// A barrier line on the ground a car cannot cross.
struct Barrier {
  std::vector<glm::vec3> path;
  bool closed;
  bool wall;  // the city's edge wall, else a concrete highway barrier
};
const std::vector<Barrier>& edge_barriers();
// A closed loop offset `by` metres to the right of travel (outward for the ring), mitred.
std::vector<glm::vec3> offset_loop(const std::vector<glm::vec3>& loop, float by);
// The pieces of a closed loop left when `half` metres each side of every gap point (each on
// the loop) are cut out, in loop order.
std::vector<std::vector<glm::vec3>> cut_loop(const std::vector<glm::vec3>& loop, const std::vector<glm::vec3>& gaps,
                                             float half);

// Heading (world Euler y, degrees) of the direction from a to b; objects face +z.
float heading(glm::vec3 from, glm::vec3 to);
// Distance over the ground from p to the segment a-b (heights ignored).
float segment_distance(glm::vec3 p, glm::vec3 a, glm::vec3 b);

}  // namespace scenes::city
