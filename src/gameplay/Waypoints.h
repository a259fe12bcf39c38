#pragma once
// The looped list of waypoints both path followers go round.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace waypoints {

// The point `current` names, the list checked first: an index off the list goes back to 0
// (logged each time); an empty list or a point that is gone gives null, logged once while
// `warned` is unset. Lines read "<who> on <object>: ...".
engine::Object* target(const std::vector<engine::Ref<engine::Object>>& path, std::int32_t& current, bool& warned,
                       const char* who, const engine::Object& self);

// Reached: on to the next point, the first after the last.
inline void pass(std::int32_t& current, std::size_t count) {
  if (++current >= std::int32_t(count)) current = 0;
}

}  // namespace waypoints
