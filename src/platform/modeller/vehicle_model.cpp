#include "platform/modeller/vehicle_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "platform/core/mesh_builder.h"

namespace engine::modeller {
namespace {

constexpr float tau = glm::two_pi<float>();

// Triangles gathered per material slot, joined into parts in slot order at the end.
class Model {
 public:
  explicit Model(std::size_t slots) : idx_(slots) {}
  std::size_t vertex_count() const { return v_.size(); }
  // Multiplies the baked occlusion of the vertices from `first` on by shade(position, normal).
  template <class Shade>
  void occlude(std::size_t first, Shade shade) {
    for (std::size_t i = first; i < v_.size(); ++i)
      v_[i].ao = std::clamp(v_[i].ao * shade(v_[i].position, v_[i].normal), 0.05f, 1.f);
  }
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv = glm::vec2(0.f)) {
    const float l = glm::length(n);
    v_.push_back({p, l > 1e-12f ? n / l : glm::vec3(0.f, 1.f, 0.f), uv});
    return std::uint32_t(v_.size() - 1);
  }
  void tri(std::size_t slot, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& list = idx_[std::min(slot, idx_.size() - 1)];
    list.insert(list.end(), {a, b, c});
  }
  // A flat quad turned to face `out`.
  void quad_facing(std::size_t slot, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out) {
    glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    if (glm::dot(n, out) < 0.f) {
      std::swap(b, d);
      n = -n;
    }
    const auto ia = vertex(a, n), ib = vertex(b, n), ic = vertex(c, n), id = vertex(d, n);
    tri(slot, ia, ib, ic);
    tri(slot, ia, ic, id);
  }
  // A grid of points (rows x cols) with normals shared by neighbouring quads, turned so that on
  // the whole it faces away from `inner(p)`.
  template <class Inner>
  void grid(std::size_t slot, const std::vector<std::vector<glm::vec3>>& p, Inner inner) {
    const std::size_t rows = p.size(), cols = rows ? p[0].size() : 0;
    if (rows < 2 || cols < 2) return;
    std::vector<glm::vec3> n(rows * cols, glm::vec3(0.f));
    float vote = 0.f;
    for (std::size_t i = 0; i + 1 < rows; ++i)
      for (std::size_t j = 0; j + 1 < cols; ++j) {
        const glm::vec3 f = glm::cross(p[i + 1][j + 1] - p[i][j], p[i][j + 1] - p[i + 1][j]);
        for (auto [a, b] : {std::pair{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j + 1}}) n[a * cols + b] += f;
        const glm::vec3 mid = (p[i][j] + p[i + 1][j + 1]) * 0.5f;
        vote += glm::dot(f, mid - inner(mid));
      }
    const bool flip = vote < 0.f;
    const std::uint32_t base = std::uint32_t(v_.size());
    for (std::size_t i = 0; i < rows; ++i)
      for (std::size_t j = 0; j < cols; ++j)
        vertex(p[i][j], flip ? -n[i * cols + j] : n[i * cols + j],
               {float(j) / float(cols - 1), float(i) / float(rows - 1)});
    for (std::size_t i = 0; i + 1 < rows; ++i)
      for (std::size_t j = 0; j + 1 < cols; ++j) {
        const std::uint32_t a = base + std::uint32_t(i * cols + j), b = base + std::uint32_t((i + 1) * cols + j);
        const std::size_t s = slot;
        // f above is the normal of the winding a, b, b+1, a+1
        if (!flip) {
          tri(s, a, b, b + 1);
          tri(s, a, b + 1, a + 1);
        } else {
          tri(s, a, b + 1, b);
          tri(s, a, a + 1, b + 1);
        }
      }
  }
  // A fan round `centre` through `ring` (closed), facing `out`.
  void fan(std::size_t slot, glm::vec3 centre, const std::vector<glm::vec3>& ring, glm::vec3 out) {
    const auto c = vertex(centre, out);
    std::vector<std::uint32_t> k;
    for (auto& q : ring) k.push_back(vertex(q, out));
    for (std::size_t i = 0; i < k.size(); ++i) {
      const std::uint32_t a = k[i], b = k[(i + 1) % k.size()];
      const glm::vec3 f = glm::cross(ring[(i + 1) % k.size()] - centre, ring[i] - centre);
      if (glm::dot(f, out) >= 0.f) tri(slot, c, b, a);
      else tri(slot, c, a, b);
    }
  }
  void box(std::size_t slot, glm::vec3 centre, glm::vec3 size, float bevel) {
    MeshBuilder b;
    b.bevelled_box(centre, size, bevel);
    append(slot, b.finish());
  }
  void append(std::size_t slot, const MeshData& d) {
    const std::uint32_t base = std::uint32_t(v_.size());
    v_.insert(v_.end(), d.vertices.begin(), d.vertices.end());
    for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3)
      tri(slot, base + d.indices[i], base + d.indices[i + 1], base + d.indices[i + 2]);
  }
  // A band round the x axis between (r0, x0) and (r1, x1), each quad facing its given normal
  // (radial, axial) so inner walls face in.
  void ring_band(std::size_t slot, float r0, float x0, float r1, float x1, glm::vec2 n, int seg) {
    for (int i = 0; i < seg; ++i) {
      const float a0 = tau * float(i) / float(seg), a1 = tau * float(i + 1) / float(seg);
      const glm::vec3 d0(0.f, std::cos(a0), std::sin(a0)), d1(0.f, std::cos(a1), std::sin(a1));
      const glm::vec3 x(1.f, 0.f, 0.f);
      const glm::vec3 p00 = d0 * r0 + x * x0, p10 = d1 * r0 + x * x0, p11 = d1 * r1 + x * x1, p01 = d0 * r1 + x * x1;
      const glm::vec3 out0 = d0 * n.x + x * n.y, out1 = d1 * n.x + x * n.y;
      glm::vec3 f = glm::cross(p10 - p00, p11 - p00) + glm::cross(p11 - p00, p01 - p00);
      const bool ok = glm::dot(f, out0 + out1) >= 0.f;
      const auto a = vertex(p00, out0), b = vertex(p10, out1), c = vertex(p11, out1), d = vertex(p01, out0);
      if (ok) {
        tri(slot, a, b, c);
        tri(slot, a, c, d);
      } else {
        tri(slot, a, c, b);
        tri(slot, a, d, c);
      }
    }
  }
  MeshData finish() {
    MeshData m;
    m.vertices = std::move(v_);
    for (auto& list : idx_) {
      m.parts.push_back({std::uint32_t(m.indices.size()), std::uint32_t(list.size())});
      m.indices.insert(m.indices.end(), list.begin(), list.end());
    }
    float r = 0.f;
    for (auto& v : m.vertices) r = std::max(r, glm::length(v.position));
    m.bounding_radius = r;
    return m;
  }

 private:
  std::vector<MeshVertex> v_;
  std::vector<std::vector<std::uint32_t>> idx_;
};

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The body's shape along its length: d is the distance back from the nose.
struct Loft {
  const BodySpec& s;
  std::array<glm::vec2, 8> top;  // (d, height above ground)
  float front_z, len;

  explicit Loft(const BodySpec& outline) : s(outline) {
    len = std::max(outline.length, 1.f);
    front_z = outline.centre_z + len * 0.5f;
    const float d[8] = {0.f,
                        outline.nose_length,
                        outline.hood_length,
                        outline.hood_length + outline.windscreen_length,
                        outline.hood_length + outline.windscreen_length + outline.roof_length,
                        outline.hood_length + outline.windscreen_length + outline.roof_length + outline.rear_window_length,
                        len - outline.tail_length,
                        len};
    const float h[8] = {outline.nose_height, outline.hood_height - 0.05f, outline.hood_height, outline.height,
                        outline.height,      outline.deck_height,         outline.deck_height, outline.tail_height};
    float prev = -1.f;
    for (int i = 0; i < 8; ++i) {
      // Keep the stations in order and inside the body whatever the sheet says.
      const float lo = i == 0 ? 0.f : prev + 0.02f;
      const float hi = i == 7 ? len : len - 0.02f * float(7 - i);
      const float di = i == 7 ? len : std::clamp(d[i], lo, std::max(lo, hi));
      top[std::size_t(i)] = {di, std::clamp(h[i], 0.2f, outline.height)};
      prev = di;
    }
  }
  float z(float d) const { return front_z - d; }
  float top_y(float d) const {
    for (std::size_t i = 0; i + 1 < top.size(); ++i)
      if (d <= top[i + 1].x) {
        const float span = std::max(top[i + 1].x - top[i].x, 1e-4f);
        return s.ground + lerp(top[i].y, top[i + 1].y, std::clamp((d - top[i].x) / span, 0.f, 1.f));
      }
    return s.ground + top.back().y;
  }
  float shoulder_y(float d) const { return std::min(s.ground + s.belt_height, top_y(d)); }
  float bottom_y(float d) const {
    float y = s.ground + s.clearance;
    // the overhangs rise toward the ends
    if (d < 0.5f) y += (0.5f - d) * 0.24f;
    if (len - d < 0.5f) y += (0.5f - (len - d)) * 0.2f;
    const float ra = s.wheel_radius + 0.08f, wc = s.ground + s.wheel_radius;
    for (float axle : {s.front_axle, s.rear_axle}) {
      const float dz = z(d) - axle;
      if (std::abs(dz) < ra) y = std::max(y, wc + std::sqrt(ra * ra - dz * dz));
    }
    return std::min(y, shoulder_y(d) - 2.5f * s.bevel - 0.04f);
  }
  float half_width(float d) const {
    auto sq = [](float x) { return x > 0.f ? x * x : 0.f; };
    return s.width * 0.5f - s.nose_taper * sq(1.f - d / 0.7f) - s.tail_taper * sq(1.f - (len - d) / 0.6f);
  }
  // The same all along, so the bed's floor lies flat on it; clear of the wheel arches.
  float bed_depth(float d) const {
    if (!s.open_bed) return 0.f;
    const float in = std::clamp((d - top[5].x - 0.05f) / 0.12f, 0.f, 1.f);
    const float out = std::clamp((len - 0.12f - d) / 0.1f, 0.f, 1.f);
    return std::min(in, out) * std::clamp(s.deck_height - 2.f * s.wheel_radius - 0.24f, 0.f, 0.42f);
  }
  // The cross-section: 14 points round the car, from the bottom middle up the right side, over
  // the roof and down the left.
  std::array<glm::vec3, 14> section(float d) const {
    const float yb = bottom_y(d), yt = top_y(d), sh = shoulder_y(d), w = half_width(d);
    const float bev = std::min({s.bevel, (yt - yb) * 0.2f, w * 0.2f});
    const float g = std::clamp((yt - sh) / 0.25f, 0.f, 1.f);
    const float wr = w - bev - s.tumblehome * g;
    glm::vec2 half[8] = {{0.f, yb},     {w - bev, yb},      {w, yb + bev},  {w, sh - bev},
                         {w - bev, sh}, {wr, yt - bev * g}, {wr - bev, yt}, {0.f, yt}};
    // An open bed is a trough between its rims, closed by the cab's back and the tailgate.
    const float depth = bed_depth(d);
    if (depth > 0.f) {
      half[6] = {w - 0.1f, yt};
      half[7] = {0.f, yt - depth};
    }
    std::array<glm::vec3, 14> r{};
    const float zz = z(d);
    for (int k = 0; k < 8; ++k) r[std::size_t(k)] = {half[k].x, half[k].y, zz};
    for (int k = 1; k < 7; ++k) r[std::size_t(14 - k)] = {-half[k].x, half[k].y, zz};
    return r;
  }
  // A point on the surface at ring position k (fractional, 0..14).
  glm::vec3 at(float d, float k) const {
    const auto r = section(d);
    k = std::clamp(k, 0.f, 14.f);
    const int i = std::min(int(k), 13);
    return glm::mix(r[std::size_t(i)], r[std::size_t((i + 1) % 14)], k - float(i));
  }
  glm::vec3 inner(glm::vec3 p) const {
    const float d = std::clamp(front_z - p.z, 0.f, len);
    return {0.f, (bottom_y(d) + top_y(d)) * 0.5f, p.z};
  }
};

// A panel lying on the body over [d0, d1] x [k0, k1], lifted off it by `lift`. It is sampled
// where the shell has its stations and ring points, so it follows the shell's facets exactly
// instead of cutting through them. It faces away from `below` metres under the body's middle
// line: 0 for the shell's outside, more for a trough (a pickup's bed), whose floor faces up.
void panel(Model& m, const Loft& L, const std::vector<float>& stations, std::size_t slot, float d0, float d1, float k0,
           float k1, float lift, float below = 0.f) {
  if (d1 <= d0 + 0.01f || k1 <= k0) return;
  auto inner = [&](glm::vec3 p) { return L.inner(p) - glm::vec3(0.f, below, 0.f); };
  std::vector<float> ds{d0}, ks{k0};
  for (float d : stations)
    if (d > d0 + 0.01f && d < d1 - 0.01f) ds.push_back(d);
  ds.push_back(d1);
  for (float k = std::floor(k0) + 1.f; k < k1 - 0.01f; k += 1.f)
    if (k > k0 + 0.01f) ks.push_back(k);
  ks.push_back(k1);
  std::vector<std::vector<glm::vec3>> pts(ds.size(), std::vector<glm::vec3>(ks.size()));
  for (std::size_t i = 0; i < ds.size(); ++i)
    for (std::size_t j = 0; j < ks.size(); ++j) {
      const float d = ds[i], k = ks[j];
      const glm::vec3 p = L.at(d, k);
      glm::vec3 n = glm::cross(L.at(d, k + 0.05f) - L.at(d, k - 0.05f), L.at(d + 0.02f, k) - L.at(d - 0.02f, k));
      if (glm::dot(n, p - inner(p)) < 0.f) n = -n;
      const float l = glm::length(n);
      pts[i][j] = p + (l > 1e-9f ? n / l : glm::vec3(0.f)) * lift;
    }
  m.grid(slot, pts, inner);
}

std::vector<float> stations(const Loft& L, bool coarse) {
  const BodySpec& s = L.s;
  std::vector<float> d;
  for (auto& t : L.top) d.push_back(t.x);
  const float step = coarse ? 1.0f : 0.6f;
  for (float x = step; x < L.len; x += step) d.push_back(x);
  // the rounded ends
  for (float x : {0.06f, 0.2f}) {
    d.push_back(x);
    d.push_back(L.len - x);
  }
  const float ra = s.wheel_radius + 0.08f;
  const int n = coarse ? 2 : 6;
  for (float axle : {s.front_axle, s.rear_axle})
    for (int i = 0; i <= n; ++i) d.push_back(L.front_z - (axle + ra * (2.f * float(i) / float(n) - 1.f)));
  // just past the windscreen's foot and the rear window's, so the creases stay crisp
  if (!coarse)
    for (int i : {2, 3, 4, 5}) d.push_back(L.top[std::size_t(i)].x + 0.05f);
  std::sort(d.begin(), d.end());
  std::vector<float> out;
  for (float x : d) {
    if (x < 0.f || x > L.len) continue;
    if (!out.empty() && x - out.back() < (coarse ? 0.15f : 0.04f)) continue;
    out.push_back(x);
  }
  if (out.back() < L.len) out.push_back(L.len);
  return out;
}

}  // namespace

MeshData build_body(const BodySpec& s, bool coarse) {
  Model m(body_slots);
  const Loft L(s);
  const std::vector<float> ds = stations(L, coarse);

  // The shell: rows of sections, closed by the two end faces. Only closed pieces go in the
  // paint slot; what lies on the shell (glass, lamps, the band) has slots of its own.
  std::vector<std::vector<glm::vec3>> pts;
  for (float d : ds) {
    const auto r = L.section(d);
    std::vector<glm::vec3> row(r.begin(), r.end());
    row.push_back(r[0]);
    pts.push_back(std::move(row));
  }
  m.grid(paint, pts, [&](glm::vec3 p) { return L.inner(p); });

  // The ends: flat faces with the lamps, the grille and the bumpers on them.
  const auto front = L.section(0.f), back = L.section(L.len);
  const glm::vec3 fwd(0.f, 0.f, 1.f);
  m.fan(paint, (front[0] + front[7]) * 0.5f, {front.begin(), front.end()}, fwd);
  m.fan(paint, (back[0] + back[7]) * 0.5f, {back.begin(), back.end()}, -fwd);
  const float fz = L.z(0.f) + 0.006f, bz = L.z(L.len) - 0.006f;
  const float fw = L.half_width(0.f) - s.bevel, bw = L.half_width(L.len) - s.bevel;
  const float ft = L.top_y(0.f) - s.bevel * 0.6f, bt = L.top_y(L.len) - s.bevel * 0.6f;
  const float lamp_w = std::min(0.42f, fw * 0.4f);
  const bool tall_tail = s.tail_height > s.belt_height + 0.4f && !s.open_bed;
  for (float side : {-1.f, 1.f}) {
    const float x0 = side * (fw - 0.04f), x1 = side * (fw - 0.04f - lamp_w);
    m.quad_facing(head_lights, {x0, ft - 0.17f, fz}, {x1, ft - 0.17f, fz}, {x1, ft - 0.03f, fz}, {x0, ft - 0.03f, fz},
                  fwd);
    const float b0 = side * (bw - 0.04f);
    if (tall_tail) {
      // a box body's lamps stand upright at its rear corners
      const float b1 = side * (bw - 0.22f), y0 = L.bottom_y(L.len) + 0.32f, y1 = s.ground + s.belt_height;
      m.quad_facing(tail_lights, {b0, y0, bz}, {b1, y0, bz}, {b1, y1, bz}, {b0, y1, bz}, -fwd);
    } else {
      const float b1 = side * (bw - 0.04f - std::min(0.36f, bw * 0.35f));
      m.quad_facing(tail_lights, {b0, bt - 0.2f, bz}, {b1, bt - 0.2f, bz}, {b1, bt - 0.04f, bz}, {b0, bt - 0.04f, bz},
                    -fwd);
    }
  }
  if (tall_tail) {
    // and its rear doors have windows
    const float x = bw - 0.3f, y0 = s.ground + s.belt_height + 0.05f, y1 = bt - 0.12f;
    if (x > 0.2f && y1 > y0 + 0.15f)
      for (float side : {-1.f, 1.f})
        m.quad_facing(glass, {side * 0.04f, y0, bz}, {side * x, y0, bz}, {side * x, y1, bz}, {side * 0.04f, y1, bz},
                      -fwd);
  }
  const float gx = fw - 0.1f - lamp_w;
  if (gx > 0.1f)
    m.quad_facing(trim, {-gx, ft - 0.2f, fz}, {gx, ft - 0.2f, fz}, {gx, ft - 0.05f, fz}, {-gx, ft - 0.05f, fz}, fwd);
  // Far away the small bevels are not seen: plain boxes there.
  const float small_bevel = coarse ? 0.f : 1.f;
  const float by = L.bottom_y(0.f) + 0.13f;
  m.box(trim, {0.f, by, L.z(0.f) - 0.08f}, {2.f * L.half_width(0.f) + 0.04f, 0.24f, 0.28f}, 0.05f * small_bevel);
  m.box(trim, {0.f, L.bottom_y(L.len) + 0.13f, L.z(L.len) + 0.08f}, {2.f * L.half_width(L.len) + 0.04f, 0.24f, 0.28f},
        0.05f * small_bevel);

  // Glass: the windscreen, the side windows either side of the middle pillar, the rear window.
  const float lift = 0.008f;
  const float ws0 = L.top[2].x, ws1 = L.top[3].x, roof1 = L.top[4].x, rw1 = L.top[5].x;
  panel(m, L, ds, glass, ws0 + 0.04f, ws1 - 0.03f, 5.1f, 8.9f, lift);
  const float side0 = ws0 + (ws1 - ws0) * 0.45f;
  const float side1 = lerp(side0, std::max(roof1 + (rw1 - roof1) * 0.45f, roof1 + 0.1f),
                           std::clamp(s.side_glass, 0.2f, 1.f));
  const float pillar = lerp(side0, side1, s.side_glass < 0.5f ? 0.62f : 0.48f);
  for (auto [k0, k1] : {std::pair{4.15f, 4.85f}, {9.15f, 9.85f}}) {
    panel(m, L, ds, glass, side0, pillar - 0.06f, k0, k1, lift);
    panel(m, L, ds, glass, pillar + 0.06f, side1, k0, k1, lift);
  }
  // Door seams: thin dark lines down the sides at the doors' edges.
  if (!coarse)
    for (float d : {side0 - 0.04f, pillar, s.side_glass < 0.5f ? -1.f : side1 + 0.02f}) {
      if (d < 0.3f || d > L.len - 0.3f) continue;
      const float lo = L.bottom_y(d) + s.bevel + 0.02f, hi = L.shoulder_y(d) - s.bevel * 0.5f;
      if (hi < lo + 0.1f) continue;
      for (float side : {-1.f, 1.f}) {
        const float x = side * (L.half_width(d) + 0.004f), z0 = L.z(d) - 0.008f, z1 = L.z(d) + 0.008f;
        m.quad_facing(trim, {x, lo, z0}, {x, lo, z1}, {x, hi, z1}, {x, hi, z0}, {side, 0.f, 0.f});
      }
    }
  if (rw1 - roof1 > 0.08f && !s.open_bed) panel(m, L, ds, glass, roof1 + 0.03f, rw1 - 0.05f, 5.2f, 8.8f, lift);
  if (s.open_bed || rw1 - roof1 <= 0.08f) {
    // an upright rear window: a pane on the cab's back wall
    // just behind the foot of the cab's back wall, so all of it stands clear of the wall
    const float z = L.z(rw1) - 0.008f, y0 = L.shoulder_y(roof1) + 0.06f, y1 = L.top_y(roof1 - 0.05f) - 0.08f;
    const float x = L.half_width(roof1) - s.tumblehome - 0.12f;
    if (y1 > y0 + 0.1f && x > 0.2f && L.z(L.len) < z - 0.2f)
      m.quad_facing(glass, {-x, y0, z}, {x, y0, z}, {x, y1, z}, {-x, y1, z}, -fwd);
  }
  if (s.open_bed) panel(m, L, ds, trim, rw1 + 0.17f, L.len - 0.22f, 6.1f, 7.9f, 0.006f, 10.f);

  // The livery band along both sides.
  if (s.band.y > s.band.x + 0.01f) {
    const int n = int(ds.size());
    for (float side : {-1.f, 1.f}) {
      std::vector<std::vector<glm::vec3>> band;
      for (int i = 0; i < n; ++i) {
        const float d = ds[std::size_t(i)];
        if (d < 0.12f || d > L.len - 0.12f) continue;
        const float lo = L.bottom_y(d) + s.bevel, hi = L.shoulder_y(d) - s.bevel;
        const float y0 = std::clamp(s.ground + s.band.x, lo, hi), y1 = std::clamp(s.ground + s.band.y, lo, hi);
        const float x = side * (L.half_width(d) + 0.006f);
        band.push_back({{x, y0, L.z(d)}, {x, y1, L.z(d)}});
      }
      m.grid(accent, band, [&](glm::vec3 p) { return glm::vec3(0.f, p.y, p.z); });
    }
  }

  // Arch liners behind the wheels, so nothing shows through the car; deep in the arch, dark.
  const float ra = s.wheel_radius + 0.08f, wc = s.ground + s.wheel_radius;
  const int arch_seg = coarse ? 4 : 6;
  const std::size_t liners = m.vertex_count();
  for (float axle : {s.front_axle, s.rear_axle})
    for (float side : {-1.f, 1.f}) {
      const float x = side * std::max(0.1f, s.track_half_width - s.wheel_width * 0.5f - 0.04f);
      std::vector<glm::vec3> ring;
      for (int i = 0; i <= arch_seg; ++i) {
        const float a = glm::pi<float>() * float(i) / float(arch_seg);
        ring.push_back({x, wc + std::sin(a) * ra, axle + std::cos(a) * ra});
      }
      m.fan(trim, {x, wc, axle}, ring, {side, 0.f, 0.f});
    }
  m.occlude(liners, [](glm::vec3, glm::vec3) { return 0.6f; });

  // Mirrors on the doors at the windscreen's foot.
  if (s.mirrors && !coarse)
    for (float side : {-1.f, 1.f}) {
      const float d = ws0 + 0.12f, x = side * (L.half_width(d) + 0.1f), y = L.shoulder_y(d) + 0.1f;
      m.box(paint, {x, y, L.z(d)}, {0.16f, 0.12f, 0.09f}, 0.025f);
      m.box(trim, {x - side * 0.07f, y - 0.05f, L.z(d) + 0.01f}, {0.1f, 0.03f, 0.05f}, 0.f);
    }
  if (s.spoiler) {
    const float d = L.len - 0.18f, y = L.top_y(d) + 0.16f, w = L.half_width(d) - 0.1f;
    m.box(paint, {0.f, y, L.z(d)}, {2.f * w, 0.05f, 0.26f}, 0.02f * small_bevel);
    for (float side : {-1.f, 1.f}) m.box(trim, {side * (w - 0.15f), y - 0.08f, L.z(d)}, {0.05f, 0.14f, 0.1f}, 0.f);
  }
  if (s.roof_mount) {
    const glm::vec3 at = roof_mount_position(s), size = roof_mount_size(s);
    m.box(trim, at + glm::vec3(0.f, 0.02f, 0.f), {size.x + 0.06f, 0.05f, size.z + 0.04f}, 0.015f * small_bevel);
  }

  // The body shades what is low on it: the sills darken toward the road, the underside sees
  // only the road in the car's own shade, and the arches are dark round the wheels.
  const float sill = s.ground + s.clearance, belt = s.ground + std::max(s.belt_height, s.clearance + 0.2f);
  m.occlude(0, [&](glm::vec3 p, glm::vec3 n) {
    const float low = 0.62f + 0.38f * std::clamp((p.y - sill) / (0.7f * (belt - sill)), 0.f, 1.f);
    const float under = 1.f - 0.55f * std::max(-n.y, 0.f);
    float arch = 1.f;
    for (float axle : {s.front_axle, s.rear_axle}) {
      if (n.y > 0.5f) break;  // the hood and wings over the wheels are open to the sky
      const float dist = glm::length(glm::vec2(p.y - wc, p.z - axle));
      arch = std::min(arch, 0.55f + 0.45f * std::clamp((dist - ra * 0.85f) / 0.3f, 0.f, 1.f));
    }
    return low * under * arch;
  });
  return m.finish();
}

MeshData build_wheel(const WheelSpec& w, bool coarse) {
  Model m(wheel_slots);
  const int seg = coarse ? 8 : 10;
  const float R = std::max(w.radius, 0.05f), hw = std::max(w.width, 0.02f) * 0.5f;
  const float sh = std::min(0.05f, hw * 0.4f), rim_r = R * 0.64f;
  // The tyre: sidewall, shoulder, tread, shoulder, sidewall.
  const glm::vec2 prof[6] = {{rim_r, -hw}, {R - sh, -hw}, {R, -hw + sh}, {R, hw - sh}, {R - sh, hw}, {rim_r, hw}};
  const glm::vec2 nor[6] = {{0, -1}, {0.5f, -0.8f}, {1, -0.25f}, {1, 0.25f}, {0.5f, 0.8f}, {0, 1}};
  const std::vector<int> rows = coarse ? std::vector<int>{0, 2, 3, 5} : std::vector<int>{0, 1, 3, 4, 5};
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const int a = rows[i], k = rows[i + 1];
    m.ring_band(tyre, prof[a].x, prof[a].y, prof[k].x, prof[k].y, glm::normalize(nor[a] + nor[k]), seg);
  }
  // Each face: the rim's lip, a dark recess, spokes and the hub.
  for (float side : {-1.f, 1.f}) {
    const float face = side * (hw - 0.01f), deep = side * (hw - 0.06f);
    m.ring_band(rim, rim_r, side * hw, rim_r * 0.82f, face, {0.2f, side}, seg);
    // The rim's recess and the dark disc at its bottom are in the shade of its lip.
    const std::size_t recess = m.vertex_count();
    m.ring_band(rim, rim_r * 0.82f, face, rim_r * 0.82f, deep, {-1.f, 0.f}, seg);
    std::vector<glm::vec3> ring;
    for (int i = 0; i < seg; ++i) {
      const float a = tau * float(i) / float(seg);
      ring.push_back({deep, std::cos(a) * rim_r * 0.82f, std::sin(a) * rim_r * 0.82f});
    }
    m.fan(tyre, {deep, 0.f, 0.f}, ring, {side, 0.f, 0.f});
    m.occlude(recess, [&](glm::vec3 p, glm::vec3) { return std::abs(p.x) < std::abs(face) - 0.01f ? 0.6f : 0.85f; });
    if (!coarse) {
      const float sx = side * (hw - 0.035f);
      for (int i = 0; i < w.spokes; ++i) {
        const float a = tau * float(i) / float(std::max(w.spokes, 1));
        const glm::vec3 radial(0.f, std::cos(a), std::sin(a)), across(0.f, -std::sin(a), std::cos(a));
        const float half = R * 0.07f;
        const glm::vec3 p0 = glm::vec3(sx, 0.f, 0.f) + radial * (R * 0.1f),
                        p1 = glm::vec3(sx, 0.f, 0.f) + radial * (rim_r * 0.84f);
        m.quad_facing(rim, p0 - across * half, p1 - across * half * 1.2f, p1 + across * half * 1.2f, p0 + across * half,
                      {side, 0.f, 0.f});
      }
    }
    std::vector<glm::vec3> hub;
    const int hs = coarse ? 6 : 8;
    for (int i = 0; i < hs; ++i) {
      const float a = tau * float(i) / float(hs);
      hub.push_back({side * (hw - 0.025f), std::cos(a) * R * 0.16f, std::sin(a) * R * 0.16f});
    }
    m.fan(rim, {side * (hw - 0.015f), 0.f, 0.f}, hub, {side, 0.f, 0.f});
  }
  return m.finish();
}

MeshData build_lamp(glm::vec3 size) {
  MeshBuilder b;
  b.bevelled_box(glm::vec3(0.f), size, std::min({size.x, size.y, size.z}) * 0.25f);
  return b.finish();
}

std::shared_ptr<const MeshAsset> body_mesh(const std::string& name, const BodySpec& s) {
  return MeshAsset::make(name, build_body(s, false), build_body(s, true));
}

std::shared_ptr<const MeshAsset> wheel_mesh(const std::string& name, const WheelSpec& w) {
  return MeshAsset::make(name, build_wheel(w, false), build_wheel(w, true));
}

std::shared_ptr<const MeshAsset> lamp_mesh(const std::string& name, glm::vec3 size) {
  return MeshAsset::make(name, build_lamp(size));
}

glm::vec3 roof_mount_position(const BodySpec& s) {
  const Loft L(s);
  const float d = lerp(L.top[3].x, L.top[4].x, 0.3f);
  return {0.f, L.top_y(d), L.z(d)};
}

glm::vec3 roof_mount_size(const BodySpec& s) { return {std::min(1.3f, s.width * 0.62f), 0.13f, 0.28f}; }

}  // namespace engine::modeller
