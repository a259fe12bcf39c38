#pragma once
// The game's sounds are made in code at start-up, so the build carries no sound files.
namespace engine {

namespace clips {
inline constexpr const char* menu_music = "menu_music";          // loop
inline constexpr const char* gameplay_music = "gameplay_music";  // loop
inline constexpr const char* click = "click";
inline constexpr const char* level_click = "level_click";
inline constexpr const char* checkpoint = "checkpoint";
inline constexpr const char* win = "win";
inline constexpr const char* loss = "loss";
inline constexpr const char* next_back = "next_back";
inline constexpr const char* panel_open = "panel_open";
inline constexpr const char* horn = "horn";      // loop while held
inline constexpr const char* door_open = "door_open";
inline constexpr const char* door_close = "door_close";
inline constexpr const char* siren = "siren";    // loop
inline constexpr const char* radio = "radio";    // loop
inline constexpr const char* explosion = "explosion";
inline constexpr const char* gift = "gift";
}  // namespace clips

// Puts every clip above into the current engine's ClipLibrary; a second call does nothing.
void synthesize_clips();

}  // namespace engine
