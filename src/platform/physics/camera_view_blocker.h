#pragma once
// The check behind the scenarios' `expect camera-clear`: the view line of the camera that draws
// the world, from the camera to the point its rig aims it at, must cross no static collider.
#include <string>

namespace engine {

class Engine;
class Object;

// Empty while the view line is clear; otherwise what is wrong, as a sentence's object
// ("camera X looks through Y at (…)", "no camera draws the world", …).
std::string camera_view_blocker(const Engine& e);

// The check behind `expect camera-sees-car`: the camera that draws the world stands outside the
// given car's body (its box with a margin for the light bar and mirrors), and the lines from it
// to the body's middle and to its roof cross no static collider and no thin prop that shows
// more than half (ThinProp: the camera looks past those only as they fade). Empty when the car
// is in view.
std::string camera_car_blocker(const Engine& e, const Object* car);

}  // namespace engine
