#include "platform/core/texture_library.h"

#include <atomic>
#include <map>

#include "platform/core/engine.h"

namespace engine {
namespace {

// One engine's textures.
struct Textures {
  std::map<std::string, TextureImage, std::less<>> by_name;
};

std::map<std::string, TextureImage, std::less<>>& store() {
  return Engine::current().services().get<Textures>().by_name;
}

// Shared by every engine, so no two pictures a renderer sees under one name carry one version.
std::atomic<std::uint64_t> g_version{0};

}  // namespace

void TextureLibrary::put(const std::string& name, TextureImage image) {
  image.version = ++g_version;
  store()[name] = std::move(image);
}

const TextureImage* TextureLibrary::get(std::string_view name) {
  auto& s = store();
  auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

std::vector<std::string> TextureLibrary::names() {
  std::vector<std::string> out;
  for (auto& [n, t] : store()) out.push_back(n);
  return out;
}

}  // namespace engine
