/*
 * Each function writes one preset into an existing emitter. Fields it does not name keep their
 * values, so a preset expects a fresh emitter: the first four leave rate alone and suit bursts,
 * while wreck_smoke and fire set it and run by themselves. Each end colour has zero alpha, so
 * particles fade out before they are removed.
 */
#include "platform/effects/particle_looks.h"

namespace engine::particle_looks {

void tyre_smoke(ParticleEmitter& e) {
  e.life_min = 0.9f, e.life_max = 1.6f;
  e.velocity = {0.f, 0.6f, 0.f};
  e.spread = 0.7f;
  e.acceleration = {0.f, 0.4f, 0.f};
  e.drag = 1.5f;
  e.size_start = 0.6f, e.size_end = 2.6f;
  e.color_start = {0.86f, 0.86f, 0.88f, 0.55f};
  e.color_end = {0.9f, 0.9f, 0.92f, 0.f};
  e.max_particles = 160;
}

// Falls under gravity and shrinks, where the smokes rise and grow. The limit of 200 holds two full
// bursts of 80 from a car's collisions.
void sparks(ParticleEmitter& e) {
  e.life_min = 0.35f, e.life_max = 0.8f;
  e.velocity = {0.f, 4.f, 0.f};  // thrown up over the bonnets, where the chase camera sees them
  e.spread = 5.f;
  e.acceleration = {0.f, -9.8f, 0.f};
  e.drag = 0.5f;
  e.size_start = 0.38f, e.size_end = 0.12f;
  e.color_start = {1.f, 0.85f, 0.4f, 1.f};
  e.color_end = {1.f, 0.35f, 0.05f, 0.f};
  e.additive = true;
  e.max_particles = 200;
}

void dust(ParticleEmitter& e) {
  e.life_min = 1.f, e.life_max = 2.f;
  e.velocity = {0.f, 0.8f, 0.f};
  e.spread = 0.9f;
  e.acceleration = {0.f, -0.2f, 0.f};
  e.drag = 1.2f;
  e.size_start = 0.8f, e.size_end = 3.f;
  e.color_start = {0.62f, 0.54f, 0.40f, 0.5f};
  e.color_end = {0.66f, 0.58f, 0.45f, 0.f};
  e.max_particles = 160;
}

// A car emits at most 30 of these a second, so with lives up to 2.2 s about 66 are alive, under
// the limit of 90.
void engine_smoke(ParticleEmitter& e) {
  e.life_min = 1.2f, e.life_max = 2.2f;
  e.velocity = {0.f, 1.4f, 0.f};
  e.spread = 0.35f;
  e.acceleration = {0.f, 0.5f, 0.f};
  e.drag = 0.8f;
  e.size_start = 0.4f, e.size_end = 2.2f;
  e.color_start = {0.22f, 0.22f, 0.23f, 0.6f};
  e.color_end = {0.35f, 0.35f, 0.36f, 0.f};
  e.max_particles = 90;
}

void wreck_smoke(ParticleEmitter& e) {
  // 18 a second living up to 5 s makes at most about 90 at once, so the limit of 100 does not cut
  // the column short.
  e.rate = 18.f;
  e.life_min = 3.f, e.life_max = 5.f;
  e.velocity = {0.f, 1.3f, 0.f};
  e.spread = 0.45f;
  e.acceleration = {0.25f, 0.35f, 0.f};  // a light wind leans the column
  e.drag = 0.35f;
  e.size_start = 1.4f, e.size_end = 5.5f;
  e.color_start = {0.2f, 0.2f, 0.2f, 0.9f};
  e.color_end = {0.45f, 0.45f, 0.46f, 0.f};
  e.max_particles = 100;
}

void fire(ParticleEmitter& e) {
  // 55 a second for at most 0.8 s is about 44 alive, well within 80.
  e.rate = 55.f;
  e.life_min = 0.4f, e.life_max = 0.8f;
  e.velocity = {0.f, 1.8f, 0.f};
  e.spread = 0.6f;
  e.acceleration = {0.f, 1.5f, 0.f};
  e.drag = 0.6f;
  e.size_start = 1.7f, e.size_end = 0.4f;
  e.color_start = {1.f, 0.62f, 0.18f, 1.f};
  e.color_end = {0.9f, 0.18f, 0.02f, 0.f};
  e.additive = true;
  e.max_particles = 80;
}

}  // namespace engine::particle_looks
