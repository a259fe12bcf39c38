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
};

}  // namespace engine::web
