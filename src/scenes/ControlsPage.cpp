/*
 * Builds the controls page: lists each engine action with its label and current binding, loads the
 * screen from that list and hands the panel and its binding texts to a ControlsPanel. The list
 * must be complete before loading, since the hooks are moved into the loader.
 */
#include "scenes/ControlsPage.h"

#include <string>
#include <vector>

#include "frontend/ControlsPanel.h"
#include "platform/controls/action.h"
#include "platform/controls/controls.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "scenes/UiKit.h"

namespace scenes {

ControlsPanel& build_controls_page(engine::Engine& e) {
  engine::Object& holder = e.create("ControlsController");
  auto& page = holder.add<ControlsPanel>();

  // Two columns, driving on the left and the rest on the right; the grid fills rows first.
  const auto actions = engine::all_actions();
  const std::size_t rows = (actions.size() + 1) / 2;
  engine::ui::LayoutLoader::Hooks hooks;
  for (std::size_t cell = 0; cell < 2 * rows; ++cell) {
    // The low bit of the cell picks the column, the rest the row. Seven actions give 4 rows: cells
    // 0, 1, 2 show actions 0, 4, 1, and cell 7 maps to 7 and is skipped.
    const std::size_t n = (cell % 2) * rows + cell / 2;
    if (n >= actions.size()) continue;
    hooks.lists["actions"].push_back({{"n", int(n)},
                                      {"label", std::string(actions[n].label)},
                                      {"binding", engine::Controls::describe(actions[n].action)}});
  }
  auto screen = kit::load_screen(e, "controls_page", std::move(hooks));
  page.controls_panel = &screen.object("controls_panel");
  for (std::size_t n = 0; n < actions.size(); ++n)
    page.bindings.emplace_back(screen.text("Binding[" + std::to_string(n) + "] Label"));
  screen.bind({{"controls", &page}});
  return page;
}

}  // namespace scenes
