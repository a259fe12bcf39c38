#pragma once
// Text in DejaVu Sans through SDL2_ttf: whole strings rendered once and kept as GL textures,
// keyed by text, pixel size, weight, wrap width and outline; strings unused for a while are
// dropped. An outline is worked out once, when the string is rendered, so it costs no frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace engine::render {

struct TextTexture {
  unsigned id = 0;
  int width = 0;  // pixels
  int height = 0;
  std::uint64_t last_used = 0;
};

class TextCache {
 public:
  TextCache();
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool ok() const { return ok_; }
  // White text with alpha; `wrap_px` > 0 breaks lines to that width. Null for empty text.
  // `outline_px` > 0 rings every glyph with a dark edge that wide, so white text reads on a
  // white street as on a dark one; the picture is then `outline_px` bigger on every side.
  const TextTexture* get(const std::string& text, int px, bool bold, int wrap_px = 0, int outline_px = 0);
  // The width in pixels of one line (no texture made).
  int measure(const std::string& text, int px, bool bold);
  void end_frame();
  std::size_t size() const { return strings_.size(); }

 private:
  struct FontDeleter {
    void operator()(void* f) const;
  };
  void* font(int px, bool bold);

  using Key = std::tuple<std::string, int, bool, int, int>;
  std::map<Key, TextTexture> strings_;
  std::map<std::pair<int, bool>, std::unique_ptr<void, FontDeleter>> fonts_;
  std::uint64_t frame_ = 0;
  bool ok_ = false;
  bool reported_ = false;
};

}  // namespace engine::render
