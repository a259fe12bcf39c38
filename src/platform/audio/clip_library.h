#pragma once
// The game's sounds, synthesized at start-up; mono 16-bit samples at `sample_rate`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Clip {
  int sample_rate = 22050;
  std::vector<std::int16_t> samples;
  float seconds() const { return sample_rate > 0 ? float(samples.size()) / float(sample_rate) : 0.f; }
};

class Engine;

// Each engine has its own clips; these act on the current engine's, or on `e`'s.
class ClipLibrary {
 public:
  static void put(const std::string& name, Clip clip);
  static void put(const std::string& name, std::shared_ptr<const Clip> clip);  // null takes it out
  static const Clip* get(std::string_view name);
  static const Clip* get(Engine& e, std::string_view name);
  static float length(std::string_view name);  // 1 s for a clip that is not there
  static float length(Engine& e, std::string_view name);
  static std::vector<std::string> names();
};

}  // namespace engine
