/*
 * Gives a prop its box, its fading and the two tests a fader needs. bounds() takes the box out to
 * a world sphere for a cheap first test, while crosses() brings a world segment into the box's
 * frame for the exact one.
 */
#include "platform/core/thin_prop.h"

#include <algorithm>
#include <cmath>

#include "platform/core/mesh_asset.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"

namespace engine {

ThinProp::Box ThinProp::box_of(const MeshData& mesh) {
  if (mesh.vertices.empty()) return {};
  glm::vec3 lo(mesh.vertices.front().position), hi = lo;
  for (const MeshVertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return {(lo + hi) * 0.5f, hi - lo};
}

void ThinProp::show(float share) {
  share = std::clamp(share, 0.f, 1.f);
  // An unchanged share leaves the materials untouched.
  if (share == shown_) return;
  shown_ = share;
  if (auto* mr = object().get<MeshRenderer>())
    for (Material& m : mr->materials) m.color.a = share;
}

bool ThinProp::crosses(glm::vec3 a, glm::vec3 b, float margin) const {
  const Transform& t = transform();
  // In the box's frame, against its sides: the slabs of a ray through an axis-aligned box.
  const glm::vec3 p = t.inverse_transform_point(a) - center, q = t.inverse_transform_point(b) - center;
  // The margin is in world units and the box in local ones: at scale 2, a margin of 0.3 adds 0.15
  // to each side. The floor prevents division by zero.
  const glm::vec3 scale = glm::max(glm::abs(t.local_scale()), glm::vec3(1e-4f));
  const glm::vec3 half = size * 0.5f + glm::vec3(margin) / scale;
  const glm::vec3 d = q - p;
  float enter = 0.f, leave = 1.f;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to this pair of sides never meets them, so it must already lie between
    // them.
    if (std::abs(d[i]) < 1e-7f) {
      if (std::abs(p[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - p[i]) / d[i], t1 = (half[i] - p[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

glm::vec4 ThinProp::bounds() const {
  const glm::mat4 m = transform().world_matrix();
  const glm::vec3 c(m * glm::vec4(center, 1.f));
  const glm::vec3 extent = glm::abs(glm::vec3(m[0])) * size.x + glm::abs(glm::vec3(m[1])) * size.y +
                           glm::abs(glm::vec3(m[2])) * size.z;
  // Half the diagonal of the world-aligned box round the turned one reaches every corner.
  return {c, glm::length(extent) * 0.5f};
}

}  // namespace engine
