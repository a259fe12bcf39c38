#pragma once
// The benches' "--scale 1,4,16" lists: whole numbers from 1, comma-separated; anything else is
// an empty list, which each bench refuses.
#include <cstdlib>
#include <vector>

namespace bench {

inline std::vector<int> parse_list(const char* s) {
  std::vector<int> out;
  for (const char* p = s; *p;) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p || v < 1) return {};
    out.push_back(int(v));
    if (*end && *end != ',') return {};
    p = *end == ',' ? end + 1 : end;
  }
  return out;
}

}  // namespace bench
