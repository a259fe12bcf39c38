#include "platform/render/png_file.h"

#include <stb_image_write.h>

#include <system_error>

namespace engine::render {

bool write_png(const std::filesystem::path& file, const TextureImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
    error = "the picture is empty";
    return false;
  }
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  // The compression of stb's writer is plain; the strongest it has keeps the page's icons small.
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine::render
