#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "platform/render/gl.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine::render {
namespace {
constexpr const char* regular_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* bold_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::uint64_t keep_frames = 300;  // a changing clock makes a new string each second
constexpr int max_px = 400;
}  // namespace

void TextCache::FontDeleter::operator()(void* f) const {
  if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
}

TextCache::TextCache() {
  ok_ = TTF_WasInit() || TTF_Init() == 0;
  if (!ok_) log_error(std::string("render: text is off, SDL_ttf did not start: ") + TTF_GetError());
}

TextCache::~TextCache() {
  for (auto& [k, t] : strings_) glDeleteTextures(1, &t.id);
  fonts_.clear();
  if (ok_ && TTF_WasInit()) TTF_Quit();
}

void* TextCache::font(int px, bool bold) {
  px = std::clamp(px, 4, max_px);
  auto key = std::make_pair(px, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  TTF_Font* f = TTF_OpenFont(bold ? bold_font : regular_font, px);
  if (!f && !reported_) {
    reported_ = true;
    log_error(std::string("render: cannot open the DejaVu Sans font: ") + TTF_GetError());
  }
  if (f) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
  fonts_.emplace(key, std::unique_ptr<void, FontDeleter>(f));
  return f;
}

int TextCache::measure(const std::string& text, int px, bool bold) {
  if (!ok_ || text.empty()) return 0;
  auto* f = static_cast<TTF_Font*>(font(px, bold));
  if (!f) return 0;
  int w = 0, h = 0;
  // Only the longest line counts.
  std::size_t start = 0;
  int best = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) best = std::max(best, w);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return best;
}

const TextTexture* TextCache::get(const std::string& text, int px, bool bold, int wrap_px) {
  if (!ok_ || text.empty()) return nullptr;
  Key key{text, px, bold, wrap_px};
  if (auto it = strings_.find(key); it != strings_.end()) {
    it->second.last_used = frame_;
    return &it->second;
  }
  auto* f = static_cast<TTF_Font*>(font(px, bold));
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = (wrap_px > 0 || text.find('\n') != std::string::npos)
                       ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(std::max(wrap_px, 0)))
                       : TTF_RenderUTF8_Blended(f, text.c_str(), white);
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  TextTexture t;
  t.width = rgba->w;
  t.height = rgba->h;
  t.last_used = frame_;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  SDL_LockSurface(rgba);
  // Rows may be padded: upload row by row when the pitch is not the packed width.
  if (rgba->pitch == rgba->w * 4) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int y = 0; y < rgba->h; ++y)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, rgba->w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<const char*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return &strings_.emplace(std::move(key), t).first->second;
}

void TextCache::end_frame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = strings_.begin(); it != strings_.end();) {
    if (frame_ - it->second.last_used > keep_frames) {
      glDeleteTextures(1, &it->second.id);
      it = strings_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::render
