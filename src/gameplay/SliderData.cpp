#include "gameplay/SliderData.h"

// A plain holder: it starts and runs its frames doing nothing.
