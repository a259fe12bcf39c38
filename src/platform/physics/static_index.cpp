/*
 * Files fixed bodies by their world boxes in a hash grid over x and z, so that a sweep tests only
 * those in the cells it crosses. Each body owns a slot in entries_, and the grid cells and large_
 * hold slot numbers. The box stored by place() is also what unplace() finds those cells from, so a
 * body whose pose or shape changed needs moved() before queries see it there.
 */
#include "platform/physics/static_index.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_bridge.h"

namespace engine::physics_detail {

namespace {

// Far enough out that no game coordinate reaches it, near enough that cell counts stay exact.
constexpr double cell_limit = 1 << 28;

int cell_index(float v, float cell) {
  const double c = std::floor(double(v) / double(cell));
  // The clamp keeps the cast to int defined and the cell spans in count() within int.
  if (!(c > -cell_limit)) return -int(cell_limit);  // also NaN
  if (c > cell_limit) return int(cell_limit);
  return int(c);
}

}  // namespace

bool StaticIndex::meets_box(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi, float pad) {
  // The segment against the box grown by the radius, slab by slab.
  float t0 = 0.f, t1 = 1.f;
  for (int i = 0; i < 3; ++i) {
    const float from = a[i], step = b[i] - a[i];
    const float l = lo[i] - pad, h = hi[i] + pad;
    if (std::fabs(step) < 1e-12f) {
      if (from < l || from > h) return false;
      continue;
    }
    float ta = (l - from) / step, tb = (h - from) / step;
    if (ta > tb) std::swap(ta, tb);
    // From x = 0 to 10 against a grown slab of 3 to 7, t is 0.3 to 0.7; another axis giving 0.8 to
    // 0.9 leaves t0 > t1, a miss.
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

StaticIndex::Cells StaticIndex::cells_of(const btVector3& lo, const btVector3& hi) const {
  return {cell_index(lo.x(), cell_), cell_index(lo.z(), cell_), cell_index(hi.x(), cell_), cell_index(hi.z(), cell_)};
}

void StaticIndex::add(BodyRec& r) {
  if (slot_of_.count(&r)) {
    moved(r);
    return;
  }
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = std::uint32_t(entries_.size());
    entries_.emplace_back();
  }
  // Also resets the stamp to 0, which no query uses, so a reused slot never counts as already
  // visited.
  entries_[slot] = Entry{};
  entries_[slot].rec = &r;
  slot_of_[&r] = slot;
  place(slot);
}

void StaticIndex::remove(BodyRec& r) {
  auto it = slot_of_.find(&r);
  if (it == slot_of_.end()) return;
  const std::uint32_t slot = it->second;
  unplace(slot);
  // The null marks the slot free for each_near's walk over all entries.
  entries_[slot].rec = nullptr;
  free_.push_back(slot);
  slot_of_.erase(it);
}

void StaticIndex::moved(BodyRec& r) {
  auto it = slot_of_.find(&r);
  if (it == slot_of_.end()) return;
  // Must come first: place() overwrites the old box.
  unplace(it->second);
  place(it->second);
}

void StaticIndex::place(std::uint32_t slot) {
  Entry& e = entries_[slot];
  const btCollisionObject& body = *e.rec->body;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), e.lo, e.hi);
  e.plane = false;
  if (body.getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE) {
    const auto& plane = static_cast<const btStaticPlaneShape&>(*body.getCollisionShape());
    const btTransform& tr = body.getWorldTransform();
    e.plane = true;
    e.normal = tr.getBasis() * plane.getPlaneNormal();
    // With constant 0, normal +y and origin y = 2, d is 2.
    e.d = plane.getPlaneConstant() + e.normal.dot(tr.getOrigin());
  }
  const Cells c = cells_of(e.lo, e.hi);
  // 16 by 16 cells still go in the grid; 17 by 16 do not.
  e.large = c.count() > max_cells;
  if (e.large) {
    large_.push_back(slot);
    return;
  }
  for (int x = c.x0; x <= c.x1; ++x)
    for (int z = c.z0; z <= c.z1; ++z) grid_[key(x, z)].push_back(slot);
}

void StaticIndex::unplace(std::uint32_t slot) {
  const Entry& e = entries_[slot];
  auto drop = [slot](std::vector<std::uint32_t>& v) {
    auto at = std::find(v.begin(), v.end(), slot);
    if (at == v.end()) return;
    *at = v.back();
    v.pop_back();
  };
  if (e.large) {
    drop(large_);
    return;
  }
  const Cells c = cells_of(e.lo, e.hi);
  for (int x = c.x0; x <= c.x1; ++x)
    for (int z = c.z0; z <= c.z1; ++z) {
      auto it = grid_.find(key(x, z));
      if (it == grid_.end()) continue;
      drop(it->second);
      // Keeps emptied cells from piling up as bodies move.
      if (it->second.empty()) grid_.erase(it);
    }
}

}  // namespace engine::physics_detail
