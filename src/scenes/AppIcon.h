#pragma once
// The game's icon for the home screen and the browser's tab: a gold police badge under a siren
// beacon throwing its red and blue light, on the night blue of the splash. Drawn in code, like
// the HUD's icons, so the build writes it out (`siren --icon`) rather than keeping a picture.
#include "platform/core/texture_library.h"

namespace scenes {

// A square picture `pixels` wide. A maskable icon fills every pixel and keeps the drawing inside
// the middle circle a home screen's mask may cut to (four fifths of the width); the other one
// is a rounded tile with transparent corners.
engine::TextureImage app_icon(int pixels, bool maskable);

}  // namespace scenes
