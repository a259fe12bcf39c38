#pragma once
// A cloud of short-lived sprites (smoke, flames, sparks, dust): each particle is born at the
// emitter's object (or where emit_at puts it), flies, slows, grows or shrinks, fades through its
// colours and dies at the end of its life. Particles live in world space, so smoke stays behind
// a car that drives on. The simulation runs headless; only the window build draws them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/random.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.f};
  glm::vec3 velocity{0.f};
  float age = 0.f;
  float life = 1.f;
  float size_scale = 1.f;
  float spin = 0.f;  // a fixed turn of its sprite, so neighbours do not look alike
};

class ParticleEmitter : public Behaviour {
 public:
  // Born per second at the object (plus `offset` in its frame) while enabled; 0: only bursts.
  float rate = 0.f;
  glm::vec3 offset{0.f};
  float life_min = 1.f, life_max = 2.f;      // seconds
  glm::vec3 velocity{0.f, 1.f, 0.f};         // at birth, world axes
  float spread = 0.5f;                       // m/s of random velocity added each way
  glm::vec3 acceleration{0.f};               // gravity (sparks) or lift (smoke)
  float drag = 0.f;                          // share of the velocity lost per second
  float size_start = 0.5f, size_end = 1.5f;  // metres across
  glm::vec4 color_start{1.f}, color_end{1.f, 1.f, 1.f, 0.f};
  bool additive = false;  // glows (flames, sparks) add light; smoke and dust cover
  std::size_t max_particles = 256;

  // `count` particles at `position`, moving with `base_velocity` plus the emitter's own.
  void emit_at(glm::vec3 position, glm::vec3 base_velocity, int count);
  // Ages, moves and ends particles, and emits `rate * dt` more at `origin` (fractions carry over).
  void step(float dt, glm::vec3 origin);
  void clear() { particles_.clear(); }
  void seed(std::uint32_t s) { random_.seed(s); }

  const std::vector<Particle>& particles() const { return particles_; }
  // How far through its life a particle is, 0..1, and what it looks like then.
  static float progress(const Particle& p) { return p.life > 0.f ? glm::clamp(p.age / p.life, 0.f, 1.f) : 1.f; }
  float size_of(const Particle& p) const;
  glm::vec4 color_of(const Particle& p) const;

  void on_frame() override;
  void on_disable() override;

 private:
  std::vector<Particle> particles_;
  float owed_ = 0.f;
  Random random_{0x5eedu};
};

}  // namespace engine
