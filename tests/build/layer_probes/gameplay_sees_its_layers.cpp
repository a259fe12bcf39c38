// What gameplay may see: the engine, the saved state, sound and ads. This must compile, so that
// the refusals beside it are the layers' and not a broken probe.
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "platform/touch/touch_input.h"
#include "platform/ui/button.h"
#include "state/SavedKeys.h"
