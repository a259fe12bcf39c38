#include "platform/core/texture_library.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, TextureImage, std::less<>>& store() {
  static std::map<std::string, TextureImage, std::less<>> s;
  return s;
}
std::uint64_t g_version = 0;
}  // namespace

void TextureLibrary::put(const std::string& name, TextureImage image) {
  image.version = ++g_version;
  store()[name] = std::move(image);
}

const TextureImage* TextureLibrary::get(std::string_view name) {
  auto it = store().find(name);
  return it == store().end() ? nullptr : &it->second;
}

std::vector<std::string> TextureLibrary::names() {
  std::vector<std::string> out;
  for (auto& [n, t] : store()) out.push_back(n);
  return out;
}

}  // namespace engine
