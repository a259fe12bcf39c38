#include "scenes/GameScenes.h"

#include "platform/core/engine.h"

namespace scenes {

void register_game(engine::Engine& e) {
  // Each scene's builder registers itself here as it lands.
  (void)e;
}

}  // namespace scenes
