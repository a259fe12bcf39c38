#pragma once
// The ears of the scene, on the object of a camera: each frame it tells the audio backend where
// the player hears from, so spatial sources fade and pan around it. With several, the last one
// to run wins; an inactive camera's listener says nothing.
#include "platform/core/behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  void on_late_frame() override;
};

}  // namespace engine
