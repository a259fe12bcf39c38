/*
 * Each frame asks the sound manager whether the siren is playing, combines that with whether this
 * car is the active one, and sets the lamps and light to match. No flash timer is kept: the phase
 * comes straight from the clock.
 */
#include "gameplay/PoliceLightBar.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/vehicle/active_vehicle.h"

namespace {
const glm::vec3 red_glow{1.6f, 0.1f, 0.1f};
const glm::vec3 blue_glow{0.1f, 0.3f, 1.8f};
const glm::vec3 dark{0.05f, 0.05f, 0.05f};
}  // namespace

void PoliceLightBar::on_frame() {
  bool siren = false;
  if (SoundManager* s = SoundManager::Instance.get())
    if (auto* src = s->aud_Police_siren.get()) siren = src->is_playing();
  flashing_ = siren && engine::ActiveVehicle::get() == &object();
  // Real time, so the bar keeps its beat whatever the game's time scale.
  const bool phase = flashing_ && std::fmod(engine().real_time() * flashes_per_second, 1.0) < 0.5;
  // At 3 flashes per second, 0.1 s gives 0.3 and lights red, while 0.2 s gives 0.6 and lights
  // blue.
  if (auto* r = red.get()) r->material().emission = flashing_ && phase ? red_glow : dark;
  if (auto* b = blue.get()) b->material().emission = flashing_ && !phase ? blue_glow : dark;
  if (auto* l = glow.get()) {
    if (l->enabled() != flashing_) l->set_enabled(flashing_);
    l->color = phase ? glm::vec3(1.f, 0.12f, 0.1f) : glm::vec3(0.15f, 0.3f, 1.f);
  }
}
