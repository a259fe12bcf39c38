// The action map sits below the on-screen controls that feed it: this include must not compile.
#include "platform/touch/touch_input.h"
