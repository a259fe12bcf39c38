#pragma once
// Textures made in code (flags, road markings, windows), looked up by name by the renderer.
// Each engine has its own; these act on the current engine's.
#include <cstdint>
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
  static const TextureImage* get(std::string_view name);
  static std::vector<std::string> names();
};

}  // namespace engine
