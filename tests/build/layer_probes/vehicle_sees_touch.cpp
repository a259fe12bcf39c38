// The vehicle reads actions, not the on-screen controls that feed them: this include must not
// compile.
#include "platform/touch/touch_input.h"
