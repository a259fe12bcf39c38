#pragma once
// Where sources' plays and stops go: the null backend records them, the mixer backend sounds.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class AudioSource;

// Where the player hears from: the active camera.
struct Listener {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // +x is the listener's right
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(AudioSource& source, const std::string& clip, bool one_shot) = 0;
  virtual void stop(AudioSource& source) = 0;
  virtual void set_listener_volume(float volume) {}
  // Told every frame while a listener is in the scene; a frame without it means there is none.
  virtual void set_listener(const Listener& l) {}
  // Where the player hears from, when a listener told it this frame.
  virtual bool listener(Listener& out) const { return false; }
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
  std::vector<PlayedSound> played;   // every play, in order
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
