#pragma once
// Builders of the front-end scenes: "Splash", "PCMainMenu" and "PCLevelEnd".
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace scenes {

void build_splash(engine::Engine& e);
void build_main_menu(engine::Engine& e);
void build_level_end(engine::Engine& e);

// What the window shows instead of the game when the game's own files are damaged (see
// kit::damaged_screens): the message, and a Quit button, from no file of the game's.
inline constexpr const char* damaged_files_scene = "DamagedFiles";
void build_damaged_files(engine::Engine& e);

// The garage's police vehicles, vehicle 0 first (the play scene's car list has the same order).
// Their prices are settings of the configuration.
struct GarageVehicle {
  std::string name;
  int top_speed_kmh;
  std::string role;
};
const std::vector<GarageVehicle>& garage_vehicles();

}  // namespace scenes
