#pragma once
// What the game asks of the web page around it (the web build only).
#include <string>
#include <vector>

namespace engine::web {

class Browser {
 public:
  // Whether this runs in a web page (not under node, where the runner plays headless).
  static bool present();
  // The page address's parameters as command-line options: "?quality=low&fullscreen" gives
  // "--quality=low" and "--fullscreen", in their order. Empty outside a page.
  static std::vector<std::string> url_arguments();
  // The graphics chip behind the page's current WebGL context, as far as the browser tells
  // (WebGL itself names only the browser); empty when it does not.
  static std::string gpu_renderer();
  // Tells the page a frame was drawn (window.sirenPage: the first frame's time, the fps, the
  // drawable's size, the tier and the 3D pass's scale).
  static void frame_drawn(int width, int height, const char* quality, float world_scale);
};

}  // namespace engine::web
