#include "platform/web/browser.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace {

// clang-format off
EM_JS(int, siren_in_browser, (), {
  return (typeof window !== 'undefined' && typeof document !== 'undefined') ? 1 : 0;
});

// The parameters as a JSON array of options, written to `out` when it holds them; returns the
// bytes needed with the terminating zero.
EM_JS(int, siren_url_arguments, (char* out, int size), {
  const list = [];
  if (typeof location !== 'undefined') {
    new URLSearchParams(location.search).forEach(function(value, key) {
      list.push(value.length === 0 ? '--' + key : '--' + key + '=' + value);
    });
  }
  const text = JSON.stringify(list);
  const need = lengthBytesUTF8(text) + 1;
  if (need <= size) stringToUTF8(text, out, size);
  return need;
});
// The unmasked renderer of the current context, written to `out` when it fits; returns the
// bytes it needs with the zero.
EM_JS(int, siren_gpu_renderer, (char* out, int size), {
  let text = "";
  try {
    const gl = GLctx;
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    if (info) text = String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "");
  } catch (err) {
  }
  const need = lengthBytesUTF8(text) + 1;
  if (need <= size) stringToUTF8(text, out, size);
  return need;
});
EM_JS(void, siren_frame_drawn, (int width, int height, const char* quality, float scale), {
  if (Module.sirenFrameDrawn) Module.sirenFrameDrawn(width, height, UTF8ToString(quality), scale);
});
// clang-format on

}  // namespace

namespace engine::web {

bool Browser::present() { return siren_in_browser() != 0; }

std::vector<std::string> Browser::url_arguments() {
  if (!present()) return {};
  std::string text(std::size_t(siren_url_arguments(nullptr, 0)), '\0');
  siren_url_arguments(text.data(), int(text.size()));
  text.pop_back();
  std::vector<std::string> args;
  try {
    for (const auto& a : nlohmann::json::parse(text)) args.push_back(a.get<std::string>());
  } catch (const std::exception& e) {
    log_error(std::string("web: the page address's parameters cannot be read: ") + e.what());
  }
  return args;
}

std::string Browser::gpu_renderer() {
  std::string text(std::size_t(siren_gpu_renderer(nullptr, 0)), '\0');
  siren_gpu_renderer(text.data(), int(text.size()));
  text.pop_back();
  return text;
}

void Browser::frame_drawn(int width, int height, const char* quality, float world_scale) {
  siren_frame_drawn(width, height, quality, world_scale);
}

}  // namespace engine::web
