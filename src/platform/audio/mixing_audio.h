#pragma once
// The audio backend that mixes in software: every playing source is a voice of a SoftwareMixer,
// steered once a frame from its source (volume, pitch, bus) and, for spatial sources, from where
// it sits against the listener (distance, pan, doppler). `render` pulls the mix; a device's
// callback calls it on its own thread, a test or a recording calls it with no device at all.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio_backend.h"
#include "platform/audio/software_mixer.h"
#include "platform/core/ref.h"

namespace engine {

class MixingAudio : public AudioBackend {
 public:
  explicit MixingAudio(int sample_rate = 44100);

  void play(AudioSource& source, const std::string& clip, bool one_shot) override;
  void stop(AudioSource& source) override;
  void set_listener_volume(float volume) override;
  void set_listener(const Listener& l) override;
  bool listener(Listener& out) const override;
  // Follows the sources' volume and pitch, the listener, the engine's listener volume, and
  // sources destroyed while they played.
  void update() override;

  // `frames` stereo frames, interleaved; safe to call from another thread.
  void render(std::int16_t* out, int frames);
  void render(float* out, int frames);

  int sample_rate() const { return mixer_.sample_rate(); }
  std::size_t voices() const;
  float music_gain() const;

  static constexpr float speed_of_sound = 343.f;  // m/s

 private:
  struct Playing {
    Ref<AudioSource> source;
    int voice = -1;
    glm::vec3 last{0.f};
    bool placed = false;
    float doppler = 1.f;
  };
  std::shared_ptr<const MixClip> clip(const std::string& name);
  void steer(Playing& p, float dt);

  mutable std::mutex m_;
  SoftwareMixer mixer_;
  std::vector<Playing> playing_;
  std::map<std::string, std::shared_ptr<const MixClip>, std::less<>> clips_;
  Listener listener_;
  bool has_listener_ = false;
  glm::vec3 listener_last_{0.f};
  glm::vec3 listener_velocity_{0.f};
  bool listener_placed_ = false;
  bool listener_told_ = false;  // since the last update
};

}  // namespace engine
