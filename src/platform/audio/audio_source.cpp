#include "platform/audio/audio_source.h"

#include <map>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace engine {

void AudioSource::play() {
  if (!active_and_enabled()) return;
  playing_ = true;
  started_ = engine().real_ticks();
  Audio::backend().play(*this, clip, false);
}

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  Audio::backend().stop(*this);
}

void AudioSource::play_one_shot(const std::string& other) {
  if (!active_and_enabled()) return;
  Audio::backend().play(*this, other, true);
}

bool AudioSource::is_playing() const {
  if (!playing_) return false;
  if (loop) return true;
  return engine().real_ticks() - started_ < to_ticks(ClipLibrary::length(clip));
}

void AudioSource::refresh_state() {
  if (!active_and_enabled()) stop();
}

void NullAudio::play(AudioSource& s, const std::string& clip, bool one_shot) {
  played.push_back({s.object().name, clip, one_shot});
}

void NullAudio::stop(AudioSource& s) { stopped.push_back(s.object().name); }

namespace {
std::unique_ptr<AudioBackend>& slot() {
  static std::unique_ptr<AudioBackend> b = std::make_unique<NullAudio>();
  return b;
}
std::map<std::string, Clip, std::less<>>& clips() {
  static std::map<std::string, Clip, std::less<>> c;
  return c;
}
}  // namespace

AudioBackend& Audio::backend() { return *slot(); }
void Audio::set_backend(std::unique_ptr<AudioBackend> b) { slot() = b ? std::move(b) : std::make_unique<NullAudio>(); }
NullAudio* Audio::null_backend() { return dynamic_cast<NullAudio*>(slot().get()); }

void ClipLibrary::put(const std::string& name, Clip clip) { clips()[name] = std::move(clip); }
const Clip* ClipLibrary::get(std::string_view name) {
  auto it = clips().find(name);
  return it == clips().end() ? nullptr : &it->second;
}
float ClipLibrary::length(std::string_view name) {
  const Clip* c = get(name);
  return c ? c->seconds() : 1.f;
}
std::vector<std::string> ClipLibrary::names() {
  std::vector<std::string> out;
  for (auto& [n, c] : clips()) out.push_back(n);
  return out;
}

}  // namespace engine
