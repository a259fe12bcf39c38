#pragma once
// The widget pass: one canvas's active objects in drawing order. Images (flat, rounded, textured,
// filled), text, sliders, spinners; a button's subtree is drawn darker while pressed and greyed
// at 40 % opacity while it cannot be pressed. Panels marked to appear fade (and slide) in each
// time they come on screen, and counting numbers roll to each new value.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/text_cache.h"
#include "platform/render/ui_painter.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Canvas;
}

namespace engine::render {

class TextureCache;

class UiRenderer {
 public:
  UiRenderer(TextureCache& textures, TextCache& text);

  // `px_per_unit`: screen pixels per canvas unit (text is rendered at that size, so it stays
  // sharp at any window size). `time`: real seconds, for the spinners.
  void draw_canvas(const ui::Canvas& c, const glm::mat4& to_clip, float px_per_unit, double time);

  // Folds everything draw_canvas would draw of `c` into `hash`: the same hash is the same
  // picture. False when the canvas changes by itself from frame to frame (a spinner turns, an
  // image shows a camera's render) and must be drawn every time.
  bool signature(const ui::Canvas& c, std::uint64_t& hash);
  // Adds the canvas-unit boxes that draw_canvas would paint into (text as wide as it is drawn),
  // so a kept picture of the canvas need only be put back there.
  void cover(const ui::Canvas& c, float px_per_unit, std::vector<ui::Box>& boxes);

  // Shared with the ad overlay.
  UiPainter& painter() { return painter_; }
  void begin(const glm::mat4& to_clip, float px_per_unit);
  // `outline`: canvas units of a dark ring round the glyphs (0 for none).
  void text(const std::string& s, const ui::Box& box, float size, glm::vec4 color, bool bold, int align = 0,
            float outline = 0.f);
  void spinner(const ui::Box& box, glm::vec4 color, double time, float turns, float thickness, float arc);

 private:
  // What the pass remembers of an object drawn last time its canvas was: since when it has been
  // on screen, and the number a counting text rolls from and to.
  struct Seen {
    const ui::Canvas* canvas = nullptr;
    double since = 0.0;
    double drawn = 0.0;
    double from = 0.0, to = 0.0;
    double rolled = -1e9;  // when the number last changed; long ago for one that never did
  };
  struct Entrance {
    float alpha = 1.f;
    float lift = 0.f;  // canvas units below its place
  };
  void draw_object(const Object& o, const ui::Canvas& c, double time);
  Entrance entrance(const Object& o, const ui::Canvas& c, double time) const;
  std::string counted(const Object& o, const std::string& text, double time);
  bool settled(const Object& o, const ui::Canvas& c) const;

  std::unordered_map<const Object*, Seen> seen_;
  double now_ = 0.0;

  TextureCache& textures_;
  TextCache& text_;
  UiPainter painter_;
  glm::mat4 to_clip_{1.f};
  float px_ = 1.f;
};

}  // namespace engine::render
