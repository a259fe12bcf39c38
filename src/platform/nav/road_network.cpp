/*
 * Keeps streets as a graph of nodes and two-way edges and finds ways over it, measuring lengths
 * over the ground so that height never counts. Nodes go in before the edges that name them, and
 * both are known afterwards by their index. path and route share one A* search: path gives it
 * single nodes, while route first snaps both points to streets and gives it the two ends of each.
 * driving_path runs a search of its own, because the cost of a turn depends on the street it came
 * in by. The static functions work on finished polylines and need no network.
 */
#include "platform/nav/road_network.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <string>
#include <tuple>

#include "platform/core/angles.h"
#include "platform/core/log.h"

namespace engine::nav {

namespace {

float flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The nearest point to p on the segment a-b, over the ground.
glm::vec3 closest_on(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  // The share along the segment is worked out in x and z only, but the result takes its height
  // from the segment too, so on a slope it lies on the street.
  const glm::vec2 ab(b.x - a.x, b.z - a.z);
  const float len2 = glm::dot(ab, ab);
  // Two ends on one spot in plan would divide by zero below.
  if (len2 <= 1e-9f) return a;
  const float t = std::clamp(glm::dot(glm::vec2(p.x - a.x, p.z - a.z), ab) / len2, 0.f, 1.f);
  return a + (b - a) * t;
}

}  // namespace

int RoadNetwork::add_node(glm::vec3 p) {
  nodes_.push_back(p);
  // Grows with nodes_, so a node without streets still has an empty list to read.
  adjacency_.emplace_back();
  return int(nodes_.size()) - 1;
}

void RoadNetwork::add_edge(int a, int b) {
  const int n = int(nodes_.size());
  // An edge from a node to itself is refused as well.
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) {
    log_error("RoadNetwork: no edge " + std::to_string(a) + "-" + std::to_string(b) + " among " + std::to_string(n) +
              " nodes");
    return;
  }
  edges_.push_back({a, b});
  adjacency_[std::size_t(a)].push_back(int(edges_.size()) - 1);
  adjacency_[std::size_t(b)].push_back(int(edges_.size()) - 1);
}

// Tries every edge; on a tie the one added first wins. Without edges, edge stays -1 and the
// distance is the largest float, so check before using it as an index.
RoadNetwork::Snap RoadNetwork::snap(glm::vec3 p) const {
  Snap best;
  best.distance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    const glm::vec3 q = closest_on(p, nodes_[std::size_t(edges_[i].a)], nodes_[std::size_t(edges_[i].b)]);
    const float d = flat(p, q);
    if (d < best.distance) best = {int(i), q, d};
  }
  return best;
}

// A* from several starts, each with a cost already run up, to whichever goal is cheapest with its
// own extra added. Node indices must be valid: they are not checked here.
std::vector<int> RoadNetwork::search(const std::vector<std::pair<int, float>>& starts,
                                     const std::vector<std::pair<int, float>>& goals, glm::vec3 goal_point) const {
  const std::size_t n = nodes_.size();
  std::vector<float> cost(n, std::numeric_limits<float>::max());
  std::vector<int> from(n, -1);
  // -1 marks a node that is no goal, since 0 is a real extra (path uses it).
  std::vector<float> goal_extra(n, -1.f);
  for (auto [g, extra] : goals) goal_extra[std::size_t(g)] = extra;
  using Item = std::pair<float, int>;  // estimate, node
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  for (auto [s, c] : starts) {
    if (c < cost[std::size_t(s)]) {
      cost[std::size_t(s)] = c;
      open.push({c + flat(nodes_[std::size_t(s)], goal_point), s});
    }
  }
  // The best finish so far (reaching a goal node plus its way on to the goal point): the search
  // stops once nothing open can beat it.
  float best = std::numeric_limits<float>::max();
  int best_node = -1;
  while (!open.empty()) {
    const auto [est, u] = open.top();
    open.pop();
    if (est >= best) break;
    // A node is pushed again when a cheaper way to it turns up; its older entries are dropped
    // here, with a millimetre's slack for rounding.
    if (est > cost[std::size_t(u)] + flat(nodes_[std::size_t(u)], goal_point) + 1e-3f) continue;  // stale
    if (goal_extra[std::size_t(u)] >= 0.f && cost[std::size_t(u)] + goal_extra[std::size_t(u)] < best) {
      best = cost[std::size_t(u)] + goal_extra[std::size_t(u)];
      best_node = u;
    }
    for (int ei : adjacency_[std::size_t(u)]) {
      const Edge& e = edges_[std::size_t(ei)];
      const int v = e.a == u ? e.b : e.a;
      // The same flat measure as the estimate, which therefore never exceeds the way left; that
      // lets the search stop early.
      const float c = cost[std::size_t(u)] + flat(nodes_[std::size_t(u)], nodes_[std::size_t(v)]);
      if (c < cost[std::size_t(v)]) {
        cost[std::size_t(v)] = c;
        from[std::size_t(v)] = u;
        open.push({c + flat(nodes_[std::size_t(v)], goal_point), v});
      }
    }
  }
  std::vector<int> out;
  // Walks back until a start, whose from is -1; with no goal reached the list stays empty.
  for (int v = best_node; v >= 0; v = from[std::size_t(v)]) out.push_back(v);
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<int> RoadNetwork::path(int from, int to) const {
  const int n = int(nodes_.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return {};
  return search({{from, 0.f}}, {{to, 0.f}}, nodes_[std::size_t(to)]);
}

std::vector<int> RoadNetwork::neighbours(int n) const {
  std::vector<int> out;
  if (n < 0 || n >= node_count()) return out;
  for (int ei : adjacency_[std::size_t(n)]) {
    const Edge& e = edges_[std::size_t(ei)];
    out.push_back(e.a == n ? e.b : e.a);
  }
  return out;
}

std::vector<int> RoadNetwork::driving_path(int from, int to, glm::vec3 heading, float turn_cost) const {
  const int n = node_count();
  if (from < 0 || to < 0 || from >= n || to >= n) return {};
  if (from == to) return {from};
  std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) next[std::size_t(k)] = neighbours(k);
  // States are (node, the node we came from); the start comes from "behind" along the heading.
  std::vector<std::vector<float>> dist(static_cast<std::size_t>(n));
  std::vector<std::vector<int>> back(static_cast<std::size_t>(n));
  // Index of a state within its node: the place of prev among the neighbours, or the extra last
  // place for the start, whose prev of -1 is no neighbour.
  auto slot = [&](int node, int prev) -> std::size_t {
    const auto& adj = next[std::size_t(node)];
    const auto it = std::find(adj.begin(), adj.end(), prev);
    return it == adj.end() ? adj.size() : std::size_t(it - adj.begin());
  };
  for (int k = 0; k < n; ++k) {
    dist[std::size_t(k)].assign(next[std::size_t(k)].size() + 1, std::numeric_limits<float>::max());
    back[std::size_t(k)].assign(next[std::size_t(k)].size() + 1, -2);
  }
  using Item = std::tuple<float, int, int>;  // cost, node, previous node (-1 at the start)
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[std::size_t(from)].back() = 0.f;
  open.push({0.f, from, -1});
  float best = std::numeric_limits<float>::max();
  int best_prev = -2;
  while (!open.empty()) {
    auto [d, u, w] = open.top();
    open.pop();
    if (d > dist[std::size_t(u)][slot(u, w)]) continue;
    if (u == to) {
      if (d < best) {
        best = d;
        best_prev = w;
      }
      continue;
    }
    // Qualified because plain flat would find the two-point distance above. A zero heading makes
    // the first leg free of turn cost.
    const glm::vec3 in = w < 0 ? engine::flat(heading) : engine::flat(node(u) - node(w));
    for (int v : next[std::size_t(u)]) {
      const glm::vec3 out = engine::flat(node(v) - node(u));
      const float len = glm::length(out);
      float cost = d + len;
      if (glm::length(in) > 1e-4f && len > 1e-4f) {
        const float c = glm::dot(in, out) / (glm::length(in) * len);
        // c is the cosine of the turn: beyond 120 degrees counts as turning back, beyond about 26
        // as a turn. With turn_cost 20, a 100 m street costs 120 after a right angle and 200 after
        // a reversal.
        if (c < -0.5f) cost += 5.f * turn_cost;
        else if (c < 0.9f) cost += turn_cost;
      }
      const std::size_t sv = slot(v, u);
      if (cost < dist[std::size_t(v)][sv]) {
        dist[std::size_t(v)][sv] = cost;
        // Stores the node before u, so the pair (v, u) leads back to (u, w). A node may appear
        // twice in a path, as when driving round a block is cheaper than turning back.
        back[std::size_t(v)][sv] = w;
        open.push({cost, v, u});
      }
    }
  }
  if (best_prev == -2) return {};
  std::vector<int> out{to};
  int node_at = to, prev = best_prev;
  while (prev != -1) {
    out.push_back(prev);
    const int before = back[std::size_t(node_at)][slot(node_at, prev)];
    node_at = prev;
    prev = before;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<glm::vec3> RoadNetwork::route(glm::vec3 from, glm::vec3 to) const {
  // Also keeps the snapped edge indices below from being -1.
  if (edges_.empty()) return {};
  const Snap s = snap(from), g = snap(to);
  const Edge& se = edges_[std::size_t(s.edge)];
  const Edge& ge = edges_[std::size_t(g.edge)];
  // On one street the way is straight between the two points, with no crossing to visit.
  if (s.edge == g.edge) return {s.point, g.point};
  const auto at = [&](int i) { return nodes_[std::size_t(i)]; };
  const std::vector<int> nodes = search({{se.a, flat(s.point, at(se.a))}, {se.b, flat(s.point, at(se.b))}},
                                        {{ge.a, flat(g.point, at(ge.a))}, {ge.b, flat(g.point, at(ge.b))}}, g.point);
  if (nodes.empty()) return {};
  std::vector<glm::vec3> out{s.point};
  // Skips a crossing the last point already stands on, which would leave a leg of no length.
  for (int i : nodes)
    if (flat(out.back(), at(i)) > 1e-3f) out.push_back(at(i));
  if (flat(out.back(), g.point) > 1e-3f) out.push_back(g.point);
  return out;
}

float RoadNetwork::distance_to(const std::vector<glm::vec3>& line, glm::vec3 p) {
  float best = std::numeric_limits<float>::max();
  // A single point has no piece for the loop to measure.
  if (line.size() == 1) return flat(p, line[0]);
  for (std::size_t i = 1; i < line.size(); ++i) best = std::min(best, flat(p, closest_on(p, line[i - 1], line[i])));
  return best;
}

glm::vec3 RoadNetwork::point_ahead(const std::vector<glm::vec3>& line, glm::vec3 p, float metres) {
  if (line.empty()) return p;
  if (line.size() == 1) return line[0];
  // The piece p lies nearest to, and the point on it.
  std::size_t at = 1;
  glm::vec3 from = line[0];
  float best = std::numeric_limits<float>::max();
  for (std::size_t i = 1; i < line.size(); ++i) {
    const glm::vec3 q = closest_on(p, line[i - 1], line[i]);
    if (const float d = flat(p, q); d < best) {
      best = d;
      at = i;
      from = q;
    }
  }
  // Uses up metres leg by leg. On a line through x = 0, 10 and 20, with p nearest x = 4 and 10
  // metres to go, the first leg takes 6 and the remaining 4 end at x = 14.
  for (std::size_t i = at; i < line.size(); ++i) {
    const float leg = flat(from, line[i]);
    if (leg >= metres && leg > 1e-6f) return from + (line[i] - from) * (metres / leg);
    metres -= leg;
    from = line[i];
  }
  return line.back();
}

}  // namespace engine::nav
