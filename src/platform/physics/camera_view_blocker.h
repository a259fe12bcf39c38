#pragma once
// The check behind the scenarios' `expect camera-clear`: the view line of the camera that draws
// the world, from the camera to the point its rig aims it at, must cross no static collider.
#include <string>

namespace engine {

class Engine;

// Empty while the view line is clear; otherwise what is wrong, as a sentence's object
// ("camera X looks through Y at (…)", "no camera draws the world", …).
std::string camera_view_blocker(const Engine& e);

}  // namespace engine
