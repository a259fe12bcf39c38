/*
 * Works out the city's fixed geometry from the constants in the header. The road graph comes
 * first: its nodes and edges are numbered as they are added, and routes are lists of those node
 * numbers, from which lanes, starts, rings, traffic loops and barriers are derived. The graph and
 * the larger tables are function-local statics, built on first call and const afterwards, so a
 * table that needs the graph gets it built in time. On the ground x runs east and z north.
 */
#include "scenes/PlayCityLayout.h"

#include "scenes/PlayCityParking.h"
#include "platform/core/angles.h"
#include "platform/core/seed_hash.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

namespace scenes::city {
namespace {

using engine::flat;

// Right of travel for a direction on the ground (objects face +z, +x is their right).
glm::vec3 right_of(glm::vec3 d) {
  // North, (0, 0, 1), gives (1, 0, 0). A direction shorter than 1e-5 has no usable right side, so
  // +x is returned rather than dividing by almost zero.
  d = flat(d);
  const float l = glm::length(d);
  if (l < 1e-5f) return {1.f, 0.f, 0.f};
  d /= l;
  return {d.z, 0.f, -d.x};
}


glm::vec3 at(int i, int j) { return {line(i), 0.f, line(j)}; }

// A point `back` metres before node route[k] along the route, in the lane.
glm::vec3 before(const std::vector<int>& route, bool loop, int k, float back, float& yaw) {
  // Needs two nodes at different places, or there is no direction to normalise. Career level 1
  // reaches its first node (-120, -120) from (-120, -40), so yaw is 180 and the point 45 m back is
  // (-124, 0, -75).
  const auto& g = RoadGraph::get();
  const int n = int(route.size());
  const int prev = k > 0 ? k - 1 : (loop ? n - 1 : 1);
  const glm::vec3 b = g.nodes()[std::size_t(route[std::size_t(k)])].position;
  glm::vec3 a = g.nodes()[std::size_t(route[std::size_t(prev)])].position;
  if (k == 0 && !loop) a = b - (a - b);  // no road behind the start: mirror the next one
  const glm::vec3 d = glm::normalize(flat(b - a));
  yaw = heading(a, b);
  return b - d * back + right_of(d) * lane_offset;
}

// Ring centres on the middle of each road between consecutive route nodes, the way through
// each ring along the road.
void rings_along(const std::vector<int>& route, Mission& m) {
  // checkpoints and checkpoint_yaw grow together and share an index; a route of eleven nodes gives
  // ten rings.
  const auto& g = RoadGraph::get();
  for (std::size_t k = 0; k + 1 < route.size(); ++k) {
    const glm::vec3 a = g.nodes()[std::size_t(route[k])].position;
    const glm::vec3 b = g.nodes()[std::size_t(route[k + 1])].position;
    m.checkpoints.push_back((a + b) * 0.5f);
    m.checkpoint_yaw.push_back(heading(a, b));
  }
}

// Cones on the centre line between the lanes, away from the crossings.
void cones_along(const std::vector<int>& route, Mission& m) {
  const auto& g = RoadGraph::get();
  for (std::size_t k = 0; k + 1 < route.size(); ++k) {
    const glm::vec3 a = g.nodes()[std::size_t(route[k])].position;
    const glm::vec3 b = g.nodes()[std::size_t(route[k + 1])].position;
    // On an 80 m street the cones stand 20, 56 and 64 m along, which keeps the middle clear for
    // the ring.
    for (float t : {0.25f, 0.7f, 0.8f}) m.cones.push_back(a + (b - a) * t);
  }
}

std::vector<int> grid_walk(std::initializer_list<std::array<int, 2>> corners) {
  // Straight runs between the given grid corners (each pair shares a road line).
  std::vector<int> out;
  std::array<int, 2> cur{};
  bool first = true;
  for (auto c : corners) {
    if (first) {
      out.push_back(RoadGraph::grid(c[0], c[1]));
      cur = c;
      first = false;
      continue;
    }
    // Each node is stored after the step, so a corner between two runs appears once: {2, 2}, {7,
    // 2}, {7, 5}, {5, 5} gives 1 + 5 + 3 + 2 = 11 nodes. A pair differing in both indices would
    // walk x first.
    while (cur != c) {
      if (cur[0] != c[0]) cur[0] += c[0] > cur[0] ? 1 : -1;
      else cur[1] += c[1] > cur[1] ? 1 : -1;
      out.push_back(RoadGraph::grid(cur[0], cur[1]));
    }
  }
  return out;
}

}  // namespace

// Projects p onto the line and clamps to the segment, so a point past an end is measured to that
// end. A segment of zero length counts as the point a, avoiding a division by zero.
float segment_distance(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  p = flat(p);
  a = flat(a);
  b = flat(b);
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t));
}

// atan2 takes x first because yaw 0 faces +z: north gives 0, east 90, and west gives -90, which
// becomes 270. Equal points give 0.
float heading(glm::vec3 from, glm::vec3 to) {
  const glm::vec3 d = to - from;
  float deg = glm::degrees(std::atan2(d.x, d.z));
  if (deg < 0.f) deg += 360.f;
  return deg;
}

// --- the road graph --------------------------------------------------------------------------

const RoadGraph& RoadGraph::get() {
  static const RoadGraph g;
  return g;
}

// A node must have the same index in nodes_, adjacency_ and the network, because join passes the
// same two numbers on to each of them.
int RoadGraph::add(glm::vec3 p) {
  nodes_.push_back({p});
  adjacency_.emplace_back();
  network_->add_node(p);
  return int(nodes_.size()) - 1;
}

void RoadGraph::join(int a, int b, bool highway) {
  edges_.push_back({a, b, highway});
  adjacency_[std::size_t(a)].push_back(b);
  adjacency_[std::size_t(b)].push_back(a);
  network_->add_edge(a, b);
}

// The grid must be added first, with i running fastest, because grid(i, j) computes j * 10 + i
// without a lookup. Intersections thus take 0 to 99 and the ring nodes 100 to 111.
RoadGraph::RoadGraph() {
  for (int j = 0; j < lines; ++j)
    for (int i = 0; i < lines; ++i) add(at(i, j));
  for (int j = 0; j < lines; ++j)
    for (int i = 0; i < lines; ++i) {
      if (i + 1 < lines) join(grid(i, j), grid(i + 1, j));
      if (j + 1 < lines) join(grid(i, j), grid(i, j + 1));
    }
  const float x = ring_x, z = ring_z, c = ring_cut;
  const int sw = add({-x + c, 0, -z});
  const int s = add({line(4), 0, -z});
  const int se = add({x - c, 0, -z});
  const int es = add({x, 0, -z + c});
  const int e = add({x, 0, line(5)});
  const int en = add({x, 0, z - c});
  const int ne = add({x - c, 0, z});
  const int n = add({line(5), 0, z});
  const int nw = add({-x + c, 0, z});
  const int wn = add({-x, 0, z - c});
  const int w = add({-x, 0, line(4)});
  const int ws = add({-x, 0, -z + c});
  // Neighbours in this list become highway edges, so its order is the ring's shape. The junction
  // nodes share the x or z of their grid line, which keeps the connectors straight. Running
  // counter-clockwise makes right of travel point outward, as edge_barriers relies on.
  ring_ = {sw, s, se, es, e, en, ne, n, nw, wn, w, ws};
  for (std::size_t k = 0; k < ring_.size(); ++k) join(ring_[k], ring_[(k + 1) % ring_.size()], true);
  junctions_ = {{{grid(lines - 1, 5), e}, {grid(5, lines - 1), n}, {grid(0, 4), w}, {grid(4, 0), s}}};
  for (auto& jn : junctions_) join(jn[0], jn[1], true);
  // Has to follow the last join, since an edge added later would be missing from the cells.
  index_edges();
}

int RoadGraph::nearest(glm::vec3 p) const {
  int best = 0;
  float best_d = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < nodes_.size(); ++k) {
    const float d = glm::length(flat(nodes_[k].position - p));
    if (d < best_d) {
      best_d = d;
      best = int(k);
    }
  }
  return best;
}

bool RoadGraph::joined(int a, int b) const {
  const auto& adj = adjacency_[std::size_t(a)];
  return std::find(adj.begin(), adj.end(), b) != adj.end();
}

float RoadGraph::distance_to_road(glm::vec3 p) const {
  float best = std::numeric_limits<float>::max();
  for (const Edge& e : edges_)
    best = std::min(best, segment_distance(p, nodes_[std::size_t(e.a)].position, nodes_[std::size_t(e.b)].position));
  return best;
}

// Lists each edge in the cells touched by its bounding box grown by 16 m. The road from (-360,
// -360) to (-280, -360) grows to x -376 to -264 and z -376 to -344, so cells -12 to -9 by -12 to
// -11. floor matters because a plain cast rounds negative values towards zero. Slanted roads get
// some extra cells, which cost only a distance test.
void RoadGraph::index_edges() {
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    const glm::vec3 a = nodes_[std::size_t(edges_[k].a)].position, b = nodes_[std::size_t(edges_[k].b)].position;
    const int x0 = int(std::floor((std::min(a.x, b.x) - indexed_reach_) / cell_));
    const int x1 = int(std::floor((std::max(a.x, b.x) + indexed_reach_) / cell_));
    const int z0 = int(std::floor((std::min(a.z, b.z) - indexed_reach_) / cell_));
    const int z1 = int(std::floor((std::max(a.z, b.z) + indexed_reach_) / cell_));
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) cells_[cell_key(x, z)].push_back(int(k));
  }
}

// A point within 16 m of a road lies in that road's grown box, so a single cell holds every
// candidate. A distance equal to reach counts, and on a tie the lower edge index stays.
std::optional<RoadGraph::NearRoad> RoadGraph::nearest_edge_within(glm::vec3 p, float reach) const {
  auto consider = [&](std::optional<NearRoad>& best, int k) {
    const Edge& e = edges_[std::size_t(k)];
    const float d = segment_distance(p, nodes_[std::size_t(e.a)].position, nodes_[std::size_t(e.b)].position);
    if (d <= reach && (!best || d < best->distance)) best = NearRoad{k, d};
  };
  std::optional<NearRoad> best;
  // The negated comparison also sends a NaN reach to the full scan, where no distance passes.
  // Points that are not finite must leave here, before the casts to int below.
  if (!(reach <= indexed_reach_) || !std::isfinite(p.x) || !std::isfinite(p.z)) {
    for (std::size_t k = 0; k < edges_.size(); ++k) consider(best, int(k));
    return best;
  }
  // Every road within indexed_reach_ of p is listed in p's own cell.
  const float cx = std::floor(p.x / cell_), cz = std::floor(p.z / cell_);
  if (std::fabs(cx) > 1e6f || std::fabs(cz) > 1e6f) return best;  // far beyond every road
  auto it = cells_.find(cell_key(int(cx), int(cz)));
  if (it == cells_.end()) return best;
  for (int k : it->second) consider(best, k);
  return best;
}

int RoadGraph::nearest_edge(glm::vec3 p) const {
  int best = 0;
  float best_d = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    const float d = segment_distance(p, nodes_[std::size_t(edges_[k].a)].position,
                                     nodes_[std::size_t(edges_[k].b)].position);
    if (d < best_d) {
      best_d = d;
      best = int(k);
    }
  }
  return best;
}

// Zero for fewer than two nodes. The way back from the last node to the first is not counted.
float RoadGraph::length(const std::vector<int>& route) const {
  float len = 0.f;
  for (std::size_t k = 0; k + 1 < route.size(); ++k)
    len += glm::length(nodes_[std::size_t(route[k + 1])].position - nodes_[std::size_t(route[k])].position);
  return len;
}

// Combines the right-hand vectors of the road into a node and the road out of it. At an open end
// the one that exists stands in for the other; a lone node of an open route has neither and stays
// unshifted.
std::vector<glm::vec3> lane_points(const std::vector<int>& route, float offset, bool loop) {
  const auto& g = RoadGraph::get();
  std::vector<glm::vec3> out;
  const int n = int(route.size());
  if (n == 0) return out;
  auto pos = [&](int k) { return g.nodes()[std::size_t(route[std::size_t(k)])].position; };
  for (int k = 0; k < n; ++k) {
    const bool has_prev = k > 0 || loop;
    const bool has_next = k + 1 < n || loop;
    const glm::vec3 p = pos(k);
    glm::vec3 r_in{0.f}, r_out{0.f};
    if (has_prev) r_in = right_of(p - pos((k - 1 + n) % n));
    if (has_next) r_out = right_of(pos((k + 1) % n) - p);
    if (!has_prev) r_in = r_out;
    if (!has_next) r_out = r_in;
    // A turn: the corner where the two lanes cross; straight on: one offset.
    const bool straight = glm::dot(r_in, r_out) > 0.97f;
    // Dividing the sum by 1 + dot gives the point that lies offset from both roads. Turning from
    // east to north, (0, 0, -1) + (1, 0, 0) over 1 puts a 4 m lane 4 m east and 4 m south of the
    // node. The floor of 0.3 limits the shift on very sharp turns.
    const glm::vec3 side = straight ? r_in : (r_in + r_out) / std::max(1.f + glm::dot(r_in, r_out), 0.3f);
    out.push_back(p + side * offset);
  }
  return out;
}

// Each side leaves out its last corner, which the next side adds, so nothing repeats: (3, 3, 6, 6)
// gives 12 nodes. It needs i0 < i1 and j0 < j1, as reversed bounds add nothing.
std::vector<int> rectangle_loop(int i0, int j0, int i1, int j1) {
  std::vector<int> out;
  for (int i = i0; i < i1; ++i) out.push_back(RoadGraph::grid(i, j0));
  for (int j = j0; j < j1; ++j) out.push_back(RoadGraph::grid(i1, j));
  for (int i = i1; i > i0; --i) out.push_back(RoadGraph::grid(i, j1));
  for (int j = j1; j > j0; --j) out.push_back(RoadGraph::grid(i0, j));
  return out;
}

// --- career levels ---------------------------------------------------------------------------

const std::array<CareerLevel, 10>& career_levels() {
  static const std::array<CareerLevel, 10> levels = [] {
    const auto& g = RoadGraph::get();
    // Level 4's criminal leaves the city: east to the ring, round to the north junction, back.
    std::vector<int> out_of_city;
    for (int i = 5; i < lines; ++i) out_of_city.push_back(RoadGraph::grid(i, 5));
    const auto& ring = g.ring();
    auto ring_index = [&](int node) { return int(std::find(ring.begin(), ring.end(), node) - ring.begin()); };
    // Adds e, en and ne; the north junction ends the loop and is added after it. Both junction
    // nodes must be in the ring, or the search and the stop fail.
    for (int k = ring_index(g.junctions()[0][1]); ring[std::size_t(k)] != g.junctions()[1][1];
         k = (k + 1) % int(ring.size()))
      out_of_city.push_back(ring[std::size_t(k)]);
    out_of_city.push_back(g.junctions()[1][1]);
    for (int j = lines - 1; j > 5; --j) out_of_city.push_back(RoadGraph::grid(5, j));

    struct Plan {
      std::vector<int> loop;
      float kmh;
    };
    const Plan plans[10] = {
        {rectangle_loop(3, 3, 6, 6), 40.f}, {rectangle_loop(2, 2, 6, 5), 45.f},
        {rectangle_loop(1, 3, 7, 7), 50.f}, {out_of_city, 55.f},
        {rectangle_loop(0, 0, 4, 4), 55.f}, {rectangle_loop(5, 0, 9, 4), 60.f},
        {rectangle_loop(0, 5, 4, 9), 60.f}, {rectangle_loop(5, 5, 9, 9), 65.f},
        {rectangle_loop(1, 1, 8, 8), 70.f}, {rectangle_loop(0, 0, 9, 9), 75.f},
    };
    std::array<CareerLevel, 10> out;
    for (int l = 0; l < 10; ++l) {
      CareerLevel& c = out[std::size_t(l)];
      c.loop = plans[l].loop;
      c.flee_kmh = plans[l].kmh;
      c.start_index = 1;
      c.dusk = l >= 7;  // the late levels, 8 to 10, play at dusk
      // The police car waits in the lane 45 m before the loop's first corner, the criminal is one
      // corner ahead of it; the policeman stands on the pavement at the car's right.
      float yaw = 0.f;
      c.car_start = before(c.loop, true, 0, 45.f, yaw);
      c.car_yaw = yaw;
      const glm::vec3 fwd{std::sin(glm::radians(yaw)), 0.f, std::cos(glm::radians(yaw))};
      const glm::vec3 right = right_of(fwd);
      // 5.5 m right of the lane centre is 9.5 m from the road's centre line, on the pavement
      // between 8 and 11 m. Level 1 gives (-129.5, 0, -75.5).
      c.policeman_start = c.car_start + right * 5.5f + fwd * 0.5f;
      c.policeman_yaw = heading(c.policeman_start, c.car_start);
      if (l == 4) {
        // Level 5's start is free roam's too, where traffic drives this lane: the car stands
        // parked at the kerb, and the policeman a few steps ahead of its door on the pavement.
        c.car_start += right * (parked_offset - lane_offset);
        c.policeman_start += fwd * 4.f;
        c.policeman_yaw = heading(c.policeman_start, c.car_start);
      }
    }
    return out;
  }();
  return levels;
}

// --- open-world missions ---------------------------------------------------------------------

const std::array<Mission, 9>& missions() {
  static const std::array<Mission, 9> all = [] {
    // The braces zero every mission, so one without an end point or a criminal keeps has_end_point
    // false and criminal_kmh 0.
    std::array<Mission, 9> m{};
    auto start_before = [](Mission& mi, const std::vector<int>& route) {
      float yaw = 0.f;
      // Stands 30 m behind the first node, facing the second; later nodes have no effect, so two
      // are enough to set a direction. Mission 1 gives (-230, 0, -204) with yaw 90.
      mi.car_start = before(route, false, 0, 30.f, yaw);
      mi.car_yaw = yaw;
    };
    // 1: ten rings east, north and west through the middle of the city, cones between the lanes.
    {
      auto route = grid_walk({{2, 2}, {7, 2}, {7, 5}, {5, 5}});
      rings_along(route, m[0]);
      cones_along(route, m[0]);
      start_before(m[0], route);
    }
    // 2: the bank at the north-west; the ring trail takes the long way round by the east.
    {
      auto trail = grid_walk({{4, 1}, {8, 1}, {8, 7}});
      rings_along(trail, m[1]);
      start_before(m[1], grid_walk({{4, 1}, {3, 1}}));
      m[1].has_end_point = true;
      m[1].end_point = {line(1), 0.f, block_centre(7)};
    }
    // 3 and 8: the south straight of the ring highway.
    for (int k : {2, 7}) {
      m[std::size_t(k)].car_start = straight_start();
      m[std::size_t(k)].car_yaw = heading(straight_start(), straight_end());
    }
    // 4: a drugged driver loops the east side; rings along the west side.
    {
      auto trail = grid_walk({{1, 0}, {1, 8}, {3, 8}});
      rings_along(trail, m[3]);
      m[3].criminal_loop = rectangle_loop(4, 2, 8, 6);
      m[3].criminal_kmh = 50.f;
      start_before(m[3], grid_walk({{4, 1}, {4, 2}}));
    }
    // 5: a crash on the east side of the city.
    {
      start_before(m[4], grid_walk({{1, 4}, {2, 4}}));
      m[4].has_end_point = true;
      m[4].end_point = {line(8), 0.f, block_centre(6)};
    }
    // 6: the fuel station out by the east junction of the highway.
    {
      start_before(m[5], grid_walk({{2, 7}, {3, 7}}));
      m[5].has_end_point = true;
      m[5].end_point = {line(9) + 260.f, 0.f, line(5)};
    }
    // 7: ten rings west, south and east, cones between the lanes.
    {
      auto route = grid_walk({{7, 7}, {2, 7}, {2, 4}, {4, 4}});
      rings_along(route, m[6]);
      cones_along(route, m[6]);
      start_before(m[6], route);
    }
    // 9: the old woman at the south-east crossing; the ring trail goes up the west side.
    {
      auto trail = grid_walk({{0, 8}, {0, 1}, {3, 1}});
      rings_along(trail, m[8]);
      start_before(m[8], grid_walk({{5, 6}, {5, 5}}));
      m[8].has_end_point = true;
      m[8].end_point = {block_centre(7), 0.f, line(2)};
    }
    return m;
  }();
  return all;
}

glm::vec3 open_world_start() { return {line(4) + lane_offset, 0.f, block_centre(4)}; }
float open_world_start_yaw() { return 180.f; }

// At (-1150, 0, -564), 10 m past the ring's corner. Driving east, right is south, hence the minus
// before lane_offset.
glm::vec3 straight_start() { return {-ring_x + ring_cut + 10.f, 0.f, -ring_z - lane_offset}; }
glm::vec3 straight_end() { return {ring_x - ring_cut, 0.f, -ring_z - lane_offset}; }

std::vector<glm::vec3> gift_boxes() {
  // On the middle of every other road between crossings, in a checker pattern over the grid.
  std::vector<glm::vec3> out;
  // Five boxes on each of five road lines, 3 m to alternating sides of the centre: i = 0 at -3, i
  // = 2 at +3.
  for (int j = 0; j < lines; j += 2)
    for (int i = 0; i + 1 < lines; i += 2) out.push_back({block_centre(i), 1.2f, line(j) + ((i / 2) % 2 ? 3.f : -3.f)});
  for (int i = 1; i < lines; i += 3)
    for (int j = 1; j + 1 < lines; j += 3) out.push_back({line(i), 1.2f, block_centre(j)});
  return out;
}

std::uint32_t block_hash(int bi, int bj) { return engine::city_hash(std::uint32_t(bi), std::uint32_t(bj)); }

const std::vector<BusStop>& bus_stops() {
  // Each side tests the hash shifted by four more bits, so the sides of a block can differ. The
  // list is capped at 12 in loop order, so reordering the loops could change which stops exist.
  static const std::vector<BusStop> all = [] {
    std::vector<BusStop> out;
    for (int bj = 0; bj < blocks; ++bj)
      for (int bi = 0; bi < blocks; ++bi)
        for (int s = 0; s < 4; ++s)
          if ((block_hash(bi, bj) >> (s * 4)) % 11u == 5u && out.size() < 12) out.push_back({bi, bj, s});
    return out;
  }();
  return all;
}

const std::vector<std::array<int, 2>>& parks() {
  static const std::vector<std::array<int, 2>> p{{{2, 6}}, {{6, 2}}, {{4, 4}}};
  return p;
}

const std::vector<District>& districts() {
  static const std::vector<District> d = [] {
    std::vector<District> out;
    // Four districts, one per quarter of the city; two loops each, one each way round.
    const std::array<std::array<int, 2>, 4> origin{{{0, 0}, {5, 0}, {0, 5}, {5, 5}}};
    for (auto o : origin) {
      District dist;
      // With origin 0 the roads span -360 to -40, and both margins together widen the zone to -380
      // to -20. Origin 5 gives 20 to 380, so neighbouring zones stay 40 m apart.
      const float x0 = line(o[0]) - 10.f, z0 = line(o[1]) - 10.f;
      const float x1 = line(o[0] + 4) + 10.f, z1 = line(o[1] + 4) + 10.f;
      dist.centre = {(x0 + x1) * 0.5f, 5.f, (z0 + z1) * 0.5f};
      dist.size = {x1 - x0 + 20.f, 30.f, z1 - z0 + 20.f};
      auto outer = rectangle_loop(o[0], o[1], o[0] + 4, o[1] + 4);
      auto inner = rectangle_loop(o[0] + 1, o[1] + 1, o[0] + 3, o[1] + 3);
      // Must come before lane_points, which takes the lane right of travel: the outer loop's lane
      // lies outside its centre line, the inner one's inside.
      std::reverse(inner.begin(), inner.end());
      dist.loops.push_back({lane_points(outer, lane_offset, true), 4, 9.f});
      dist.loops.push_back({lane_points(inner, lane_offset, true), 3, 7.f});
      out.push_back(std::move(dist));
    }
    return out;
  }();
  return d;
}

std::vector<std::vector<glm::vec3>> pedestrian_walks() {
  std::vector<std::vector<glm::vec3>> out;
  const std::array<std::array<int, 2>, 6> at_blocks{{{1, 1}, {3, 5}, {5, 3}, {7, 7}, {2, 7}, {7, 1}}};
  // 40 - 8 - 1.5 = 30.5 m from the block's centre, the middle of a pavement lying between 29 and
  // 32 m.
  const float e = spacing * 0.5f - road_width * 0.5f - pavement * 0.5f;
  for (auto b : at_blocks) {
    const glm::vec3 c{block_centre(b[0]), 0.f, block_centre(b[1])};
    out.push_back({c + glm::vec3(-e, 0, -e), c + glm::vec3(e, 0, -e), c + glm::vec3(e, 0, e), c + glm::vec3(-e, 0, e)});
  }
  return out;
}

}  // namespace scenes::city

namespace scenes::city {

std::vector<glm::vec3> offset_loop(const std::vector<glm::vec3>& loop, float by) {
  std::vector<glm::vec3> out;
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 ri = right_of(loop[i] - loop[(i + n - 1) % n]), ro = right_of(loop[(i + 1) % n] - loop[i]);
    glm::vec3 mid = ri + ro;
    mid = glm::length(mid) > 1e-4f ? glm::normalize(mid) : ro;
    // Dividing by the cosine keeps the sides, not the corner, at distance by: a square corner
    // moves 1.41 times by. The floor of 0.35 caps the move at about 2.86 times by.
    out.push_back(loop[i] + mid * (by / std::max(glm::dot(mid, ro), 0.35f)));
  }
  return out;
}

// Measures the loop as arc length, places each gap at its nearest spot on it and returns the
// stretches between neighbouring gaps as open lines. Without gaps the one piece repeats its first
// point to close itself.
std::vector<std::vector<glm::vec3>> cut_loop(const std::vector<glm::vec3>& loop, const std::vector<glm::vec3>& gaps,
                                             float half) {
  const std::size_t n = loop.size();
  if (n < 2) return {};
  // Arc length of each corner, and of each gap point on its nearest side.
  std::vector<float> at(n + 1, 0.f);
  for (std::size_t i = 0; i < n; ++i) at[i + 1] = at[i] + glm::length(flat(loop[(i + 1) % n] - loop[i]));
  const float total = at[n];
  if (gaps.empty()) {
    std::vector<glm::vec3> whole = loop;
    whole.push_back(loop.front());
    return {whole};
  }
  auto point_at = [&](float s) {
    // fmod keeps the sign, so the second pass handles negative values: with a total of 400, -5
    // becomes 395 and 410 becomes 10.
    s = std::fmod(std::fmod(s, total) + total, total);
    std::size_t i = 0;
    while (i + 1 < n && at[i + 1] < s) ++i;
    const float len = at[i + 1] - at[i];
    const float t = len > 0.f ? (s - at[i]) / len : 0.f;
    return loop[i] + (loop[(i + 1) % n] - loop[i]) * t;
  };
  std::vector<float> g;
  for (glm::vec3 p : gaps) {
    float best = std::numeric_limits<float>::max(), where = 0.f;
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec3 a = loop[i], b = loop[(i + 1) % n];
      const glm::vec3 ab = flat(b - a);
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 0.f ? std::clamp(glm::dot(flat(p - a), ab) / len2, 0.f, 1.f) : 0.f;
      const float d = glm::length(flat(p - (a + ab * t)));
      if (d < best) {
        best = d;
        where = at[i] + std::sqrt(len2) * t;
      }
    }
    g.push_back(where);
  }
  std::sort(g.begin(), g.end());
  std::vector<std::vector<glm::vec3>> out;
  for (std::size_t k = 0; k < g.size(); ++k) {
    const float s0 = g[k] + half;
    // The last piece runs on to the first gap one round later. The city wall is 2970 m long with
    // its first gap at 331.25 and its last at 2638.75, so that piece goes from 2647.55 to 3292.45.
    float s1 = (k + 1 < g.size() ? g[k + 1] : g[0] + total) - half;
    if (s1 <= s0) continue;
    std::vector<glm::vec3> piece{point_at(s0)};
    // Two rounds, because a piece may pass the loop's first corner, as the wall's last one does at
    // 2970. Corners within a millimetre of an end are left out so that no point is doubled.
    for (std::size_t i = 0; i < 2 * n; ++i) {
      const float s = at[i % n] + (i >= n ? total : 0.f);
      if (s > s0 + 1e-3f && s < s1 - 1e-3f) piece.push_back(loop[i % n]);
    }
    piece.push_back(point_at(s1));
    out.push_back(std::move(piece));
  }
  return out;
}

const std::vector<Barrier>& edge_barriers() {
  static const std::vector<Barrier> all = [] {
    std::vector<Barrier> out;
    const auto& g = RoadGraph::get();
    std::vector<glm::vec3> ring;
    for (int n : g.ring()) ring.push_back(g.nodes()[std::size_t(n)].position);
    const float side = highway_width * 0.5f + barrier_offset;
    out.push_back({offset_loop(ring, side), true, false});
    // The inner barrier and the city's wall open where each connector passes.
    std::vector<glm::vec3> ring_gaps, wall_gaps;
    for (const auto& j : g.junctions()) {
      ring_gaps.push_back(g.nodes()[std::size_t(j[1])].position);
      wall_gaps.push_back(g.nodes()[std::size_t(j[0])].position);
    }
    for (auto& piece : cut_loop(offset_loop(ring, -side), ring_gaps, gap_half)) out.push_back({piece, false, false});
    const float w = edge_wall + 0.25f;  // the wall's middle: its inner face stands at edge_wall
    const std::vector<glm::vec3> square{{-w, 0.f, -w}, {w, 0.f, -w}, {w, 0.f, w}, {-w, 0.f, w}};
    for (auto& piece : cut_loop(square, wall_gaps, gap_half)) out.push_back({piece, false, true});
    // Each connector between the wall and the ring's inner barrier, on both sides.
    for (const auto& j : g.junctions()) {
      const glm::vec3 a = g.nodes()[std::size_t(j[0])].position, b = g.nodes()[std::size_t(j[1])].position;
      const glm::vec3 d = glm::normalize(flat(b - a)), r = right_of(d);
      // From the wall's inner face, 11 m beyond the grid node, to the ring's inner barrier. The
      // east connector's lines run from x = 371 to 1239.2 at z = 31.2 and 48.8; gap_half also cut
      // the openings, so the sides line up.
      const float from = road_width * 0.5f + pavement, to = glm::length(flat(b - a)) - side;
      for (float s : {-1.f, 1.f})
        out.push_back({{a + d * from + r * (s * gap_half), a + d * to + r * (s * gap_half)}, false, false});
    }
    return out;
  }();
  return all;
}

}  // namespace scenes::city
