/*
 * Plays the software mix through SDL_mixer's music hook. open() sets up the audio subsystem and
 * the device, undoing the earlier steps when a later one fails, and hooks fill() last. From then
 * on SDL's audio thread calls fill(), which has render() make stereo frames and fits them to the
 * device's channels.
 */
#include "platform/render/mixer_audio.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/log.h"

namespace engine::render {

MixerAudio::MixerAudio(int freq, int channels) : MixingAudio(freq), channels_(channels) {}

MixerAudio::~MixerAudio() {
  // Unhooked first, because the hook holds a bare pointer to this object.
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's audio thread: the device asks for `bytes` of 16-bit samples.
void MixerAudio::fill(void* self, unsigned char* stream, int bytes) {
  auto& m = *static_cast<MixerAudio*>(self);
  const int ch = std::max(1, m.channels_);
  // A frame is one sample per channel: 4096 bytes in stereo are 1024 frames.
  const int frames = bytes / int(sizeof(std::int16_t)) / ch;
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  if (ch == 2) {
    m.render(out, frames);
    return;
  }
  m.stereo_.resize(std::size_t(frames) * 2);
  m.render(m.stereo_.data(), frames);
  for (int i = 0; i < frames; ++i) {
    const std::int16_t l = m.stereo_[2 * std::size_t(i)], r = m.stereo_[2 * std::size_t(i) + 1];
    // Mono gets the average, summed as int because 30000 + 20000 would overflow 16 bits; channels
    // past the second stay silent.
    for (int c = 0; c < ch; ++c)
      out[std::size_t(i) * std::size_t(ch) + std::size_t(c)] = ch == 1  ? std::int16_t((int(l) + int(r)) / 2)
                                                               : c == 0 ? l
                                                               : c == 1 ? r
                                                                        : std::int16_t(0);
  }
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
  // The device may settle on another rate or channel count than asked for. Both are passed on to
  // the mix, but fill() writes only 16-bit samples, so another format is refused.
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  if (format != AUDIO_S16SYS || freq <= 0 || channels <= 0) {
    log("audio: the device wants a format the mix does not make: playing silent");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto m = std::unique_ptr<MixerAudio>(new MixerAudio(freq, channels));
  Mix_HookMusic(&MixerAudio::fill, m.get());
  return m;
}

}  // namespace engine::render
