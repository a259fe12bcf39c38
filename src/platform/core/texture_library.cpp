#include "platform/core/texture_library.h"

#include <atomic>
#include <functional>
#include <map>

#include "platform/core/engine.h"

namespace engine {
namespace {

// One engine's textures.
struct Entry {
  TextureImage image;
  std::function<TextureImage()> make;  // set for a made picture
  bool made = false;                   // its pixels are held
};
struct Textures {
  std::map<std::string, Entry, std::less<>> by_name;
};

std::map<std::string, Entry, std::less<>>& store() { return Engine::current().services().get<Textures>().by_name; }

// Shared by every engine, so no two pictures a renderer sees under one name carry one version.
std::atomic<std::uint64_t> g_version{0};

}  // namespace

void TextureLibrary::put(const std::string& name, TextureImage image) {
  image.version = ++g_version;
  store()[name] = Entry{std::move(image), nullptr, true};
}

void TextureLibrary::put_made(const std::string& name, std::function<TextureImage()> make) {
  Entry e;
  e.image.version = ++g_version;
  e.make = std::move(make);
  store()[name] = std::move(e);
}

const TextureImage* TextureLibrary::get(std::string_view name) {
  auto& s = store();
  auto it = s.find(name);
  if (it == s.end()) return nullptr;
  Entry& e = it->second;
  if (!e.made && e.make) {
    const std::uint64_t version = e.image.version;
    e.image = e.make();
    e.image.version = version;  // the same picture as before it was let go
    e.made = true;
  }
  return &e.image;
}

void TextureLibrary::release_pixels(std::string_view name) {
  auto& s = store();
  auto it = s.find(name);
  if (it == s.end() || !it->second.make || !it->second.made) return;
  std::vector<std::uint8_t>().swap(it->second.image.rgba);  // its memory too, not only its size
  it->second.made = false;
}

std::uint64_t TextureLibrary::version(std::string_view name) {
  auto& s = store();
  auto it = s.find(name);
  return it == s.end() ? 0 : it->second.image.version;
}

std::size_t TextureLibrary::pixel_bytes() {
  std::size_t n = 0;
  for (auto& [name, t] : store()) n += t.image.rgba.capacity();
  return n;
}

std::vector<std::string> TextureLibrary::names() {
  std::vector<std::string> out;
  for (auto& [n, t] : store()) out.push_back(n);
  return out;
}

}  // namespace engine
