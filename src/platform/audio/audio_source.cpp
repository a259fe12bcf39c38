/*
 * Sources keep only whether and when they were started, and pass plays and stops to the backend of
 * their engine. Backend and clips both live in the engine's services, reached through slot() and
 * clips(), so each engine has its own set. is_playing() does not ask the backend: it compares the
 * time since the start with the clip's length from ClipLibrary.
 */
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
  Audio::backend(engine()).play(*this, clip, false);
}

void AudioSource::stop() {
  // A clip that ran out leaves playing_ set, so a stop after its end still reaches the backend;
  // after nothing but one-shots it does not.
  if (!playing_) return;
  playing_ = false;
  Audio::backend(engine()).stop(*this);
}

void AudioSource::play_one_shot(const std::string& other) {
  if (!active_and_enabled()) return;
  Audio::backend(engine()).play(*this, other, true);
}

bool AudioSource::is_playing() const {
  if (!playing_) return false;
  if (loop) return true;
  // A clip of 11025 samples at 22050 Hz counts as playing for 0.5 s, a missing one for 1 s.
  return engine().real_ticks() - started_ < to_ticks(ClipLibrary::length(engine(), clip));
}

void AudioSource::refresh_state() {
  if (!active_and_enabled()) stop();
}

void NullAudio::play(AudioSource& s, const std::string& clip, bool one_shot) {
  played.push_back({s.object().name, clip, one_shot});
}

void NullAudio::stop(AudioSource& s) { stopped.push_back(s.object().name); }

namespace {

// One engine's backend.
struct AudioOutput {
  std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudio>();
};

// One engine's clips. A clip never changes once put, so engines may hold the same one.
struct Clips {
  // std::less<> lets get() look up a string_view without building a string.
  std::map<std::string, std::shared_ptr<const Clip>, std::less<>> by_name;
};

std::unique_ptr<AudioBackend>& slot(Engine& e) { return e.services().get<AudioOutput>().backend; }
auto& clips(Engine& e) { return e.services().get<Clips>().by_name; }

}  // namespace

AudioBackend& Audio::backend() { return backend(Engine::current()); }
AudioBackend& Audio::backend(Engine& e) { return *slot(e); }
void Audio::set_backend(std::unique_ptr<AudioBackend> b) {
  // Null installs a fresh NullAudio, so the slot is never left empty and backend() can dereference
  // it.
  slot(Engine::current()) = b ? std::move(b) : std::make_unique<NullAudio>();
}
NullAudio* Audio::null_backend() { return dynamic_cast<NullAudio*>(slot(Engine::current()).get()); }

void ClipLibrary::put(const std::string& name, Clip clip) { put(name, std::make_shared<const Clip>(std::move(clip))); }
void ClipLibrary::put(const std::string& name, std::shared_ptr<const Clip> clip) {
  auto& c = clips(Engine::current());
  if (clip) c[name] = std::move(clip);
  else c.erase(name);
}
const Clip* ClipLibrary::get(std::string_view name) { return get(Engine::current(), name); }
const Clip* ClipLibrary::get(Engine& e, std::string_view name) {
  auto& c = clips(e);
  auto it = c.find(name);
  // The library keeps ownership: the pointer dies when put() replaces or removes the clip, unless
  // another owner still holds it.
  return it == c.end() ? nullptr : it->second.get();
}
float ClipLibrary::length(std::string_view name) { return length(Engine::current(), name); }
float ClipLibrary::length(Engine& e, std::string_view name) {
  const Clip* c = get(e, name);
  return c ? c->seconds() : 1.f;
}
std::vector<std::string> ClipLibrary::names() {
  std::vector<std::string> out;
  for (auto& [n, c] : clips(Engine::current())) out.push_back(n);
  return out;
}

}  // namespace engine
