#pragma once
// The widget pass: one canvas's active objects in drawing order. Images (flat, rounded, textured,
// filled), text, sliders, spinners; a button's subtree is drawn darker while pressed and greyed
// at 40 % opacity while it cannot be pressed. Panels marked to appear fade (and slide) in each
// time they come on screen, and counting numbers roll to each new value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/text_cache.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/rect.h"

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
  // sharp at any window size). `time`: real seconds, for the spinners. With `pick` (one flag for
  // each object of the canvas's draw order, as pieces() lists them) only the flagged objects are
  // drawn, while the whole canvas counts as on screen.
  void draw_canvas(const ui::Canvas& c, const glm::mat4& to_clip, float px_per_unit, double time,
                   const std::vector<unsigned char>* pick = nullptr, std::size_t first = 0);

  // One object of a screen canvas as a kept picture of it sees it.
  struct Piece {
    const Object* object = nullptr;
    std::uint64_t look = 0;  // hash of everything draw_canvas reads of it: the same look, the same pixels
    bool steady = true;      // false: it changes by itself (a spinner turns, a camera's picture, an entrance, a count)
    bool paints = false;     // whether it may paint at all, and then only inside `box`
    ui::Box box;             // canvas units, text as wide as it is drawn
  };
  // Appends a piece for each object of `c`'s draw order, in that order.
  void pieces(const ui::Canvas& c, float px_per_unit, double time, std::vector<Piece>& out);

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
