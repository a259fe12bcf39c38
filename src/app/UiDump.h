#pragma once
// What is on screen now, as JSON: every active widget of the screen canvases in drawing order
// (`covered` when wholly under a later pointer-taking widget, such as a pop-up's backdrop)
// and every visible banner in the box the window draws it in. The runner's `ui-dump FILE`
// writes it; UiRules checks the layout rules on it.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace siren {

class UiDump {
 public:
  // {"canvas": [w, h], "widgets": [{name, kind, rect: [x0, y0, x1, y1], text, interactable,
  //  order, covered, canvas, above_ads, parent, opacity, backs, outline, world_placed,
  //  text_rect}], "ads": [{kind, rect}], "full_screen_ad": bool}. `parent` is the order of the
  //  nearest drawn ancestor (-1 for none), `opacity` how much the widget's picture hides of what
  //  is beneath (0 for none), `backs` as much but only for a picture that fills all of its rect
  //  (a flat colour), `outline` the canvas units of its text's dark ring, `world_placed` whether
  //  the game puts it over a point of the world, `text_rect` where its text is drawn, as the
  //  renderer breaks and places it.
  static nlohmann::json take(const engine::Engine& e);
  // Writes the dump to `file`; an empty result is success, else the reason.
  static std::string write(const engine::Engine& e, const std::string& file);
};

}  // namespace siren
