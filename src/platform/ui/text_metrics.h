#pragma once
// How much room a text takes as the window draws it: DejaVu Sans at the text's size, broken at
// spaces to its rect's width only when one line is wider, centred upright in the rect and aligned
// across it. Estimated from the font's advance widths, so a run without fonts or a window can
// check a layout; sizes are canvas units, as the font size is.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace engine::ui {

class TextMetrics {
 public:
  // The height of one line (the font's ascent to descent).
  static float line_height(float px);
  // The width of the widest of the text's lines ('\n' ends a line).
  static float width(std::string_view text, float px, bool bold);
  // The lines the renderer draws: broken at spaces to `wrap` when a line is wider, a word
  // wider than `wrap` on a line of its own (the font library splits it; a layout must not need
  // that). `wrap` <= 0 breaks only at '\n'.
  static std::vector<std::string> lines(std::string_view text, float px, bool bold, float wrap);
  // Where the drawn text sits inside `box`; an empty text is an empty box at its centre.
  static Box place(const Text& t, const Box& box);
};

}  // namespace engine::ui
