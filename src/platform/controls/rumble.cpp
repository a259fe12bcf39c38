/*
 * Checks and limits each rumble request, records it with the engine that is current, and then
 * hands it to that engine's output if one is set.
 */
#include "platform/controls/rumble.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

struct RumbleService {
  std::vector<Rumble::Request> requests;
  std::function<void(const Rumble::Request&)> out;
};

RumbleService& service(Engine& e) { return e.services().get<RumbleService>(); }

}  // namespace

void Rumble::request(float strength, float seconds) {
  // Written as !(seconds > 0) so that a NaN length is refused too. An infinite strength passes and
  // is clamped to 1.
  if (std::isnan(strength) || !(seconds > 0.f) || !std::isfinite(seconds)) {
    log_error(fmt::format("rumble refused: strength {} for {} s", strength, seconds));
    return;
  }
  RumbleService& s = service(Engine::current());
  // A request of 1.4 for 8 s becomes 1 for 5 s.
  const Request r{std::clamp(strength, 0.f, 1.f), std::min(seconds, 5.f)};
  // A long drive must not grow the record without end: the latest are what tests look at.
  if (s.requests.size() >= 1024) s.requests.erase(s.requests.begin(), s.requests.begin() + 512);
  s.requests.push_back(r);
  if (s.out) s.out(r);
}

// The next request may move or drop entries, so take no lasting pointers into the list.
const std::vector<Rumble::Request>& Rumble::requests() { return service(Engine::current()).requests; }

void Rumble::set_output(Engine& e, std::function<void(const Request&)> out) { service(e).out = std::move(out); }

}  // namespace engine
