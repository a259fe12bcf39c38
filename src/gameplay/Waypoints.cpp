/*
 * Turns a follower's index into the waypoint it heads for, mending the index and setting the
 * warned flag in the caller's own variables, so nothing is kept here between calls.
 */
#include "gameplay/Waypoints.h"

#include <string>

#include "platform/core/log.h"

namespace waypoints {

engine::Object* target(const std::vector<engine::Ref<engine::Object>>& path, std::int32_t& current, bool& warned,
                       const char* who, const engine::Object& self) {
  // Put together only for a fault: every traffic car asks every frame.
  const auto on = [&] { return std::string(who) + " on " + self.name + ": "; };
  if (path.empty()) {
    if (!warned) engine::log_error(on() + "no waypoints");
    warned = true;
    return nullptr;
  }
  // The size itself is off the list: with 3 points, 3 goes back to 0.
  if (current < 0 || current >= std::int32_t(path.size())) {
    engine::log_error(on() + "waypoint " + std::to_string(current) + " out of range, back to 0");
    current = 0;
  }
  engine::Object* point = path[std::size_t(current)].get();
  // The index stays put, so null comes back each call while the point is gone.
  if (!point) {
    if (!warned) engine::log_error(on() + "waypoint " + std::to_string(current) + " is gone");
    warned = true;
  }
  return point;
}

}  // namespace waypoints
