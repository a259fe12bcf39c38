// What the vehicle package links: physics and the action map (and what they link). This must
// compile, so that the refusal beside it is the layers' and not a broken probe.
#include "platform/controls/controls.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/pref_store.h"
