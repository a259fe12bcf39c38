#pragma once
// The reward calendar's own panel: seven day tiles, a claim button, a close button and a
// reward pop-up with a label that the game's claim handler fills.
//
//   auto& panel = engine::DailyRewardPanel::create(engine, panel_object, days);
//   panel.on_claim = [&](int day) { ... };   // once per successful claim, day from 1
//   panel.on_close = [&] { ... };            // after the close button has hidden the panel
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/daily_reward/reward_calendar.h"
#include "platform/ui/look.h"

namespace engine {

class Engine;
class Object;
namespace ui {
class Button;
class Text;
class Image;
}  // namespace ui

class DailyRewardPanel : public Behaviour {
 public:
  // Builds the widgets inside `panel` (an object with a Rect under a canvas) and adds the panel.
  // Its colours are the game's `look` (set_look changes them later).
  static DailyRewardPanel& create(Engine& e, Object& panel, std::vector<RewardDay> days, const ui::Look& look = {});
  void set_look(const ui::Look& look);

  RewardCalendar calendar;
  std::function<void(int)> on_claim;
  std::function<void()> on_close;

  struct Tile {
    Ref<ui::Image> frame;
    Ref<ui::Text> amount;
    Ref<Object> taken;  // shown on days already claimed this week
    Ref<ui::Text> taken_text;
  };
  std::vector<Tile> tiles;
  Ref<ui::Button> claim_button;
  Ref<ui::Text> status;
  Ref<Object> reward_popup;
  Ref<ui::Text> reward_text;

  void on_enable() override;
  void on_frame() override;
  void publish(Operations& ops) override;

  // The claim button: claims today's day if one is due, then calls on_claim with it.
  void claim();
  // The close button: hides the panel, then calls on_close.
  void close();
  void close_popup();
  // Tiles, claim button and status line from the calendar.
  void refresh();

 private:
  ui::Look look_;
  Ref<ui::Image> claim_image_, close_image_, popup_image_, ok_image_;
};

}  // namespace engine
