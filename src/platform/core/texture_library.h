#pragma once
// Textures made in code (flags, road markings, windows), looked up by name by the renderer.
// Each engine has its own; these act on the current engine's.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, top row first
  std::uint64_t version = 0;       // bumped on every change, so the renderer re-uploads
};

class TextureLibrary {
 public:
  static void put(const std::string& name, TextureImage image);
  // A picture made by `make` when it is first asked for (a dusk-only atlas is then never made in
  // the day), whose pixels release_pixels() may let go once the renderer holds its own copy:
  // they are made again, the same picture under the same version, when asked for again.
  static void put_made(const std::string& name, std::function<TextureImage()> make);
  // Null when there is no such picture. A made picture is made here if its pixels are not held.
  static const TextureImage* get(std::string_view name);
  // Lets go of a made picture's pixels (its size and version stay); a put() picture keeps them.
  static void release_pixels(std::string_view name);
  // The picture's version, without making it (0: no such picture).
  static std::uint64_t version(std::string_view name);
  static std::vector<std::string> names();
  static std::size_t pixel_bytes();  // of the pixels held now
};

}  // namespace engine
