#pragma once
// The game's screens are laid out in data: one file a screen in the ui folder beside the
// configuration (data/ui/main_menu.json, ...), and theme.json there with the game's look (night-blue
// panels, police-blue buttons 80 px high, DejaVu Sans at 44, 28 and 32 px, as named styles).
// The kit loads a screen with the game's behaviours that those files may name: "TotalCashLabel"
// (a label showing the coin balance) and "LoadingIndicator" (a loading overlay's moving ring).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/layout/layout_loader.h"
#include "platform/ui/look.h"

namespace engine {
class Engine;
}

namespace scenes::kit {

// Builds screen `name` at the scene's root. The scene's own hooks add what its code builds at
// given nodes; the result finds each built object by its id.
engine::ui::LayoutLoader load_screen(engine::Engine& e, std::string_view name,
                                     engine::ui::LayoutLoader::Hooks hooks = {});

inline constexpr const char* game_title = "Siren City";

// Every screen the game builds, by its file's name in the ui folder.
inline constexpr const char* screen_names[] = {"splash", "main_menu", "controls_page", "level_end", "play_hud"};
// The game's screen files in `folder`, and those they include, that cannot be built: each once,
// as "FILE: why". Read at start, so a broken install says so instead of showing empty screens.
std::vector<std::string> damaged_screens(const std::filesystem::path& folder);
// What the player reads when that is so, and the line the log gets for each damaged file.
inline constexpr const char* damaged_message = "The game's files are damaged: reinstall";
std::string damaged_line(const std::string& problem);

// The game's look for the engine's own screens (the daily-reward calendar, the test ads): its name
// and the named colours of the theme that `screen` was read with.
engine::ui::Look look(const engine::ui::LayoutLoader& screen);
// The theme alone, for what has no screen file of its own (the window's test ads).
engine::ui::LayoutLoader theme();

}  // namespace scenes::kit
