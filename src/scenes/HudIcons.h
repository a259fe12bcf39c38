#pragma once
// The play HUD's icons, drawn in code into the texture library ("icon_gas", "icon_horn", ...):
// white shapes that the layout's images tint.
#include <string>
#include <vector>

namespace scenes::play {

// The names of every icon, in the order they are drawn.
const std::vector<std::string>& hud_icon_names();
// Puts them in the current engine's texture library when it has none yet; they are drawn once
// a process.
void make_hud_icons();

}  // namespace scenes::play
