#pragma once
// Game and real time are kept in integer ticks so that nothing drifts over a long level:
// the tick divides every common frame rate and the 0.02 s physics step exactly.
#include <cmath>
#include <cstdint>

namespace engine {

using Ticks = std::int64_t;

inline constexpr Ticks ticks_per_second = 50'400'000;
inline constexpr Ticks physics_step_ticks = ticks_per_second / 50;  // 0.02 s

inline Ticks to_ticks(double seconds) { return Ticks(std::llround(seconds * double(ticks_per_second))); }
inline double to_seconds(Ticks t) { return double(t) / double(ticks_per_second); }

}  // namespace engine
