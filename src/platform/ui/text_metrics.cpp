#include "platform/ui/text_metrics.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine::ui {
namespace {

// Advance widths of DejaVu Sans and DejaVu Sans Bold, per 1000 units of font size, for ' '..'~'.
constexpr std::array<std::uint16_t, 95> regular = {
    318,  401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337,  //
    636,  636, 636, 636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531,  //
    1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,  //
    603,  787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500,  //
    500,  613, 635, 550, 635, 615, 352, 635, 634, 278, 278, 579, 278, 974, 634, 612,  //
    635,  635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838};
constexpr std::array<std::uint16_t, 95> bold_widths = {
    348,  456, 521, 838, 696, 1002, 872, 306,  457, 457, 523, 838, 380, 415,  380, 365,  //
    696,  696, 696, 696, 696, 696,  696, 696,  696, 696, 400, 400, 838, 838,  838, 580,  //
    1000, 774, 762, 734, 830, 683,  683, 821,  837, 372, 372, 775, 637, 995,  837, 850,  //
    733,  850, 770, 720, 682, 812,  774, 1103, 771, 724, 725, 457, 365, 457,  838, 500,  //
    500,  675, 716, 593, 716, 678,  435, 716,  712, 343, 343, 665, 343, 1042, 712, 687,  //
    716,  716, 493, 595, 478, 712,  652, 924,  645, 652, 582, 712, 365, 712,  838};
constexpr float line_per_1000 = 1165.f;
// A letter outside the table (accented, other scripts): about a capital's width, so an
// estimate errs towards a text not fitting.
constexpr float other_regular = 700.f, other_bold = 780.f;

float advance(unsigned char c, bool bold) {
  if (c >= 32 && c < 127) return float((bold ? bold_widths : regular)[c - 32]);
  return bold ? other_bold : other_regular;
}

// One line, no breaks; UTF-8 continuation bytes add nothing.
float line_width(std::string_view s, float px, bool bold) {
  float w = 0.f;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) w += advance(c, bold);
  return w * px / 1000.f;
}

std::string_view trim_spaces(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

float TextMetrics::line_height(float px) { return line_per_1000 * px / 1000.f; }

float TextMetrics::width(std::string_view text, float px, bool bold) {
  float best = 0.f;
  for (const std::string& l : lines(text, px, bold, 0.f)) best = std::max(best, line_width(l, px, bold));
  return best;
}

std::vector<std::string> TextMetrics::lines(std::string_view text, float px, bool bold, float wrap) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view para = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (wrap <= 0.f || line_width(para, px, bold) <= wrap) {
      out.emplace_back(para);
    } else {
      // Greedy, as the font library breaks: as many words as fit, a too-wide word alone.
      std::string line;
      std::size_t i = 0;
      while (i <= para.size()) {
        std::size_t sp = para.find(' ', i);
        if (sp == std::string_view::npos) sp = para.size();
        const std::string_view word = para.substr(i, sp - i);
        const std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && line_width(tried, px, bold) > wrap) {
          out.emplace_back(trim_spaces(line));
          line = std::string(word);
        } else {
          line = tried;
        }
        i = sp + 1;
      }
      out.emplace_back(trim_spaces(line));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

Box TextMetrics::place(const Text& t, const Box& box) {
  const glm::vec2 c = box.center();
  if (t.text.empty()) return {c, c};
  const float box_w = box.size().x;
  // The renderer breaks lines only when the text is wider than a rect of some width.
  const bool wraps = box_w > 8.f && width(t.text, t.font_size, t.bold) > box_w;
  float w = 0.f;
  const auto ls = lines(t.text, t.font_size, t.bold, wraps ? box_w : 0.f);
  for (const std::string& l : ls) w = std::max(w, line_width(l, t.font_size, t.bold));
  // Broken lines are drawn on a picture as wide as the rect; a word wider still sticks out.
  if (wraps) w = std::max(w, box_w);
  const float h = line_height(t.font_size) * float(ls.size());
  float x = box.min.x;
  if (t.align == Align::center) x = c.x - w * 0.5f;
  else if (t.align == Align::right) x = box.max.x - w;
  return {{x, c.y - h * 0.5f}, {x + w, c.y + h * 0.5f}};
}

}  // namespace engine::ui
