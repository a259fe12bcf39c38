#pragma once
// Light that lights nothing: an additive glow drawn in one batch with the pools under point
// lights. A pool lies on the road round a point in its object's frame (a headlight's beam
// ahead of a car, the pool under a street lamp); a halo faces the camera (a lit lamp seen
// from afar). None of them takes one of the four point lights.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

enum class GlowKind { pool, halo };

class LightGlow : public Component {
 public:
  GlowKind kind = GlowKind::pool;
  glm::vec2 size{4.f, 4.f};  // metres: a pool across and along its object, a halo's width (x)
  glm::vec3 offset{0.f};     // the centre, in the object's frame (a pool drops to the road)
  glm::vec3 color{0.3f};     // added light, premultiplied
  // A halo's lamp shines this way, in its object's frame (a headlight: forward): seen from
  // behind or from the side it gives no glow, as the lamp's face is turned away. Zero for a
  // lamp that glows every way round.
  glm::vec3 facing{0.f};
};

}  // namespace engine
