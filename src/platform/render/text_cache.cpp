/*
 * Renders strings with SDL_ttf and keeps each result as a GL texture. get looks a string up by its
 * text and style and, when it is new, draws it on a surface, adds the outline if one is asked for,
 * and uploads it. Fonts are opened on demand and kept per size and weight. end_frame has to run
 * once a frame, as its counter is the clock by which unused strings age. Making, dropping and
 * destroying textures all need the GL context current.
 */
#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "platform/render/gl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/log.h"

namespace engine::render {
namespace {
constexpr const char* regular_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* bold_font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::uint64_t keep_frames = 300;  // a changing clock makes a new string each second
constexpr int max_px = 400;
constexpr int max_outline_px = 16;
// The outline's colour: the panels' night blue, nearly black, a little see-through.
constexpr float outline_rgb[3] = {8.f, 13.f, 26.f};
constexpr float outline_alpha = 0.85f;

// `w` x `h` white glyphs with alpha (RGBA, rows `pitch` bytes apart) ringed by an outline `r`
// pixels wide: each pixel's outline is the most glyph within a disc of radius `r` round it,
// its edge softened over a pixel, and the glyphs are laid over it.
std::vector<std::uint8_t> outlined(const std::uint8_t* px, int w, int h, int pitch, int r) {
  // The picture grows by r on each side: 100 x 20 with r = 3 becomes 106 x 26.
  const int ow = w + 2 * r, oh = h + 2 * r;
  std::vector<std::uint8_t> out(std::size_t(ow) * std::size_t(oh) * 4, 0);
  struct Tap {
    int dx, dy;
    float weight;
  };
  std::vector<Tap> disc;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      // For r = 2, a pixel at distance 1 weighs 1, one at distance 2 weighs 0.5, and the corner at
      // 2.83 falls to 0 and is left out.
      const float weight = std::clamp(float(r) + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.f, 1.f);
      if (weight > 0.f) disc.push_back({dx, dy, weight});
    }
  // Glyph coverage is the alpha byte. Outside the bitmap it is 0, so the disc may reach over the
  // edges.
  auto glyph = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h
               ? 0.f
               : float(px[std::size_t(y) * std::size_t(pitch) + std::size_t(x) * 4 + 3]) / 255.f;
  };
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      const int sx = x - r, sy = y - r;
      float ring = 0.f;
      for (const Tap& t : disc) {
        const float a = glyph(sx + t.dx, sy + t.dy) * t.weight;
        if (a > ring) {
          ring = a;
          // Neither alpha nor weight exceeds 1, so no later tap can beat this one.
          if (ring >= 1.f) break;
        }
      }
      // The outline fills only what the glyph leaves open. With text 0.5 and ring 1, edge is 0.85
      // * 0.5 = 0.425 and the total alpha 0.925.
      const float text = glyph(sx, sy), edge = ring * outline_alpha * (1.f - text);
      const float a = text + edge;
      std::uint8_t* o = &out[(std::size_t(y) * std::size_t(ow) + std::size_t(x)) * 4];
      // Skipping keeps the division below from dividing by zero; the buffer already starts out
      // transparent.
      if (a <= 0.f) continue;
      // Dividing by a gives plain colour not multiplied by alpha. In the example above, red is
      // (127.5 + 3.4) / 0.925, about 142.
      for (int k = 0; k < 3; ++k) o[k] = std::uint8_t(std::lround((255.f * text + outline_rgb[k] * edge) / a));
      o[3] = std::uint8_t(std::lround(std::min(a, 1.f) * 255.f));
    }
  return out;
}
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
  // Fonts must be closed while SDL_ttf still runs; left to the member's own destructor, they would
  // be closed after TTF_Quit.
  fonts_.clear();
  if (ok_ && TTF_WasInit()) TTF_Quit();
}

void* TextCache::font(int px, bool bold) {
  // Clamped before the key is made, so sizes 400 and 500 share one font.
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
  // A failed open is stored as null too, so it is not tried again for that size and weight.
  fonts_.emplace(key, std::unique_ptr<void, FontDeleter>(f));
  return f;
}

// The outline is not counted: a caller that draws with one has to add twice its width.
int TextCache::measure(const std::string& text, int px, bool bold) {
  if (!ok_ || text.empty()) return 0;
  auto* f = static_cast<TTF_Font*>(font(px, bold));
  if (!f) return 0;
  int w = 0, h = 0;
  // Only the longest line counts.
  std::size_t start = 0;
  int best = 0;
  // For "Hi\nthere" the lines start at 0 and 3. After a final newline start equals the size, which
  // gives an empty line that is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) best = std::max(best, w);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return best;
}

// The pointer stays good while other strings are added, since map entries do not move, but
// end_frame may drop the entry. Ask again each frame, which also marks it as used.
const TextTexture* TextCache::get(const std::string& text, int px, bool bold, int wrap_px, int outline_px) {
  if (!ok_ || text.empty()) return nullptr;
  outline_px = std::clamp(outline_px, 0, max_outline_px);
  Key key{text, px, bold, wrap_px, outline_px};
  if (auto it = strings_.find(key); it != strings_.end()) {
    it->second.last_used = frame_;
    return &it->second;
  }
  auto* f = static_cast<TTF_Font*>(font(px, bold));
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  // The plain call does not break lines, so text with a newline takes the wrapped one even without
  // a width; a width of 0 breaks at newlines only.
  SDL_Surface* s = (wrap_px > 0 || text.find('\n') != std::string::npos)
                       ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(std::max(wrap_px, 0)))
                       : TTF_RenderUTF8_Blended(f, text.c_str(), white);
  if (!s) return nullptr;
  // RGBA32 means the bytes lie in R, G, B, A order on any machine, as both the upload and outlined
  // expect.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  TextTexture t;
  t.width = rgba->w + 2 * outline_px;
  t.height = rgba->h + 2 * outline_px;
  t.last_used = frame_;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Set each time because this is shared GL state, and other uploads may have changed it. Rows of
  // four-byte pixels fit an alignment of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  SDL_LockSurface(rgba);
  if (outline_px > 0) {
    const auto ringed = outlined(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch,
                                 outline_px);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, ringed.data());
  } else if (rgba->pitch == rgba->w * 4) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  } else {  // rows padded: uploaded one by one
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int y = 0; y < rgba->h; ++y)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, rgba->w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<const char*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // There are no mipmaps, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return &strings_.emplace(std::move(key), t).first->second;
}

void TextCache::end_frame() {
  ++frame_;
  // Sweeping every 60th frame means a string goes 301 to 360 frames after its last use.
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
