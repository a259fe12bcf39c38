/*
 * Screens and the theme both come from the layout loader: load_screen reads a screen's file and
 * builds it with two behaviours added to the hooks, while theme parses a small document made in
 * memory that has no nodes and only includes theme.json. look copies the named colours of either
 * result into the engine's own structure.
 */
#include "scenes/UiKit.h"

#include "frontend/LoadingIndicator.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "state/TotalCashLabel.h"

namespace scenes::kit {

engine::ui::LayoutLoader load_screen(engine::Engine& e, std::string_view name, engine::ui::LayoutLoader::Hooks hooks) {
  hooks.behaviours.emplace("TotalCashLabel", [](engine::Object& o) { o.add<TotalCashLabel>(); });
  // The ring is the Image on the same object, looked up as this hook runs, so the image has to be
  // there first.
  hooks.behaviours.emplace("LoadingIndicator",
                           [](engine::Object& o) { o.add<LoadingIndicator>().ring = o.get<engine::ui::Image>(); });
  auto layout = engine::ui::LayoutLoader::load(engine::ui::LayoutLoader::screen_file(name));
  layout.build(e, nullptr, hooks);
  return layout;
}

std::vector<std::string> damaged_screens(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // A screen left out of screen_names is not checked here.
  for (const char* name : screen_names) files.push_back(folder / (std::string(name) + ".json"));
  return engine::ui::LayoutLoader::damaged(files);
}

std::string damaged_line(const std::string& problem) {
  return "the game's files are damaged: " + problem + ": reinstall the game";
}

engine::ui::LayoutLoader theme() {
  const nlohmann::json doc{{"include", {"theme.json"}}, {"nodes", nlohmann::json::array()}};
  return engine::ui::LayoutLoader::parse(doc, "theme", engine::ui::LayoutLoader::folder());
}

engine::ui::Look look(const engine::ui::LayoutLoader& theme) {
  engine::ui::Look l;
  l.title = game_title;
  // A colour the theme does not define leaves the Look's own default in place.
  if (auto c = theme.style_color("deep")) l.panel = *c;
  if (auto c = theme.style_color("blue")) l.accent = *c;
  if (auto c = theme.style_color("gold")) l.highlight = *c;
  if (auto c = theme.style_color("white")) l.text = *c;
  if (auto c = theme.style_color("red")) l.danger = *c;
  return l;
}

}  // namespace scenes::kit
