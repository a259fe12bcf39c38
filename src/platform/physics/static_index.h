#pragma once
// Internal to the physics package. The fixed colliders on a grid over the ground plane, so that
// casts that meet only scenery (cameras, sight lines) test the few colliders near their path
// instead of walking Bullet's whole broadphase, which holds every moving body as well.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::physics_detail {

struct BodyRec;

class StaticIndex {
 public:
  explicit StaticIndex(float cell_size = 16.f) : cell_(cell_size) {}

  // The body's collision object as Bullet has it now (pose and shape).
  void add(BodyRec& r);
  void remove(BodyRec& r);
  void moved(BodyRec& r);

  // Every indexed body that a sphere of radius `pad` swept from a to b may touch (a ray when
  // `pad` is 0), each once. Bodies the sweep plainly misses are left out; what is left may miss.
  template <class F>
  void each_near(const btVector3& a, const btVector3& b, float pad, F&& f) {
    if (++stamp_ == 0) {  // wrapped: no entry may keep a stamp that could match again
      for (Entry& e : entries_) e.stamp = 0;
      stamp_ = 1;
    }
    auto visit = [&](std::uint32_t slot) {
      Entry& e = entries_[slot];
      if (e.stamp == stamp_) return;
      e.stamp = stamp_;
      if (e.plane ? !reaches_plane(e, a, b, pad) : !meets_box(a, b, e.lo, e.hi, pad + slack)) return;
      f(*e.rec);
    };
    for (std::uint32_t slot : large_) visit(slot);
    const btVector3 margin(pad, pad, pad);
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    const Cells c = cells_of(lo - margin, hi + margin);
    if (c.count() > max_query_cells) {
      // A query this wide gains nothing from the grid.
      for (std::uint32_t slot = 0; slot < entries_.size(); ++slot)
        if (entries_[slot].rec && !entries_[slot].large) visit(slot);
      return;
    }
    for (int x = c.x0; x <= c.x1; ++x)
      for (int z = c.z0; z <= c.z1; ++z) {
        auto it = grid_.find(key(x, z));
        if (it == grid_.end()) continue;
        for (std::uint32_t slot : it->second) visit(slot);
      }
  }

  std::size_t size() const { return entries_.size() - free_.size(); }

 private:
  struct Entry {
    BodyRec* rec = nullptr;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    bool large = false;
    bool plane = false;  // an endless plane: n . p = d, n pointing out of it
    btVector3 normal{0, 1, 0};
    float d = 0.f;
    std::uint32_t stamp = 0;
  };
  static bool reaches_plane(const Entry& e, const btVector3& a, const btVector3& b, float pad) {
    // Both ends further out than the sphere's radius (and the collision margins): the whole
    // sweep is.
    const float out = pad + slack;
    return !(e.normal.dot(a) - e.d > out && e.normal.dot(b) - e.d > out);
  }
  static bool meets_box(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi, float pad);
  struct Cells {
    int x0, z0, x1, z1;
    long long count() const { return (long long)(x1 - x0 + 1) * (z1 - z0 + 1); }
  };
  // Colliders over more cells than this (the ground, a plane) are tested by every query.
  static constexpr long long max_cells = 256;
  static constexpr long long max_query_cells = 1024;
  // More than Bullet's collision margins, so that the quick tests never drop a touch.
  static constexpr float slack = 0.1f;

  static std::int64_t key(int x, int z) { return (std::int64_t(x) << 32) ^ std::uint32_t(z); }
  Cells cells_of(const btVector3& lo, const btVector3& hi) const;
  void place(std::uint32_t slot);
  void unplace(std::uint32_t slot);

  float cell_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> large_;
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> grid_;
  std::unordered_map<const BodyRec*, std::uint32_t> slot_of_;
  std::uint32_t stamp_ = 0;
};

}  // namespace engine::physics_detail
