#pragma once
// The two looks the renderer can draw: low for software renderers and weak graphics, high for
// the rest.
#include <optional>
#include <string>
#include <string_view>

namespace engine::render {

enum class Quality { low, high };

// "low" or "high"; nothing for any other word.
std::optional<Quality> parse_quality(std::string_view word);
const char* quality_name(Quality q);
// The saved setting: 0 low, 1 high; anything else is no choice (the renderer's default).
std::optional<Quality> quality_from_saved(int value);
inline int saved_value(Quality q) { return q == Quality::high ? 1 : 0; }
// The tier a renderer of this GL_RENDERER name gets when nothing is saved: software renderers
// (llvmpipe, softpipe, swrast) and the weakest integrated chips start low.
Quality default_quality(const std::string& gl_renderer);

}  // namespace engine::render
