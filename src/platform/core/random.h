#pragma once
// The game's random numbers. The generator is the Mersenne Twister, whose sequence the standard
// fixes for a seed; ranges are mapped here, not by the standard library's distributions, whose
// algorithms differ between libraries: one seed must play one game on every platform.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = std::mt19937::default_seed) : generator_(seed) {}
  void seed(std::uint32_t s) { generator_.seed(s); }

  std::uint32_t next() { return std::uint32_t(generator_()); }  // the generator's 32 bits
  int int_in(int lo, int hi);                                   // uniform, both ends included (swapped when reversed)
  float float_in(float lo, float hi);                           // uniform in [lo, hi), lo when the two are equal
  double unit();                                                // uniform in [0, 1) with 53 bits

 private:
  std::uint32_t below(std::uint32_t range);  // uniform in [0, range), range > 0
  std::mt19937 generator_;
};

}  // namespace engine
