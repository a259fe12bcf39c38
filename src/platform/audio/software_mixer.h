#pragma once
// Mixes voices in floating point: each voice a mono clip resampled at its own pitch, panned, on a
// bus. Music is ducked while the voice or alarm bus sounds, and a limiter on the master bus keeps
// every sample under the ceiling, however many voices pile up. Not thread-safe on its own.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class AudioBus { effects, music, voice, alarm };

struct MixClip {
  int sample_rate = 22050;
  std::vector<float> samples;  // mono, -1..1
};

class SoftwareMixer {
 public:
  static constexpr float ceiling = 0.944f;    // -0.5 dBFS: the limiter's output never passes it
  static constexpr float headroom = 0.6f;     // master trim before the limiter
  static constexpr float duck_level = 0.35f;  // music under voices and alarms (about -9 dB)

  explicit SoftwareMixer(int sample_rate = 44100);
  int sample_rate() const { return rate_; }

  // A new voice; returns its id (never reused while the mixer lives).
  int start(std::shared_ptr<const MixClip> clip, bool loop, AudioBus bus);
  // Gain 0.., pitch as a playback rate, pan -1 (left) .. 1 (right). Changes glide over one block.
  void set(int id, float gain, float pitch, float pan);
  void stop(int id);
  bool playing(int id) const;
  std::size_t voices() const { return voices_.size(); }

  void set_master(float volume);  // the listener volume, 0..1
  float music_gain() const { return duck_; }
  float limiter_gain() const { return limit_; }

  // `frames` stereo frames, interleaved left then right.
  void render(float* out, int frames);
  void render(std::int16_t* out, int frames);

 private:
  struct Voice {
    int id;
    std::shared_ptr<const MixClip> clip;
    bool loop;
    AudioBus bus;
    double position = 0.0;  // in clip samples
    float gain = 0.f, pitch = 1.f, pan = 0.f;
    float target_gain = 0.f, target_pitch = 1.f, target_pan = 0.f;
    bool fresh = true;      // takes its first settings at once
    bool stopping = false;  // fading out over its last block
    bool done = false;
  };
  Voice* find(int id);
  const Voice* find(int id) const;

  int rate_;
  int next_id_ = 1;
  std::vector<Voice> voices_;
  float master_ = 1.f, master_target_ = 1.f;
  float duck_ = 1.f;
  float limit_ = 1.f;
  std::vector<float> music_, rest_;
};

}  // namespace engine
