#pragma once
// GL textures by name: the generated images of the TextureLibrary (uploaded again when their
// version changes) and the render targets of cameras that draw into a texture (the minimap).
// An image not asked for in a while (the menu's flags in play, the day's city atlas at dusk) is
// let go, its library copy kept: on a software renderer a texture is one more copy in memory.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine::render {

// Gives `framebuffer` a colour texture (RGBA8, filtered, clamped at its edges) and a 24-bit
// depth renderbuffer of `width` x `height`, the names made already. Leaves the framebuffer
// bound; false when it is incomplete.
bool attach_color_depth(unsigned framebuffer, unsigned color, unsigned depth, int width, int height);

struct RenderTarget {
  unsigned framebuffer = 0;
  unsigned color = 0;
  unsigned depth = 0;
  int size = 0;
};

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A render target of that name first, then a library image; 0 when there is neither.
  unsigned find(std::string_view name);
  bool is_target(std::string_view name) const { return targets_.find(name) != targets_.end(); }
  // The library version last uploaded under that name (0 for none): a new one is a new picture.
  std::uint64_t version(std::string_view name) const {
    auto it = images_.find(name);
    return it == images_.end() ? 0 : it->second.version;
  }
  unsigned white() const { return white_; }
  // A square target, made (or remade at a new size) on first use.
  RenderTarget& target(const std::string& name, int size);
  // Once a frame: lets go of the images unused for keep_frames (they upload again if asked for).
  void end_frame();
  static constexpr std::uint64_t keep_frames = 600;
  std::size_t images() const { return images_.size(); }

 private:
  struct Uploaded {
    unsigned id = 0;
    std::uint64_t version = 0;
    std::uint64_t last_used = 0;
  };
  std::map<std::string, Uploaded, std::less<>> images_;
  std::map<std::string, RenderTarget, std::less<>> targets_;
  unsigned white_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::render
