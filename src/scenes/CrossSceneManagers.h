#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// The sound manager and the ad manager with their audio sources, for the splash scene (the first
// scene) to build, so both exist before any screen asks for sound or ads. A later call builds
// copies that remove themselves and leave the first pair in charge.
void build_cross_scene_managers(engine::Engine& e);
// For a game started straight into a later scene (--scene): the clips, and each manager this
// engine has none of yet, as the splash would have made them. Builds nothing that is there, so
// the saved sound setting a new copy would reset stays as it is.
void build_missing_cross_scene_managers(engine::Engine& e);

}  // namespace scenes
