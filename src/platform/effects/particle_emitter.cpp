/*
 * Simulates a small cloud of particles on the CPU. Each frame step moves and ages the living ones,
 * removes the dead and then emits new ones through emit_at, which outside callers also use for
 * bursts. Disabling the emitter drops them all.
 */
#include "platform/effects/particle_emitter.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace engine {

void ParticleEmitter::emit_at(glm::vec3 position, glm::vec3 base_velocity, int count) {
  for (int i = 0; i < count; ++i) {
    // Oldest means furthest through its life, not longest alive: 1 s into 1.2 s goes before 2 s
    // into 4 s.
    if (particles_.size() >= max_particles) {
      // Full: the oldest makes room, so a long burst keeps its newest sparks.
      auto oldest = std::max_element(particles_.begin(), particles_.end(),
                                     [](const Particle& a, const Particle& b) { return progress(a) < progress(b); });
      // Reached when max_particles is 0 and there is nothing to remove.
      if (oldest == particles_.end()) return;
      particles_.erase(oldest);
    }
    Particle p;
    p.position = position;
    p.velocity = base_velocity + velocity +
                 glm::vec3(random_.float_in(-spread, spread), random_.float_in(-spread, spread),
                           random_.float_in(-spread, spread));
    p.life = random_.float_in(std::min(life_min, life_max), std::max(life_min, life_max));
    if (p.life <= 0.f) continue;
    p.size_scale = random_.float_in(0.75f, 1.25f);
    p.spin = random_.float_in(0.f, 6.2831853f);
    particles_.push_back(p);
  }
}

void ParticleEmitter::step(float dt, glm::vec3 origin) {
  if (dt < 0.f) dt = 0.f;
  // Clamped at 0 so that strong drag over a long frame stops a particle instead of reversing it.
  const float keep = std::max(0.f, 1.f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + acceleration * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (rate > 0.f) {
    // A rate of 18 at 60 frames a second owes 0.3 a frame, so the fourth frame emits one and
    // carries 0.2 on.
    owed_ += rate * dt;
    const int n = int(owed_);
    owed_ -= float(n);
    emit_at(origin, glm::vec3(0.f), n);
  } else {
    owed_ = 0.f;
  }
}

float ParticleEmitter::size_of(const Particle& p) const {
  return glm::mix(size_start, size_end, progress(p)) * p.size_scale;
}

glm::vec4 ParticleEmitter::color_of(const Particle& p) const { return glm::mix(color_start, color_end, progress(p)); }

void ParticleEmitter::on_frame() {
  const Transform& t = transform();
  step(engine().delta_time(), t.position() + t.rotation() * offset);
}

void ParticleEmitter::on_disable() {
  particles_.clear();
  owed_ = 0.f;
}

}  // namespace engine
