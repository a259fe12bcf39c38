#include "scenes/UiKit.h"

#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "scenes/LoadingIndicator.h"
#include "state/TotalCashLabel.h"

namespace scenes::kit {

engine::ui::LayoutLoader load_screen(engine::Engine& e, std::string_view name, engine::ui::LayoutLoader::Hooks hooks) {
  hooks.behaviours.emplace("TotalCashLabel", [](engine::Object& o) { o.add<TotalCashLabel>(); });
  hooks.behaviours.emplace("LoadingIndicator", [](engine::Object& o) {
    o.add<LoadingIndicator>().ring = o.get<engine::ui::Image>();
  });
  auto layout = engine::ui::LayoutLoader::load(engine::ui::LayoutLoader::screen_file(name));
  layout.build(e, nullptr, hooks);
  return layout;
}

}  // namespace scenes::kit
