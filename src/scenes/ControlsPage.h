#pragma once
// The settings' controls page, a screen file of its own (data/ui/controls_page.json) over the
// main menu: built with its ControlsPanel, which the menu's settings open.
namespace engine {
class Engine;
}
class ControlsPanel;

namespace scenes {

ControlsPanel& build_controls_page(engine::Engine& e);

}  // namespace scenes
