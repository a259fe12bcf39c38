#pragma once
// Controller rumble: the game asks for a shake of some strength (0..1) and length; the window
// passes it to every pad that can rumble, and headless the requests are only recorded, so tests
// see what a ram or a crash asked for. Each engine keeps its own.
#include <functional>
#include <vector>

namespace engine {

class Engine;

class Rumble {
 public:
  struct Request {
    float strength = 0.f;  // 0..1
    float seconds = 0.f;
  };
  // A strength outside 0..1 is clamped; one that is not a number, or a length that is not
  // positive, is refused with an error line.
  static void request(float strength, float seconds);
  static const std::vector<Request>& requests();  // the latest (up to 1024), oldest first
  // Where requests go besides the record (the window's pads).
  static void set_output(Engine& e, std::function<void(const Request&)> out);
};

}  // namespace engine
