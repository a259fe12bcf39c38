#pragma once
// The audio backend that sounds: SDL_mixer, one mixer channel per playing source. Clips come from
// the ClipLibrary and are converted to the device's format the first time they play.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/ref.h"

struct Mix_Chunk;

namespace engine::render {

class MixerAudio final : public AudioBackend {
 public:
  // A backend on the default audio device, or null (with one log line) when no device opens;
  // the caller then keeps the silent null backend.
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;

  void play(AudioSource& source, const std::string& clip, bool one_shot) override;
  void stop(AudioSource& source) override;
  void set_listener_volume(float volume) override;
  // Follows volume changes made straight on the sources, the listener volume, and sources that
  // were destroyed while they played.
  void update() override;

 private:
  struct Converted {
    std::vector<std::uint8_t> data;
    Mix_Chunk* chunk = nullptr;
  };

  MixerAudio(int freq, std::uint16_t format, int channels);
  void halt(AudioSource& source);
  Mix_Chunk* get(const std::string& name);

  int freq_;
  std::uint16_t format_;
  int channels_;
  std::map<std::string, Converted, std::less<>> chunks_;
  std::vector<Ref<AudioSource>> owners_;  // what each mixer channel is playing for
};

}  // namespace engine::render
