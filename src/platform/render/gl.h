#pragma once
// The one place GL comes from: epoxy's loader on the desktop, the GLES 3 (WebGL 2) headers in
// the browser, where every entry point is linked directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::render {

// Whether the current context is desktop OpenGL (else GLES), asked of the context itself.
inline bool desktop_gl() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace engine::render
