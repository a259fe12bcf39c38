// "PCLevelEnd": the result of the career level just played, behind the loading overlay while the
// ads run. The screen is data/ui/level_end.json.
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "results/level_end.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"

namespace scenes {

void build_level_end(engine::Engine& e) {
  e.create("LevelEndCamera").add<engine::Camera>().clear_color = {0.03f, 0.05f, 0.11f, 1.f};
  auto& end = e.create("LevelEndController").add<level_end>();

  auto screen = kit::load_screen(e, "level_end");
  screen.bind({{"end", &end}});
  end.t_totalCoins = &screen.text("t_totalCoins");
  end.PCLevelComplete = &screen.object("PCLevelComplete");
  end.t_coin = &screen.text("t_coin");
  end.PCRewardedVideoButton = &screen.button("PCRewardedVideoButton");
  end.PCLevelFail = &screen.object("PCLevelFail");
  end.PCSkipLevelButton = &screen.button("PCSkipLevelButton");
  end.PCLoading = &screen.object("PCLoading");
}

}  // namespace scenes
