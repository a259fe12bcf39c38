#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_backend.h"
#include "platform/core/camera.h"
#include "platform/core/object.h"

namespace engine {

void AudioListener::on_late_frame() {
  // A camera switched off does not hear either.
  if (const Camera* c = object().get<Camera>(); c && !c->enabled()) return;
  Audio::backend(engine()).set_listener({transform().position(), transform().rotation()});
}

}  // namespace engine
