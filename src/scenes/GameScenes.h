#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// Registers the game's scenes (the splash first: it is the build's first scene) and templates.
void register_game(engine::Engine& e);

}  // namespace scenes
