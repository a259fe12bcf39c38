/*
 * Turns a typed word, a saved number or a GL renderer name into a Quality; the first two give
 * nothing for unknown input, while a name that matches no weak entry gets high.
 */
#include "platform/render/quality.h"

#include <algorithm>
#include <cctype>

namespace engine::render {

std::optional<Quality> parse_quality(std::string_view word) {
  if (word == "low") return Quality::low;
  if (word == "high") return Quality::high;
  return std::nullopt;
}

const char* quality_name(Quality q) { return q == Quality::high ? "high" : "low"; }

std::optional<Quality> quality_from_saved(int value) {
  if (value == 0) return Quality::low;
  if (value == 1) return Quality::high;
  return std::nullopt;
}

Quality default_quality(const std::string& gl_renderer) {
  std::string name = gl_renderer;
  // The entries below are lower case and match anywhere in the name, so "Mali-400" is caught by
  // "mali-4". The unsigned char keeps bytes above 127 from reaching tolower as negative values.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // Software rasterizers, and integrated chips old enough to struggle with a shadow pass.
  for (const char* weak : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software", "gallium 0.4 on i9",
                           "intel(r) hd graphics 3000", "mali-4", "adreno (tm) 3", "powervr sgx"})
    if (name.find(weak) != std::string::npos) return Quality::low;
  return Quality::high;
}

}  // namespace engine::render
