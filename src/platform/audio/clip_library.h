#pragma once
// The game's sounds, synthesized at start-up; mono 16-bit samples at `sample_rate`.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Clip {
  int sample_rate = 22050;
  std::vector<std::int16_t> samples;
  float seconds() const { return sample_rate > 0 ? float(samples.size()) / float(sample_rate) : 0.f; }
};

class ClipLibrary {
 public:
  static void put(const std::string& name, Clip clip);
  static const Clip* get(std::string_view name);
  static float length(std::string_view name);  // 1 s for a clip that is not there
  static std::vector<std::string> names();
};

}  // namespace engine
