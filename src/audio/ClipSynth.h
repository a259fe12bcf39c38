#pragma once
// The game's sounds are made in code at start-up, so the build carries no sound files. The
// engine only knows clips by name (engine::ClipLibrary); which ones there are is the game's.
namespace sounds {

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
inline constexpr const char* horn = "horn";  // loop while held
inline constexpr const char* door_open = "door_open";
inline constexpr const char* door_close = "door_close";
inline constexpr const char* siren = "siren";  // loop
inline constexpr const char* radio = "radio";  // loop
inline constexpr const char* explosion = "explosion";
inline constexpr const char* gift = "gift";
// The car: engine loops per body (on load and coasting), the tyres, rolling noise and impacts.
inline constexpr const char* truck_engine_load = "truck_engine_load";      // loop
inline constexpr const char* truck_engine_coast = "truck_engine_coast";    // loop
inline constexpr const char* van_engine_load = "van_engine_load";          // loop
inline constexpr const char* van_engine_coast = "van_engine_coast";        // loop
inline constexpr const char* sports_engine_load = "sports_engine_load";    // loop
inline constexpr const char* sports_engine_coast = "sports_engine_coast";  // loop
inline constexpr const char* tyre_squeal = "tyre_squeal";                  // loop
inline constexpr const char* tyre_skid = "tyre_skid";                      // loop
inline constexpr const char* road_roll = "road_roll";                      // loop
inline constexpr const char* offroad_roll = "offroad_roll";                // loop: grass and gravel
inline constexpr const char* impact_knock = "impact_knock";
inline constexpr const char* impact_crash = "impact_crash";
}  // namespace clips

// The siren's highest harmonic, in Hz: nothing of it is made above this, so nothing folds back.
inline constexpr float siren_top_hz = 6000.f;

// An engine loop's make-up: played at pitch 1 it fires `firing_hz` times a second, so an engine
// at `rpm` plays at pitch rpm / 60 * cylinders / 2 / firing_hz.
struct EngineClip {
  const char* load;
  const char* coast;
  int cylinders;
  float firing_hz;
};
enum class EngineBody { truck, van, sports };
EngineClip engine_clip(EngineBody body);

// Puts every clip above into the current engine's ClipLibrary; a second call does nothing.
void synthesize_clips();

}  // namespace sounds
