/*
 * Asks the current configuration for the game's settings on each call.
 */
#include "state/GameSettings.h"

namespace state {

const GameSettings& GameSettings::current() { return engine::Config::current().get<GameSettings>(); }

}  // namespace state
