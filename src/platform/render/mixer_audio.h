#pragma once
// The audio backend that sounds: the software mix (MixingAudio) played on the device that
// SDL_mixer opens. The mixer's own channels are not used: the whole mix, limited on its master
// bus, goes out through one hook, so no sum of sources can clip.
#include <memory>
#include <vector>

#include "platform/audio/mixing_audio.h"

namespace engine::render {

class MixerAudio final : public MixingAudio {
 public:
  // A backend on the default audio device, or null (with one log line) when no device opens;
  // the caller then keeps the silent null backend.
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;

 private:
  MixerAudio(int freq, int channels);
  static void fill(void* self, unsigned char* stream, int bytes);

  int channels_;
  std::vector<std::int16_t> stereo_;  // for a device that is not two-channel
};

}  // namespace engine::render
