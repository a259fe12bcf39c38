#include "platform/core/random.h"

#include <cmath>
#include <utility>

namespace engine {

// Lemire's multiply-and-shift with rejection: unbiased, and nearly always one draw.
std::uint32_t Random::below(std::uint32_t range) {
  std::uint64_t product = std::uint64_t(next()) * range;
  auto low = std::uint32_t(product);
  if (low < range) {
    const std::uint32_t threshold = std::uint32_t(-range) % range;  // 2^32 mod range
    while (low < threshold) {
      product = std::uint64_t(next()) * range;
      low = std::uint32_t(product);
    }
  }
  return std::uint32_t(product >> 32);
}

int Random::int_in(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;
  const std::uint32_t offset = span > UINT32_MAX ? next() : below(std::uint32_t(span));
  return int(std::int64_t(lo) + std::int64_t(offset));
}

float Random::float_in(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return lo;
  const double u = double(next() >> 8) * 0x1p-24;  // 24 bits: every step a float can hold near 1
  const auto v = float(double(lo) + (double(hi) - double(lo)) * u);
  // Rounding to float may land on hi itself; the range stays half-open.
  return v < hi ? v : std::nextafter(hi, lo);
}

double Random::unit() {
  const std::uint32_t a = next() >> 5, b = next() >> 6;
  return (double(a) * 67108864.0 + double(b)) * 0x1p-53;
}

}  // namespace engine
