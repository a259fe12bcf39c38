/*
 * Turns play and stop requests into mixer voices and keeps those voices in step with their
 * sources. play fetches a converted clip, starts a voice and records the pair in playing_; update
 * then works out the listener's motion and steers the surviving voices by it. One mutex covers the
 * voice list, clip cache, listener and mixer, because render may run on another thread. clip and
 * steer take no lock themselves: the mutex is not recursive, so their callers must already hold
 * it.
 */
#include "platform/audio/mixing_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace engine {
namespace {

// Faster than this between two frames is a teleport (a respawn, a scene load), not motion.
constexpr float max_motion = 150.f;  // m/s

glm::vec3 where(const AudioSource& s) {
  if (Object* e = s.emitter.get()) return e->transform.position();
  return s.object().transform.position();
}

}  // namespace

MixingAudio::MixingAudio(int sample_rate) : mixer_(sample_rate) {}

// Converts a clip on first use and shares the result between voices. A clip without samples counts
// as missing, and the cached null keeps its error to one log line per name. Dividing by 32768 maps
// -32768 to -1 and 16384 to 0.5.
std::shared_ptr<const MixClip> MixingAudio::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<const MixClip> made;  // a missing clip stays null and is not looked up again
  const Clip* c = ClipLibrary::get(name);
  if (!c || c->samples.empty()) {
    log_error("audio: no clip \"" + name + "\"");
  } else {
    auto m = std::make_shared<MixClip>();
    m->sample_rate = c->sample_rate;
    m->samples.reserve(c->samples.size());
    for (std::int16_t v : c->samples) m->samples.push_back(float(v) / 32768.f);
    made = std::move(m);
  }
  clips_[name] = made;
  return made;
}

void MixingAudio::play(AudioSource& source, const std::string& name, bool one_shot) {
  std::lock_guard lock(m_);
  auto c = clip(name);
  // Leaving before the stop below means a missing name does not cut off what the source is already
  // playing.
  if (!c) return;
  if (!one_shot && source.backend_channel >= 0) {  // a source plays one clip at a time
    mixer_.stop(source.backend_channel);
    std::erase_if(playing_, [&](const Playing& p) { return p.voice == source.backend_channel; });
    source.backend_channel = -1;
  }
  const int voice = mixer_.start(std::move(c), !one_shot && source.loop, source.bus);
  if (voice < 0) return;
  playing_.push_back({.source = Ref<AudioSource>(source), .voice = voice});
  // Must happen before the lock is released, or render could start the voice at default gain. With
  // dt at 0 no doppler is worked out; a spatial source's position is just noted for the next
  // update.
  steer(playing_.back(), 0.f);
  // One-shots leave backend_channel alone, so they overlap the source's main clip and stop() does
  // not reach them.
  if (!one_shot) source.backend_channel = voice;
}

void MixingAudio::stop(AudioSource& source) {
  std::lock_guard lock(m_);
  const int voice = source.backend_channel;
  source.backend_channel = -1;
  if (voice < 0) return;
  mixer_.stop(voice);
  // Dropping the entry now also keeps steer from raising the gain again while the mixer fades the
  // voice out.
  std::erase_if(playing_, [&](const Playing& p) { return p.voice == voice; });
}

void MixingAudio::set_listener_volume(float volume) {
  std::lock_guard lock(m_);
  mixer_.set_master(volume);
}

void MixingAudio::set_listener(const Listener& l) {
  std::lock_guard lock(m_);
  listener_ = l;
  has_listener_ = true;
  listener_told_ = true;
}

bool MixingAudio::listener(Listener& out) const {
  std::lock_guard lock(m_);
  if (has_listener_) out = listener_;
  return has_listener_;
}

void MixingAudio::steer(Playing& p, float dt) {
  const AudioSource* s = p.source.get();
  if (!s) return;
  float gain = std::max(0.f, s->volume), pitch = s->pitch, pan = 0.f;
  if (s->spatial && has_listener_) {
    const glm::vec3 pos = where(*s);
    const glm::vec3 d = pos - listener_.position;
    const float dist = glm::length(d);
    const float near = std::max(0.1f, s->min_distance);
    // With min_distance 5, a source 20 away keeps 5 / 20 = 0.25 of its gain.
    gain *= near / std::max(near, dist);  // inverse distance beyond the near zone
    if (dist > 1e-3f) {
      const glm::vec3 dir = d / dist;
      const glm::vec3 right = listener_.rotation * glm::vec3(1.f, 0.f, 0.f);
      // Close by the sound surrounds the listener; only further off does it sit to one side.
      pan = glm::dot(dir, right) * std::min(1.f, dist / near) * 0.8f;
      if (dt > 0.f && p.placed) {
        const glm::vec3 v = (pos - p.last) / dt;
        if (glm::length(v) < max_motion) {
          // Closing in raises the pitch, moving off lowers it.
          const float away = glm::dot(v - listener_velocity_, dir);
          // Both velocities are below max_motion, so away stays above -300 and the divisor above
          // zero. Closing in at 34.3 m/s gives 343 / 308.7, about 1.11; the half step below then
          // moves doppler from 1 to about 1.056.
          const float shift = std::clamp(speed_of_sound / (speed_of_sound + away), 0.7f, 1.4f);
          p.doppler += (shift - p.doppler) * 0.5f;
        }
      }
    }
    p.last = pos;
    p.placed = true;
    pitch *= p.doppler;
  }
  mixer_.set(p.voice, gain, pitch, pan);
}

void MixingAudio::update() {
  std::lock_guard lock(m_);
  Engine* e = Engine::current_or_null();
  const float dt = e ? e->real_delta_time() : 0.f;
  // While an engine exists, this replaces the volume last passed to set_listener_volume.
  if (e) mixer_.set_master(e->listener_volume());
  if (!listener_told_) {  // the scene has no ears now (a menu): every source sounds as it is
    has_listener_ = false;
    listener_placed_ = false;
    listener_velocity_ = glm::vec3(0.f);
  }
  // set_listener has to be called again before the next update, or the listener is dropped there.
  listener_told_ = false;
  if (has_listener_) {
    if (listener_placed_ && dt > 0.f) {
      const glm::vec3 v = (listener_.position - listener_last_) / dt;
      // A jump counts as standing still, so a respawn does not bend the pitch of spatial sources.
      listener_velocity_ = glm::length(v) < max_motion ? v : glm::vec3(0.f);
    }
    listener_last_ = listener_.position;
    listener_placed_ = true;
  }
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (!it->source || !mixer_.playing(it->voice)) {
      // Its source was destroyed while it played, or a one-shot ran out.
      mixer_.stop(it->voice);
      it = playing_.erase(it);
      continue;
    }
    steer(*it, dt);
    ++it;
  }
}

void MixingAudio::render(std::int16_t* out, int frames) {
  std::lock_guard lock(m_);
  mixer_.render(out, frames);
}

void MixingAudio::render(float* out, int frames) {
  std::lock_guard lock(m_);
  mixer_.render(out, frames);
}

std::size_t MixingAudio::voices() const {
  std::lock_guard lock(m_);
  return mixer_.voices();
}

float MixingAudio::music_gain() const {
  std::lock_guard lock(m_);
  return mixer_.music_gain();
}

}  // namespace engine
