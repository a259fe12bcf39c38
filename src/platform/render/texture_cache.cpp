/*
 * Hands out GL textures by name, from render targets made here or from images in the
 * TextureLibrary. find uploads an image when it is new or its version has changed, then lets the
 * library release its pixels. end_frame advances the frame count that find stamps on images and
 * drops those long unused; targets stay until they are resized or the cache goes. The GL context
 * must be current throughout.
 */
#include "platform/render/texture_cache.h"

#include "platform/render/gl.h"

#include "platform/core/log.h"
#include "platform/core/texture_library.h"

namespace engine::render {
namespace {

void upload(unsigned id, const TextureImage& img) {
  glBindTexture(GL_TEXTURE_2D, id);
  // Lets rows be tightly packed whatever alignment an earlier upload left set.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  // Mipmaps come from the level just uploaded, so they are rebuilt with each new version; the
  // minifying filter below reads them.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void free_target(RenderTarget& t) {
  if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroing the names lets the target be freed again or refilled without deleting anything twice.
  t = {};
}

}  // namespace

bool attach_color_depth(unsigned framebuffer, unsigned color, unsigned depth, int width, int height) {
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The picture's edge pixels filter its own edge, not the far side's wrapped round.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

TextureCache::TextureCache() {
  glGenTextures(1, &white_);
  TextureImage w{1, 1, {255, 255, 255, 255}, 0};
  // One white pixel that repeats, so it reads as white at any coordinate.
  upload(white_, w);
}

TextureCache::~TextureCache() {
  for (auto& [n, u] : images_) glDeleteTextures(1, &u.id);
  for (auto& [n, t] : targets_) free_target(t);
  glDeleteTextures(1, &white_);
}

unsigned TextureCache::find(std::string_view name) {
  if (name.empty()) return 0;
  // A target hides a library image of the same name.
  if (auto t = targets_.find(name); t != targets_.end()) return t->second.color;
  // Uploaded and unchanged: the library's pixels are not needed (they may have been let go).
  if (auto up = images_.find(name); up != images_.end() && up->second.version == TextureLibrary::version(name)) {
    up->second.last_used = frame_;
    return up->second.id;
  }
  // Reached only for an image that is new, changed or dropped. Too few bytes for its size also
  // counts as none, as GL would read past the end: 64 x 64 needs 16384.
  const TextureImage* img = TextureLibrary::get(name);
  if (!img || img->width <= 0 || img->height <= 0 ||
      img->rgba.size() < std::size_t(img->width) * std::size_t(img->height) * 4)
    return 0;
  auto it = images_.find(name);
  if (it == images_.end()) {
    Uploaded u;
    glGenTextures(1, &u.id);
    it = images_.emplace(std::string(name), u).first;
  }
  // A new version goes into the same GL texture, so the id stays the same.
  if (it->second.version != img->version) {
    upload(it->second.id, *img);
    it->second.version = img->version;
    // GL holds the picture now: a picture the library can make again need not stay twice.
    TextureLibrary::release_pixels(name);
  }
  it->second.last_used = frame_;
  return it->second.id;
}

void TextureCache::end_frame() {
  ++frame_;
  // With a sweep every 60 frames, an image goes 601 to 660 frames after its last use.
  if (frame_ % 60 != 0) return;
  for (auto it = images_.begin(); it != images_.end();) {
    if (frame_ - it->second.last_used > keep_frames) {
      glDeleteTextures(1, &it->second.id);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

// The reference stays valid as other targets are added, but a call with another size replaces its
// GL names, so ids copied earlier are then dead.
RenderTarget& TextureCache::target(const std::string& name, int size) {
  RenderTarget& t = targets_[name];
  if (t.framebuffer && t.size == size) return t;
  free_target(t);
  t.size = size;
  glGenTextures(1, &t.color);
  glGenRenderbuffers(1, &t.depth);
  glGenFramebuffers(1, &t.framebuffer);
  if (!attach_color_depth(t.framebuffer, t.color, t.depth, size, size))
    log_error("render: the texture target " + name + " is incomplete");
  // attach_color_depth leaves the new framebuffer bound. This goes back to the default one, not to
  // whichever was bound before the call.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return t;
}

}  // namespace engine::render
