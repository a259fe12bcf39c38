#pragma once
// The game's particle looks, each set once here so every car and wreck smokes alike.
#include "platform/effects/particle_emitter.h"

namespace engine::particle_looks {

void tyre_smoke(ParticleEmitter& e);
void sparks(ParticleEmitter& e);
void dust(ParticleEmitter& e);
void engine_smoke(ParticleEmitter& e);
void wreck_smoke(ParticleEmitter& e);
void fire(ParticleEmitter& e);

}  // namespace engine::particle_looks
