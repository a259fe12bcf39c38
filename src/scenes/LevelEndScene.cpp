// "PCLevelEnd": the result of the career level just played, behind the loading overlay while the
// ads run.
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "results/level_end.h"
#include "scenes/FrontEndScenes.h"
#include "scenes/UiKit.h"
#include "state/TotalCashLabel.h"

namespace scenes {

using engine::Object;
namespace colour = kit::colour;

void build_level_end(engine::Engine& e) {
  e.create("LevelEndCamera").add<engine::Camera>().clear_color = {0.03f, 0.05f, 0.11f, 1.f};
  Object& controller = e.create("LevelEndController");
  auto& end = controller.add<level_end>();

  Object& canvas = kit::canvas(e, "LevelEndCanvas");
  Object& overlays = kit::canvas(e, "LevelEndOverlayCanvas", 10);
  Object& bg = kit::screen(e, canvas, "LevelEndBackground", {0.03f, 0.05f, 0.11f, 1.f});

  Object& total_bar = kit::panel(e, bg, "LevelEndTotalBar", {1.f, 0.f}, {-150.f, 70.f}, {240.f, 56.f});
  kit::image(e, total_bar, "LevelEndTotalIcon", {0.f, 0.5f}, {28.f, 0.f}, {30.f, 30.f}, colour::gold).corner_radius = 15.f;
  end.t_totalCoins = &kit::label(e, total_bar, "t_totalCoins", "0", {0.5f, 0.5f}, {10.f, 0.f}, {220.f, 50.f},
                                 kit::hud_px, colour::gold);
  end.t_totalCoins->object().add<TotalCashLabel>();

  // Won.
  Object& won = kit::panel(e, bg, "PCLevelComplete", {0.5f, 0.5f}, {0.f, 30.f}, {820.f, 500.f});
  end.PCLevelComplete = &won;
  kit::label(e, won, "LevelCompleteTitle", "Level Complete!", {0.5f, 0.f}, {0.f, 60.f}, {760.f, 60.f}, kit::title_px,
             colour::gold)
      .bold = true;
  kit::label(e, won, "LevelCompleteCoinsText", "Coins earned", {0.5f, 0.f}, {-120.f, 150.f}, {300.f, 50.f});
  end.t_coin = &kit::label(e, won, "t_coin", "0", {0.5f, 0.f}, {150.f, 150.f}, {200.f, 50.f}, kit::hud_px, colour::gold);
  auto& twice = kit::button(e, won, "PCRewardedVideoButton", "Double coins (video)", {0.5f, 0.f}, {0.f, 250.f},
                            {400.f, 80.f}, colour::gold);
  twice.bind(end, "ShowRewardedAdForCoins");
  end.PCRewardedVideoButton = &twice;
  twice.object().add_alias("Double Coins");
  kit::button(e, won, "LevelCompleteMenu", "Menu", {0.5f, 1.f}, {-260.f, -70.f}, {220.f, 80.f}).bind(end, "GoToMainMenu");
  kit::button(e, won, "LevelCompleteRetry", "Retry", {0.5f, 1.f}, {0.f, -70.f}, {220.f, 80.f}).bind(end, "PCRestartLevel");
  kit::button(e, won, "LevelCompleteNext", "Next Level", {0.5f, 1.f}, {260.f, -70.f}, {220.f, 80.f})
      .bind(end, "PCLoadNextLevel");
  won.set_active(false);

  // Lost.
  Object& lost = kit::panel(e, bg, "PCLevelFail", {0.5f, 0.5f}, {0.f, 30.f}, {820.f, 500.f});
  end.PCLevelFail = &lost;
  kit::label(e, lost, "LevelFailTitle", "Level Failed", {0.5f, 0.f}, {0.f, 60.f}, {760.f, 60.f}, kit::title_px,
             colour::red)
      .bold = true;
  kit::label(e, lost, "LevelFailText", "The criminal got away.", {0.5f, 0.f}, {0.f, 150.f}, {700.f, 50.f});
  auto& skip = kit::button(e, lost, "PCSkipLevelButton", "Skip level (video)", {0.5f, 0.f}, {0.f, 250.f},
                           {400.f, 80.f}, colour::gold);
  skip.bind(end, "ShowRewardedAdForSkipLevel");
  end.PCSkipLevelButton = &skip;
  kit::button(e, lost, "LevelFailMenu", "Menu", {0.5f, 1.f}, {-140.f, -70.f}, {240.f, 80.f}).bind(end, "GoToMainMenu");
  kit::button(e, lost, "LevelFailRetry", "Retry", {0.5f, 1.f}, {140.f, -70.f}, {240.f, 80.f}).bind(end, "PCRestartLevel");
  lost.set_active(false);

  end.PCLoading = &kit::loading_overlay(e, overlays, "PCLoading");
}

}  // namespace scenes
