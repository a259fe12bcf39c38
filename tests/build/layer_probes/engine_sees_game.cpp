// The engine knows nothing of the game: this include must not compile.
#include "state/SavedKeys.h"
