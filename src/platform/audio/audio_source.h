#pragma once
// A sound emitter on an object: one clip, looping or not. A source whose object goes inactive stops.
#include <string>

#include "platform/audio/software_mixer.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/ticks.h"

namespace engine {

class Object;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::string clip_, bool loop_ = false, float volume_ = 1.f)
      : clip(std::move(clip_)), loop(loop_), volume(volume_) {}

  std::string clip;
  bool loop = false;
  float volume = 1.f;
  float pitch = 1.f;  // playback rate; a mixing backend follows changes every frame
  AudioBus bus = AudioBus::effects;
  // A spatial source fades with its distance from the listener and is panned by it; it sounds
  // from `emitter` when that is set (a manager's source riding on a car), else its own object.
  bool spatial = false;
  float min_distance = 6.f;  // m: full volume this close
  Ref<Object> emitter;

  void play();
  void stop();
  void play_one_shot(const std::string& other_clip);  // overlaps, leaves `clip` alone
  // Looping sources play until stopped; others until their clip's length has passed (real time).
  bool is_playing() const;

  int backend_channel = -1;  // the backend's own bookkeeping

 protected:
  void refresh_state() override;

 private:
  bool playing_ = false;
  Ticks started_ = 0;
};

}  // namespace engine
