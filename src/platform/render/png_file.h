#pragma once
// Writes a picture drawn in code (a TextureImage) as a PNG file, with stb's writer: the game's
// icon for the page (`siren --icon`).
#include <filesystem>
#include <string>

#include "platform/core/texture_library.h"

namespace engine::render {

// False with the reason in `error` when the picture is empty or the file cannot be written.
bool write_png(const std::filesystem::path& file, const TextureImage& image, std::string& error);

}  // namespace engine::render
