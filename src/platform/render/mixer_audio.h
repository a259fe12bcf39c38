#pragma once
// The audio backend that sounds: SDL_mixer, one mixer channel per playing source. Clips come from
// the ClipLibrary and are converted to the device's format the first time they play.
#include <memory>

#include "platform/audio/audio_backend.h"

namespace engine::render {

// A backend on the default audio device, or null (with one log line) when no device opens;
// the caller then keeps the silent null backend.
std::unique_ptr<AudioBackend> make_mixer_audio();

}  // namespace engine::render
