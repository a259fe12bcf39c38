#include "platform/render/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"

namespace engine::render {
namespace {

int mix_volume(float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudio::MixerAudio(int freq, std::uint16_t format, int channels) : freq_(freq), format_(format), channels_(channels) {
  owners_.resize(std::size_t(Mix_AllocateChannels(32)));
}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::play(AudioSource& source, const std::string& clip, bool one_shot) {
  Mix_Chunk* chunk = get(clip);
  if (!chunk) return;
  if (!one_shot) halt(source);  // a source plays one clip at a time; a one-shot overlaps
  const int loops = !one_shot && source.loop ? -1 : 0;
  int ch = Mix_PlayChannel(-1, chunk, loops);
  if (ch < 0) {  // every channel busy: make room once
    owners_.resize(std::size_t(Mix_AllocateChannels(int(owners_.size()) * 2)));
    ch = Mix_PlayChannel(-1, chunk, loops);
  }
  if (ch < 0) return;
  Mix_Volume(ch, mix_volume(source.volume));
  owners_[std::size_t(ch)] = Ref<AudioSource>(source);
  if (!one_shot) source.backend_channel = ch;
}

void MixerAudio::stop(AudioSource& source) { halt(source); }

void MixerAudio::set_listener_volume(float volume) { Mix_MasterVolume(mix_volume(volume)); }

void MixerAudio::update() {
  if (Engine* e = Engine::current_or_null()) set_listener_volume(e->listener_volume());
  for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
    if (!Mix_Playing(int(ch))) {
      owners_[ch].reset();
      continue;
    }
    if (AudioSource* s = owners_[ch].get()) Mix_Volume(int(ch), mix_volume(s->volume));
    else Mix_HaltChannel(int(ch));
  }
}

void MixerAudio::halt(AudioSource& source) {
  const int ch = source.backend_channel;
  source.backend_channel = -1;
  if (ch < 0 || std::size_t(ch) >= owners_.size() || owners_[std::size_t(ch)].get() != &source) return;
  Mix_HaltChannel(ch);
  owners_[std::size_t(ch)].reset();
}

Mix_Chunk* MixerAudio::get(const std::string& name) {
  if (auto it = chunks_.find(name); it != chunks_.end()) return it->second.chunk;
  Converted& c = chunks_[name];  // a clip that is missing stays null and is not looked up again
  const Clip* clip = ClipLibrary::get(name);
  if (!clip || clip->samples.empty()) {
    log_error("audio: no clip \"" + name + "\"");
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sample_rate, format_, Uint8(channels_), freq_) < 0) {
    log_error(std::string("audio: cannot convert \"") + name + "\": " + SDL_GetError());
    return nullptr;
  }
  const int bytes = int(clip->samples.size() * sizeof(std::int16_t));
  c.data.resize(std::size_t(bytes) * std::size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(c.data.data(), clip->samples.data(), std::size_t(bytes));
  cvt.buf = c.data.data();
  cvt.len = bytes;
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log_error(std::string("audio: cannot convert \"") + name + "\": " + SDL_GetError());
    return nullptr;
  }
  c.data.resize(std::size_t(cvt.needed ? cvt.len_cvt : bytes));
  c.chunk = Mix_QuickLoad_RAW(c.data.data(), Uint32(c.data.size()));
  return c.chunk;
}

std::unique_ptr<MixerAudio> MixerAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    log("audio: no audio device (" + std::string(SDL_GetError()) + "): playing silent");
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
    log("audio: no audio device (" + std::string(Mix_GetError()) + "): playing silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  return std::unique_ptr<MixerAudio>(new MixerAudio(freq, format, channels));
}

}  // namespace engine::render
