#pragma once
// The pull the physics world puts on every body, m/s^2: tyre loads, the yaw the tyres can hold
// and the parking hold are worked out with it.
namespace engine {

inline constexpr float gravity = 9.81f;

}  // namespace engine
