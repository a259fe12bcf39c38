#pragma once
// Where sources' plays and stops go: the null backend records them, the mixer backend sounds.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(AudioSource& source, const std::string& clip, bool one_shot) = 0;
  virtual void stop(AudioSource& source) = 0;
  virtual void set_listener_volume(float volume) {}
  virtual void update() {}  // once a frame
};

struct PlayedSound {
  std::string object;  // the source's object name
  std::string clip;
  bool one_shot;
};

class NullAudio : public AudioBackend {
 public:
  void play(AudioSource& source, const std::string& clip, bool one_shot) override;
  void stop(AudioSource& source) override;
  std::vector<PlayedSound> played;  // every play, in order
  std::vector<std::string> stopped;  // object names, in order
};

class Engine;

// Each engine has its own backend; these act on the current engine's. A backend that holds the
// sound device is still one device for the process: install it in one engine only.
class Audio {
 public:
  static AudioBackend& backend();  // a NullAudio until another is installed
  static AudioBackend& backend(Engine& e);
  static void set_backend(std::unique_ptr<AudioBackend> b);
  static NullAudio* null_backend();  // the installed backend when it is the null one
};

}  // namespace engine
